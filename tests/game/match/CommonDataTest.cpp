/*
 * Sets the static run flags and counters to values other than their start values, calls Reset once
 * and checks that they are back. A flag added to Reset belongs in both halves, because one that is
 * not disturbed first would pass without being reset.
 */
#include "game/match/CommonData.h"

#include <gtest/gtest.h>

namespace {
using Gulpan::CommonData;

TEST(CommonData, ResetPutsEveryRunFlagBackToItsStartValue) {
    CommonData::SetGameMode(3);
    CommonData::SetGameOver(true);
    CommonData::AiFlag = "2004";
    CommonData::SceneName = "Haidao";
    CommonData::IsPause = CommonData::IsSpeedUp = CommonData::BtnSpeedUpClick = CommonData::StopGameTip =
        true;
    CommonData::ShowAdsMode = 3;
    CommonData::ResultBackToMain = CommonData::ClickDoubleAward = CommonData::freeAward = true;
    CommonData::awardAdd = CommonData::closeAward = CommonData::IsTryUsingSkin = true;
    CommonData::siwangfuhuoAds = CommonData::coinAward = true;
    CommonData::closeAwardCount = CommonData::awardAddPlayCount = CommonData::MMSCount = 4;
    CommonData::DeadCount = CommonData::FourAwardCount = CommonData::PlayGameCount = 5;
    CommonData::tryUsingSkinId = CommonData::closeNdResult = CommonData::NdResultPlayCount = 6;

    CommonData::Reset();

    EXPECT_EQ(CommonData::GameMode(), 0);
    EXPECT_FALSE(CommonData::GameOver);
    // Not everything starts at zero or empty: this flag returns to "1001", and ShowAdsMode below
    // returns to 1.
    EXPECT_EQ(CommonData::AiFlag, "1001");
    EXPECT_EQ(CommonData::SceneName, "");
    EXPECT_FALSE(CommonData::IsPause || CommonData::IsSpeedUp || CommonData::BtnSpeedUpClick ||
                 CommonData::StopGameTip);
    EXPECT_EQ(CommonData::ShowAdsMode, 1);
    EXPECT_FALSE(CommonData::ResultBackToMain || CommonData::ClickDoubleAward || CommonData::freeAward);
    EXPECT_FALSE(CommonData::awardAdd || CommonData::closeAward || CommonData::IsTryUsingSkin);
    EXPECT_FALSE(CommonData::siwangfuhuoAds || CommonData::coinAward);
    // Three counters share one check. One that Reset missed would leave its 4 in the sum, and the
    // next two sums work the same way with 5 and 6.
    EXPECT_EQ(CommonData::closeAwardCount + CommonData::awardAddPlayCount + CommonData::MMSCount, 0);
    EXPECT_EQ(CommonData::DeadCount + CommonData::FourAwardCount + CommonData::PlayGameCount, 0);
    EXPECT_EQ(CommonData::tryUsingSkinId + CommonData::closeNdResult + CommonData::NdResultPlayCount, 0);
}

}  // namespace
