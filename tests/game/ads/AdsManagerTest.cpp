/*
 * Checks the ad manager's placement table and lookup, its reading of the ads configuration, the
 * conditions for showing two buttons, and the remove-ads day. The platform side is scripted
 * through host::NativeSdk, so a test sets the configuration and ready placements and then looks at
 * the manager's answers. The remove-ads tests also go through the stored preferences and an
 * overridden clock, recreating the manager to stand for a restart.
 */
#include "game/ads/AdsManager.h"

#include "AdsTestSupport.h"

using Gulpan::AdsManager;
using Gulpan::AdsShowType;
using Gulpan::AdsType;

namespace {

class AdsManagerTest : public adstest::AdsTest {};

TEST_F(AdsManagerTest, ThePlacementsFoundByNameAreTheFirst34RowsInTableOrder) {
    AdsManager* ads = AdsManager::Instance();
    // Asserted rather than expected, because the fixed indexes below, up to 31, would run past the
    // end of a shorter table.
    ASSERT_EQ(ads->adsItems.size(), 34u);
    EXPECT_EQ(ads->adsItems.front(), (Gulpan::AdsItem{"dianjimoshi", AdsShowType::Inter}));
    EXPECT_EQ(ads->adsItems[5], (Gulpan::AdsItem{"jiagnlifanbei", AdsShowType::Video}));
    EXPECT_EQ(ads->adsItems[19], (Gulpan::AdsItem{"qugaunggao", AdsShowType::Video}));
    EXPECT_EQ(ads->adsItems[31], (Gulpan::AdsItem{"goumaijias", AdsShowType::Video}));
    EXPECT_EQ(ads->adsItems.back(), (Gulpan::AdsItem{"shiwanpifu", AdsShowType::Video}));
    // Fields only: never found by name.
    for (const char* name : {"renwu", "1", "2", "3", "4", "5", "6", "7", "8"})
        EXPECT_TRUE(ads->GetAdsItemByAdsName(name).Empty()) << name;
    EXPECT_TRUE(ads->adsIos3.Empty());
    // The number in these identifiers runs one ahead of the text: adsIos8 holds "7", ADS_4 is "3"
    // and ADS_9 is "8".
    EXPECT_EQ(ads->adsIos8, (Gulpan::AdsItem{"7", AdsShowType::Banner}));
    EXPECT_EQ(AdsManager::ADS_4, "3");
    EXPECT_EQ(AdsManager::ADS_9, "8");
}

// Letter case counts, and an unknown or empty name gives an empty item instead of failing.
TEST_F(AdsManagerTest, LookupByNameIsExactAndFindsTheFirstOfTwoRows) {
    AdsManager* ads = AdsManager::Instance();
    EXPECT_EQ(ads->GetAdsItemByAdsName("pifuqiehuan").ShowType, AdsShowType::Inter);
    EXPECT_EQ(ads->GetAdsItemByAdsName("pifuqiehuan"), ads->qiehuanpifu);
    EXPECT_TRUE(ads->GetAdsItemByAdsName("Jinbi").Empty());
    EXPECT_TRUE(ads->GetAdsItemByAdsName("jianglifanbei").Empty()) << "the SDK spells it jiagnlifanbei";
    EXPECT_TRUE(ads->GetAdsItemByAdsName("").Empty());
}

TEST_F(AdsManagerTest, TheAdsConfigurationOutsideZeroToTwoIsNone) {
    const std::pair<int, AdsType> cases[] = {
        {0, AdsType::None}, {1, AdsType::Normal}, {2, AdsType::Crazy},
        {3, AdsType::None}, {-1, AdsType::None},  {1 << 30, AdsType::None},
    };
    for (auto [config, expected] : cases) {
        host::NativeSdk::Scripted().adsConfig = config;
        // Starts from a value other than None, so the out-of-range rows pass only if GetAdsType
        // really writes None and does not just leave the old value.
        AdsManager::Instance()->adsType = AdsType::Crazy;
        AdsManager::Instance()->GetAdsType();
        EXPECT_EQ(AdsManager::Instance()->adsType, expected) << config;
    }
}

TEST_F(AdsManagerTest, TheSkinAndRemoveAdsButtonsNeedAdsOnAndTheirPlacementReady) {
    AdsManager* ads = AdsManager::Instance();
    EXPECT_FALSE(ads->CanShowGetSkinBtn()) << "the desktop answers ads off";
    EXPECT_FALSE(ads->CanShowRemoveAdsBtn());
    // No call to GetAdsType follows, so the button checks have to pick up a changed configuration
    // by themselves.
    host::NativeSdk::Scripted().adsConfig = 1;
    EXPECT_FALSE(ads->CanShowGetSkinBtn()) << "placement not ready";
    // One placement for each button: mingripifu for the skin, qugaunggao for removing ads.
    host::NativeSdk::Scripted().readyPlacements = {"mingripifu", "qugaunggao"};
    EXPECT_TRUE(ads->CanShowGetSkinBtn());
    EXPECT_TRUE(ads->CanShowRemoveAdsBtn());
    ads->isRemoveAds = true;
    EXPECT_FALSE(ads->CanShowRemoveAdsBtn());
    // The placements are still ready, so only the configuration, out of range and therefore None,
    // can hide the skin button.
    host::NativeSdk::Scripted().adsConfig = 7;
    EXPECT_FALSE(ads->CanShowGetSkinBtn());
}

TEST_F(AdsManagerTest, HidingAPlacementLogsItsNameAndTellsTheSdk) {
    AdsManager::Instance()->HideAds(AdsManager::Instance()->bannerAds);
    EXPECT_TRUE(log_.Contains("holebanner"));
    EXPECT_EQ(host::NativeSdk::Recorded().hiddenScenes, std::vector<std::string>{"holebanner"});
}

TEST_F(AdsManagerTest, TheRemoveAdsDayReadsBackAsEarnedTodayAndNotOnAnotherDay) {
    EXPECT_FALSE(AdsManager::Instance()->IsRemoveAdsToday());
    AdsManager::Instance()->AdsCallback("qugaunggao", "");
    EXPECT_TRUE(AdsManager::Instance()->IsRemoveAdsToday());
    // Stored as month/day/year, from the fixture's clock.
    EXPECT_EQ(host::PlayerPrefs::GetString(AdsManager::kRemoveAdsKey), "12/24/2026");

    // Preferences are reloaded before the manager is reset, since the manager reads them when it
    // is made.
    host::PlayerPrefs::Reload();
    AdsManager::ResetForTests();
    EXPECT_TRUE(AdsManager::Instance()->IsRemoveAdsToday()) << "a restart the same day";

    // One second into the next day. The date is compared when the manager is made, so the running
    // one keeps its flag until the reset below.
    Gulpan::TimeTools::SetNowOverride(Gulpan::LocalDateTime{2026, 12, 25, 0, 0, 1, 0});
    EXPECT_TRUE(AdsManager::Instance()->IsRemoveAdsToday()) << "a running game keeps it past midnight";
    AdsManager::ResetForTests();
    EXPECT_FALSE(AdsManager::Instance()->IsRemoveAdsToday()) << "a restart on another day";
}

TEST_F(AdsManagerTest, OnlyTheBareRemoveAdsNameEarnsTheDay) {
    // Even the success form with "|1" does not earn the day, nor does a change of case or a
    // trailing space.
    const std::string cases[] = {"qugaunggao|1", "qugaunggao|0", "Qugaunggao", "qugaunggao "};
    for (const std::string& name : cases) {
        AdsManager::Instance()->AdsCallback(name, "videos");
        EXPECT_FALSE(AdsManager::Instance()->isRemoveAds) << name;
    }
    // Nothing may be stored either, or the next restart that day would turn ads off.
    EXPECT_FALSE(host::PlayerPrefs::HasKey(AdsManager::kRemoveAdsKey));
}

}  // namespace
