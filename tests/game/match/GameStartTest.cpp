#include "game/match/GameStart.h"

#include <gtest/gtest.h>

#include <array>
#include <vector>

#include "game/match/CommonData.h"
#include "game/match/HoleDataMgr.h"
#include "game/match/TimeTools.h"
#include "tests/game/match/MatchTestSupport.h"

namespace {
using Gulpan::CommonData;
using Gulpan::GameStart;
using Gulpan::HoleDataMgr;
using Gulpan::LocalDateTime;
using Gulpan::TimeTools;
using Gulpan::UserData;

class LoginCountTest : public matchtest::MatchTest {
  protected:
    static void StartOn(int year, int month, int day) {
        TimeTools::SetNowOverride(LocalDateTime{year, month, day, 10, 0, 0, 0});
        GameStart::LoginCount();
    }

    // A profile in the middle of a day: every daily counter used.
    static void UseEveryDailyCounter(UserData& d) {
        d.GiftCoinCount = d.DoubleCoinAwardCount = 2;
        d.IsExistLinkReward = false;
        d.awardStep = d.TimerCount = d.awardCount = d.freeAwardCount = d.showResultAward = 3;
        d.challengeFreeCount = d.personalFreeCount = d.challengeAdsCount = d.personalAdsCount = 4;
        d.watchChallengeAds = d.watchPersonalAds = d.WuXianJiaSu = true;
        d.awardStep1 = d.awardStep2 = d.awardStep3 = d.awardStep4 = d.awardStep5 = true;
        d.showAdsForMode2 = d.showAdsForMode3 = d.Mode1Times = d.Mode2Times = d.Mode3Times = 1;
        d.CurrRwLevels = {2, 3, 2, 4, 2};
        d.CurrRwLevelsOver = {3, 2, 3, 2, 1};
        d.CurrRwCompletion = {2, 5, 6, 7, 8};
        // Not daily: must survive the reset.
        d.CurCoin = 420;
        d.PlayGameCount = 17;
        d.niudanCount = 6;
    }
};

TEST_F(LoginCountTest, ANewDayClearsEveryDailyCounter) {
    UserData& d = HoleDataMgr::UserData;
    d.LoignTime = 4;
    d.LoignCount = 10;
    UseEveryDailyCounter(d);

    StartOn(2024, 6, 5);

    EXPECT_EQ(d.LoignTime, 5);
    EXPECT_EQ(d.LoignCount, 11);
    EXPECT_EQ(d.GiftCoinCount + d.DoubleCoinAwardCount, 0);
    EXPECT_TRUE(d.IsExistLinkReward);
    EXPECT_EQ(d.awardStep + d.TimerCount + d.awardCount + d.freeAwardCount + d.showResultAward, 0);
    EXPECT_EQ(d.challengeFreeCount + d.personalFreeCount + d.challengeAdsCount + d.personalAdsCount, 0);
    EXPECT_FALSE(d.watchChallengeAds || d.watchPersonalAds || d.WuXianJiaSu);
    EXPECT_FALSE(d.awardStep1 || d.awardStep2 || d.awardStep3 || d.awardStep4 || d.awardStep5);
    EXPECT_EQ(d.showAdsForMode2 + d.showAdsForMode3 + d.Mode1Times + d.Mode2Times + d.Mode3Times, 0);
    EXPECT_EQ(d.CurrRwLevels, (std::array<int, 5>{1, 1, 1, 1, 1}));
    EXPECT_EQ(d.CurrRwLevelsOver, (std::array<int, 5>{1, 1, 1, 1, 1}));
    EXPECT_EQ(d.CurrRwCompletion, (std::array<int, 5>{3, 0, 0, 0, 0}));
    EXPECT_TRUE(CommonData::coinAward);
    EXPECT_EQ(d.CurCoin, 420);
    EXPECT_EQ(d.PlayGameCount, 17);
    EXPECT_EQ(d.niudanCount, 6);
}

TEST_F(LoginCountTest, TheSameDayOfTheMonthIsNotANewDay) {
    struct Case {
        const char* name;
        int month;  // last play was on the 5th of June
    };
    for (const Case& c : {Case{"same day", 6}, Case{"same day of a later month", 7}}) {
        SCOPED_TRACE(c.name);
        HoleDataMgr::UserData = UserData::CreateNew();
        CommonData::coinAward = false;
        UserData& d = HoleDataMgr::UserData;
        d.LoignTime = 5;
        d.LoignCount = 10;
        UseEveryDailyCounter(d);
        const std::string before = host::ToCompactJson(d.ToJson());

        StartOn(2024, c.month, 5);

        EXPECT_EQ(host::ToCompactJson(d.ToJson()), before);
        EXPECT_FALSE(CommonData::coinAward);
    }
}

TEST_F(LoginCountTest, AFirstStartCountsTheFirstDay) {
    HoleDataMgr::Init();
    StartOn(2024, 1, 31);
    const UserData& d = HoleDataMgr::UserData;
    EXPECT_EQ(d.LoignCount, 1);
    EXPECT_EQ(d.LoignTime, 31);
    EXPECT_EQ(d.CurrRwCompletion[0], 1);
    EXPECT_TRUE(d.IsExistLinkReward);
}

TEST_F(LoginCountTest, TheLoginTaskStopsAtSevenDaysAndBecomesClaimable) {
    UserData& d = HoleDataMgr::UserData;
    std::vector<int> counts;
    std::vector<int> states;
    for (int day = 1; day <= 9; ++day) {
        StartOn(2024, 3, day);
        counts.push_back(d.CurrRwCompletion[0]);
        states.push_back(d.CurrRwLevelsOver[0]);
    }
    EXPECT_EQ(counts, (std::vector<int>{1, 2, 3, 4, 5, 6, 7, 7, 7}));
    EXPECT_EQ(states, (std::vector<int>{1, 1, 1, 1, 1, 1, 2, 2, 2}));
    EXPECT_EQ(d.CurrRwLevelsOver[1], 1);
}

TEST_F(LoginCountTest, AMapTriedForTheDayIsTakenBackOnTheNextDay) {
    UserData& d = HoleDataMgr::UserData;
    d.LoignTime = 1;
    d.CityList = {{0}, {2}, {3}, {4}};
    d.tryMapId = 3;
    d.CurMapId = 3;

    StartOn(2024, 3, 2);

    std::vector<int> cities;
    for (const auto& c : d.CityList) cities.push_back(c.SkinId);
    EXPECT_EQ(cities, (std::vector<int>{0, 2, 4}));
    EXPECT_EQ(d.tryMapId, 0);
    EXPECT_EQ(d.CurMapId, 0);
}

TEST_F(LoginCountTest, WithoutATriedMapThePlayerStaysOnTheirMap) {
    UserData& d = HoleDataMgr::UserData;
    d.LoignTime = 1;
    d.CityList = {{0}, {3}};
    d.CurMapId = 3;

    StartOn(2024, 3, 2);

    EXPECT_EQ(d.CityList.size(), 2u);
    EXPECT_EQ(d.CurMapId, 3);
}

}  // namespace
