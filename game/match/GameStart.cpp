#include "game/match/GameStart.h"

#include <algorithm>

#include <exception>
#include <string>

#include "framework/core/Log.h"
#include "game/match/CommonData.h"
#include "game/match/ConfigMgr.h"
#include "game/match/HoleDataMgr.h"
#include "game/match/MultiLanguageMgr.h"
#include "game/match/TimeTools.h"
#include "host/core/SceneManager.h"
#include "host/platform/Application.h"

namespace Gulpan {

using NembraEngine::Log;

void GameStart::Awake() {
    RunStartUp();
}

bool GameStart::RunStartUp() {
    // The steps run in a fixed order; a failing one ends the sequence.
    int step = 0;
    try {
        step = 1;
        MultiLanguageMgr::Init("Excel/language");
        step = 2;
        ConfigMgr::Init();
        step = 3;
        HoleDataMgr::Init();
        step = 4;
        host::Application::SetTargetFrameRate(60);
        host::Application::SetRunInBackground(true);
        // The UI manager, the match manager, the ad configuration, the user id and the last
        // screen's analytics event join here once those systems are part of the game.
        step = 10;
        Log::Info("GameStart Init");
        step = 11;
        LoginCount();
        // The main menu and the tips layer open here once the screens are part of the game.
        step = 14;
        const std::string mapKey = std::to_string(HoleDataMgr::UserData.CurMapId);
        const CsvTable::Row* row = ConfigMgr::ScenesConfig.Find(mapKey);
        if (!row || row->size() < 2) {
            Log::Error("GameStart: no scene for map " + mapKey + " in Excel/scenes; no scene is loaded");
            return false;
        }
        CommonData::SceneName = (*row)[1];
        host::SceneManager::LoadScene(CommonData::SceneName);
    } catch (const std::exception& e) {
        Log::Error("GameStart: start-up stopped at step " + std::to_string(step) + ": " + e.what());
        return false;
    }
    return true;
}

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
