#include "game/match/GameStart.h"

#include <algorithm>

#include "game/match/CommonData.h"
#include "game/match/HoleDataMgr.h"
#include "game/match/TimeTools.h"

namespace Gulpan {

void GameStart::LoginCount() {
    // Only the day of the month is compared: the same day of a later month is not a new day.
    const int day = TimeTools::Now().Day;
    UserData& data = HoleDataMgr::UserData;
    if (day == data.LoignTime) return;

    data.GiftCoinCount = 0;
    data.DoubleCoinAwardCount = 0;
    data.LoignTime = day;
    data.LoignCount += 1;
    data.IsExistLinkReward = true;
    data.awardStep = 0;
    data.TimerCount = 0;
    data.awardCount = 0;
    data.freeAwardCount = 0;
    data.showResultAward = 0;
    data.challengeFreeCount = 0;
    data.personalFreeCount = 0;
    data.challengeAdsCount = 0;
    data.personalAdsCount = 0;
    data.watchChallengeAds = false;
    data.watchPersonalAds = false;
    data.awardStep1 = false;
    data.awardStep2 = false;
    data.awardStep3 = false;
    data.awardStep4 = false;
    data.awardStep5 = false;
    data.WuXianJiaSu = false;
    data.showAdsForMode2 = 0;
    data.showAdsForMode3 = 0;
    data.Mode3Times = 0;
    data.Mode2Times = 0;
    data.Mode1Times = 0;
    data.CurrRwLevels.fill(1);
    data.CurrRwLevelsOver.fill(1);

    // Task 0 counts login days; it stays claimable at 7 until claimed.
    data.CurrRwCompletion[0] += 1;
    if (data.CurrRwCompletion[0] >= 7) {
        data.CurrRwCompletion[0] = 7;
        data.CurrRwLevelsOver[0] = 2;
    }
    std::fill(data.CurrRwCompletion.begin() + 1, data.CurrRwCompletion.end(), 0);

    // A map tried for the day goes back at the day's end.
    if (data.tryMapId != 0) {
        auto tried = std::find_if(data.CityList.begin(), data.CityList.end(),
                                  [&](const UserSkin& city) { return city.SkinId == data.tryMapId; });
        if (tried != data.CityList.end()) data.CityList.erase(tried);
        data.tryMapId = 0;
        data.CurMapId = 0;
    }

    CommonData::coinAward = true;
}

}  // namespace Gulpan
