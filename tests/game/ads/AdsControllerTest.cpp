/*
 * Pins down what a finished or failed ad callback changes: the lines raised, the count of watched
 * videos, the speed-ups and the analytics. One table of placements drives three tests, through the
 * Android callback, the iPhone callback and failed results, and each row is checked from a fresh
 * profile and ledger so that no row depends on another. The remaining tests start from chosen
 * state to cover the mode ad, the five-video task, the dispatcher's log and the name length limit.
 */
#include "game/ads/AdsController.h"

#include "AdsTestSupport.h"

using Gulpan::AdsManager;
using Gulpan::AdsShowType;

namespace {

// What one successful native callback for a placement does: whether it counts as a watched
// video and what it raises, in order.
struct PlacementCase {
    // Also the text handed to the callback, so a row tests the exact spelling, including names
    // that must match nothing.
    const char* name;
    bool counted;
    // Compared whole with Lines(), so a missing, extra or reordered line fails the row.
    std::vector<std::string> raised;
    // Last and defaulted, so only rows that grant speed-ups spell it out: goumaijias gives 2 and
    // kaijugoumaijiasu gives 1.
    int speedUps = 0;
};

std::vector<PlacementCase> PlacementTable() {
    // Puts the line shared by the counted rows in front of the row's own; look({}) gives just
    // LookVideoRefPanel. The list is taken by value because it is changed before being returned.
    auto look = [](std::vector<std::string> more) {
        more.insert(more.begin(), "LookVideoRefPanel");
        return more;
    };
    // Names with no effect are listed too, among them the near misses jianglifanbei and
    // goumaijiasu, so that a loosened match shows up. The rows "1" to "4" and "8" raise an event
    // without counting as a video.
    return {
        {"dianjimoshi", false, {}},
        {"pifuqiehuan", false, {}},
        {"jixuyouxi", false, {}},
        {"shipinchaping", false, {}},
        {"guanggaorenwu", true, look({})},
        {"jiagnlifanbei", true, look({"Ads_DoubleCoinAward(jiagnlifanbei,True)"})},
        {"sibeijiangli", true, look({"Ads_DoubleCoinAward(sibeijiangli,True)"})},
        {"mianfeipifu2", true, look({"mianfeipifu(mianfeipifu2,True)"})},
        {"zaixianjiangli4", true, look({"Ads_OnlineAward(zaixianjiangli4,True)"})},
        {"mianfeiniudan", true, look({"Ads_Niudan(mianfeiniudan,True)"})},
        {"buffjiacheng", true, look({"Ads_buffjiacheng(buffjiacheng,True)"})},
        {"holebanner", false, {}},
        {"jiesuanniudan", true, look({"jiesuanniudan(jiesuanniudan,True)"})},
        {"mianfeiniudan3", true, look({"mianfeiniudan3(mianfeiniudan3,True)"})},
        {"jiesuomoshi", true, look({"jiesuomoshi(jiesuomoshi,True)"})},
        {"wulianchou", true, look({"wulianchou(wulianchou,True)"})},
        {"siwangfuhuo", true, look({})},
        {"jiesuoditu", true, look({"jiesuoditu(jiesuoditu,True)"})},
        {"mingripifu", true, look({"Ads_GiftSkin(mingripifu,True)"})},
        {"qugaunggao", true, look({})},
        {"kaiping", true, look({})},
        {"jiesuanjiemian", false, {}},
        {"pifushiwan", true, look({"Ads_TryPlaySkin(pifushiwan,True)"})},
        {"ditushiwan", true, look({"Ads_TryPlayMap(ditushiwan,True)"})},
        {"jinbi", true, look({"Ads_Coin(jinbi,True)"})},
        {"gongnengjian", false, {}},
        {"zailaiyiju", true, look({})},
        {"dianjipifu", false, {}},
        {"dianjishezhi", false, {}},
        {"kaijubianda", true, look({"Ads_BigHole(kaijubianda,True)"})},
        {"goumaijias", true, look({"tip:购买成功！"}), 2},
        {"kaijugoumaijiasu", true, look({"GotoGame", "tip:已获得一个加速神器，最后30秒可使用"}), 1},
        {"shiwanpifu", true, look({"ADS_mainskin(shiwanpifu,True)"})},
        {"renwu", false, {}},
        {"1", false, {"Ads_Coin(1,True)"}},
        {"2", false, {"Ads_GiftSkin(2,True)"}},
        {"3", false, {"Ads_TryPlaySkin(3,True)"}},
        {"4", false, {"Ads_DoubleCoinAward(4,True)"}},
        {"5", false, {}},
        {"6", false, {}},
        {"7", false, {}},
        {"8", false, {"Ads_ContinueGame(8,True)"}},
        {"no_such_place", false, {}},
        {"jianglifanbei", false, {}},
        {"goumaijiasu", false, {}},
    };
}

// Check resets the profile, ledger, raised lines and analytics file but not AdsManager, so
// isRemoveAds carries over from row to row and the tests can read it after their loop.
class PlacementTest : public adstest::AdsTest {
  protected:
    // Runs one callback on a fresh profile and ledger and checks it against the row.
    void Check(const PlacementCase& row, const std::function<void()>& callback, bool reportsVideo) {
        Profile() = Gulpan::UserData::CreateNew();
        Gulpan::AdsRewardLedger::Clear();
        Lines().clear();
        // Otherwise an earlier row's success_shiping would still be there when this row is
        // compared.
        std::filesystem::remove(host::NativeSdk::AnalyticsPath());
        // Copied after the reset and before the callback. One video takes the count from 0 to 1,
        // short of the five that finish the task, so CurrRwLevelsOver must equal this copy.
        const Gulpan::UserData before = Profile();
        callback();
        EXPECT_EQ(Lines(), row.raised) << row.name;
        EXPECT_EQ(Profile().CurrRwCompletion[2], row.counted ? 1 : 0) << row.name;
        EXPECT_EQ(Profile().speedUpPropsNum, row.speedUps) << row.name;
        EXPECT_EQ(Profile().CurrRwLevelsOver, before.CurrRwLevelsOver) << row.name;
        EXPECT_EQ(Profile().showAdsForMode2 + Profile().showAdsForMode3, 0) << row.name;
        EXPECT_EQ(Analytics(),
                  reportsVideo ? std::vector<std::string>{"success_shiping"} : std::vector<std::string>{})
            << row.name;
    }
};

// The table includes qugaunggao, which earns the remove-ads day only when its bare name arrives;
// by this route it still counts as a video but leaves isRemoveAds false.
TEST_F(PlacementTest, EveryPlacementReportedByTheAndroidCallbackGrantsExactlyItsEffect) {
    Gulpan::SDKHandler* handler = Gulpan::SDKHandler::Instance();
    ASSERT_NE(handler, nullptr);
    for (const PlacementCase& row : PlacementTable()) {
        Check(
            row, [&] { handler->AdsCallback(host::NativeSdk::AdsBackInfoJson(row.name, "videos")); }, true);
    }
    EXPECT_FALSE(AdsManager::Instance()->isRemoveAds) << "the '|1' suffix never matches";
}

// IOSAdsDone is given the bare name, so the qugaunggao row sets isRemoveAds here, and no row may
// write analytics.
TEST_F(PlacementTest, EveryPlacementReportedByTheIPhoneCallbackGrantsTheSameWithoutAnalytics) {
    Gulpan::SDKHandler* handler = Gulpan::SDKHandler::Instance();
    for (const PlacementCase& row : PlacementTable()) {
        Check(
            row, [&] { handler->IOSAdsDone(row.name); }, false);
    }
    EXPECT_TRUE(AdsManager::Instance()->isRemoveAds);
}

TEST_F(PlacementTest, AFailedPlacementShowsTheFailureTipAndGrantsNothing) {
    // Success needs the second part to be exactly "1". An empty part, "true" and "2" all fail, and
    // the later 1 in "|2|1" does not rescue the result.
    const char* suffixes[] = {"|0", "|", "|true", "|2|1"};
    for (const PlacementCase& row : PlacementTable()) {
        for (const char* suffix : suffixes) {
            // Keeps only the name from the table row: whatever the placement would grant, a
            // failure raises the one tip and counts nothing.
            PlacementCase failed{row.name, false, {"tip:广告播放失败"}, 0};
            Check(
                failed,
                [&] { AdsManager::Instance()->AdsCallback(row.name + std::string(suffix), "videos"); },
                false);
        }
    }
}

TEST_F(PlacementTest, PartsPastTheSecondAreIgnored) {
    // The second part, 1, decides for success; the 0 after it must not turn the result into a
    // failure.
    AdsManager::Instance()->AdsCallback("jinbi|1|0", "videos");
    EXPECT_EQ(Lines(), (std::vector<std::string>{"LookVideoRefPanel", "Ads_Coin(jinbi,True)"}));
    EXPECT_EQ(Analytics(), std::vector<std::string>{"success_shiping"});
}

TEST_F(PlacementTest, TheModeAdOpensTheChosenModeForTodayAndStartsTheMatch) {
    struct Case {
        int showAdsMode;
        int mode2, mode3, gameMode;
        bool starts;
    };
    // With ShowAdsMode 2, showAdsForMode2 becomes 1, the game mode becomes 2 and GotoGame is
    // raised. Values 0 and 1 open nothing and leave the mode at the 1 set before each case.
    const Case cases[] = {{2, 1, 0, 2, true}, {3, 0, 1, 3, true}, {1, 0, 0, 1, false}, {0, 0, 0, 1, false}};
    for (const Case& c : cases) {
        Profile() = Gulpan::UserData::CreateNew();
        Gulpan::AdsRewardLedger::Clear();
        Gulpan::CommonData::SetGameMode(1);
        Gulpan::CommonData::ShowAdsMode = c.showAdsMode;
        Lines().clear();
        Gulpan::SDKHandler::Instance()->IOSAdsDone("renwu");
        EXPECT_EQ(Profile().showAdsForMode2, c.mode2) << c.showAdsMode;
        EXPECT_EQ(Profile().showAdsForMode3, c.mode3) << c.showAdsMode;
        EXPECT_EQ(Gulpan::CommonData::GameMode(), c.gameMode) << c.showAdsMode;
        EXPECT_EQ(Lines(), c.starts ? std::vector<std::string>{"GotoGame"} : std::vector<std::string>{});
        EXPECT_EQ(Profile().CurrRwCompletion[2], 0) << "not a listed placement";
    }
}

TEST_F(PlacementTest, TheFifthVideoFinishesTheVideoTaskUnlessItWasClaimed) {
    // One short of the target, so this single callback takes the count to 5, moves the task's
    // state to 2 and raises Task3Over.
    Profile().CurrRwCompletion[2] = 4;
    AdsManager::Instance()->AdsCallback("kaiping", "");
    EXPECT_EQ(Profile().CurrRwCompletion[2], 5);
    EXPECT_EQ(Profile().CurrRwLevelsOver[2], 2);
    EXPECT_EQ(Lines(), (std::vector<std::string>{"LookVideoRefPanel", "Task3Over"}));

    Lines().clear();
    // State 2 is finished but unclaimed. A count already past the target is pulled back to 5, and
    // Task3Over is raised again.
    Profile().CurrRwCompletion[2] = 9;
    Profile().CurrRwLevelsOver[2] = 2;
    AdsManager::Instance()->AdsCallback("kaiping", "");
    EXPECT_EQ(Profile().CurrRwCompletion[2], 5) << "held at the target while unclaimed";
    EXPECT_EQ(Lines(), (std::vector<std::string>{"LookVideoRefPanel", "Task3Over"}));

    Lines().clear();
    // State 3 is claimed: three more videos take the count from 5 to 8, and Task3Over is no longer
    // raised.
    Profile().CurrRwLevelsOver[2] = 3;
    for (int i = 0; i < 3; ++i) AdsManager::Instance()->AdsCallback("kaiping", "");
    EXPECT_EQ(Profile().CurrRwCompletion[2], 8) << "claimed: the count keeps rising";
    EXPECT_EQ(Profile().CurrRwLevelsOver[2], 3);
    EXPECT_EQ(Lines(), std::vector<std::string>(3, "LookVideoRefPanel"));

    // Still claimed, so the hold at 5 does not apply and the count would otherwise go up by one,
    // which overflows a signed integer.
    Profile().CurrRwCompletion[2] = INT32_MAX;
    AdsManager::Instance()->AdsCallback("kaiping", "");
    EXPECT_EQ(Profile().CurrRwCompletion[2], INT32_MAX) << "held at the limit instead of wrapping";
}

TEST_F(PlacementTest, TheDispatcherLogsThePlacementAndItsSuccessFlag) {
    // The failure has to come first: tmpItem is still empty at this point, and the successful call
    // below fills it with the looked-up row.
    Gulpan::AdsController::Instance()->Handler("jinbi", false);
    EXPECT_TRUE(log_.Contains("jinbi False"));
    EXPECT_TRUE(Gulpan::AdsController::Instance()->tmpItem.Empty()) << "a failure looks nothing up";
    Gulpan::AdsController::Instance()->Handler("pifuqiehuan", true);
    EXPECT_TRUE(log_.Contains("pifuqiehuan True"));
    EXPECT_EQ(Gulpan::AdsController::Instance()->tmpItem.ShowType, AdsShowType::Inter);
}

TEST_F(PlacementTest, AnOverlongPlacementNameIsRefusedWhereItEnters) {
    // One character over the limit, with a suffix that would otherwise mean success. Refusal
    // leaves no trace: no analytics and not even the failure tip.
    AdsManager::Instance()->AdsCallback(std::string(AdsManager::kMaxNameLength + 1, 'j') + "|1", "videos");
    EXPECT_TRUE(Lines().empty());
    EXPECT_TRUE(Analytics().empty());
}

}  // namespace
