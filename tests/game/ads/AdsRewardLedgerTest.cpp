/*
 * Checks that one watched video pays once although two channels can report it: the answer that
 * RewardedVideo passes to its subscribers by key, and the native report that reaches SDKHandler by
 * placement name. The fixture opens a menu that claims or dispatches the reward, and the tests
 * then play answers and native reports in different orders and with different gaps. Grants are
 * read from the profile, while the journal shows how often a tip or event was raised.
 */
#include "game/ads/AdsRewardLedger.h"

#include "AdsTestSupport.h"
#include "host/core/GameObject.h"

using Gulpan::RewardedVideo;
using Outcome = host::PlatformServices::Outcome;

namespace {

// The main menu's two speed-up handlers: the bought pair granted by the menu itself, the
// start-up one handed to the placement dispatcher.
class FakeMenu : public host::Component {
  public:
    void Awake() override {
        RewardedVideo::Subscribe(this, [](bool success, const std::string& key) {
            if (!success) return;
            // The bought pair is claimed before it is paid. When the native report has already
            // taken the reward, ClaimReward returns false, the second key does not match either,
            // and nothing is added.
            if (key == "goumaijiasu" && RewardedVideo::ClaimReward(key)) {
                Gulpan::HoleDataMgr::UserData.speedUpPropsNum += 2;
                Gulpan::AdsTips::ShowNetTip(Gulpan::AdsController::kBoughtTip);
            } else if (key == "kaijugoumaijiasu") {
                Gulpan::AdsController::Instance()->Handler(key, true);
            }
        });
    }
    void OnDestroy() override { RewardedVideo::Unsubscribe(this); }
};

class AdsRewardLedgerTest : public adstest::AdsTest {
  protected:
    // The base set-up runs first because it resets the ad services and replaces the profile; the
    // receiver and the menu are then built on that clean state.
    void SetUp() override {
        AdsTest::SetUp();
        Gulpan::SDKHandler::Instance();  // the native side's receiver
        host::GameObject::Create("Menu")->AddComponent<FakeMenu>();
    }
    // Plays one video to its end. The answer is due after 1.0 s and 70 frames of 1/60 s cover
    // about 1.17 s, so it has landed on return. An empty placement scripts the answer without a
    // native report.
    void Watch(const std::string& key, const std::string& placement) {
        host::PlatformServices::ScriptAnswer(key, {Outcome::Success, 1.0f, placement});
        RewardedVideo::Show(key);
        Frames(70);
    }
};

TEST_F(AdsRewardLedgerTest, AVideoReportedOnBothChannelsGrantsOnce) {
    Watch("kaijugoumaijiasu", "kaijugoumaijiasu");
    EXPECT_EQ(Profile().speedUpPropsNum, 1);
    EXPECT_EQ(Profile().CurrRwCompletion[2], 1) << "one watched video";
    EXPECT_EQ(std::count(Lines().begin(), Lines().end(), "GotoGame"), 1);
    EXPECT_EQ(Analytics(), std::vector<std::string>{"success_shiping"}) << "the native report itself is kept";
}

TEST_F(AdsRewardLedgerTest, AKeyAndItsDifferentlySpeltPlacementAreOneReward) {
    Watch("goumaijiasu", "goumaijias");
    EXPECT_EQ(Profile().speedUpPropsNum, 2);
    EXPECT_EQ(Profile().CurrRwCompletion[2], 0) << "granted by the menu, not counted";
    EXPECT_EQ(std::count(Lines().begin(), Lines().end(), "tip:购买成功！"), 1);
}

TEST_F(AdsRewardLedgerTest, ANativeReportArrivingFirstTakesTheGrantFromTheScreen) {
    // The native side reports before the services package does.
    host::PlatformServices::ScriptAnswer("goumaijiasu", {Outcome::Success, 1.0f, ""});
    // The report made by hand comes after 30 frames, at 0.5 s, and pays the 2. The answer is due
    // at 1.0 s, inside the 40 frames that follow, and its claim must then fail.
    RewardedVideo::Show("goumaijiasu");
    Frames(30);
    Gulpan::SDKHandler::Instance()->IOSAdsDone("goumaijias");
    EXPECT_EQ(Profile().speedUpPropsNum, 2);
    Frames(40);
    EXPECT_EQ(Profile().speedUpPropsNum, 2);
    EXPECT_EQ(std::count(Lines().begin(), Lines().end(), "tip:购买成功！"), 1);
}

// The total runs 2, 4, 5, 6, since a bought pair pays 2 and a start-up one pays 1. The completion
// count ends at 2 because the menu's own grants do not raise it.
TEST_F(AdsRewardLedgerTest, TwoVideosInARowGrantTwice) {
    Watch("goumaijiasu", "goumaijias");
    Watch("goumaijiasu", "goumaijias");
    EXPECT_EQ(Profile().speedUpPropsNum, 4);
    Watch("kaijugoumaijiasu", "kaijugoumaijiasu");
    Watch("kaijugoumaijiasu", "");
    EXPECT_EQ(Profile().speedUpPropsNum, 6);
    EXPECT_EQ(Profile().CurrRwCompletion[2], 2);
}

TEST_F(AdsRewardLedgerTest, NativeReportsOfTheirOwnAlwaysGrant) {
    // No video is shown, so there is no claim for these reports to pair with, and three of them
    // pay 3 x 2 = 6. A rule that dropped repeats of a placement would stop at 2.
    for (int i = 0; i < 3; ++i) Gulpan::SDKHandler::Instance()->IOSAdsDone("goumaijias");
    EXPECT_EQ(Profile().speedUpPropsNum, 6);
}

TEST_F(AdsRewardLedgerTest, ANativeReportLongAfterAnUnpairedVideoIsAVideoOfItsOwn) {
    Watch("goumaijiasu", "");
    EXPECT_EQ(Profile().speedUpPropsNum, 2);
    // One second past the pairing window the earlier claim no longer absorbs a native report, so
    // the total goes from 2 to 4.
    engine_.RunFor(static_cast<float>(Gulpan::AdsRewardLedger::kPairSeconds) + 1.0f);
    Gulpan::SDKHandler::Instance()->IOSAdsDone("goumaijias");
    EXPECT_EQ(Profile().speedUpPropsNum, 4);
}

TEST_F(AdsRewardLedgerTest, KeysMeetThePlacementsNamedAfterThem) {
    // Some pairs share little spelling, such as getSkinAds and mingripifu, so comparing the
    // strings would not match them. If the two sides of a row disagreed, one video could pay on
    // both channels.
    const std::pair<const char*, const char*> cases[] = {
        {"goumaijiasu", "goumaijias"},
        {"jianglifanbei", "jiagnlifanbei"},
        {"mainRenwu", "renwu"},
        {"getSkinAds", "mingripifu"},
        {"mianfeipifu", "mianfeipifu2"},
        {"zaixianjiangli3", "guanggaorenwu"},
        {"TrySkin", "shiwanpifu"},
        {"jinbi", "jinbi"},
        {"kaijugoumaijiasu", "kaijugoumaijiasu"},
    };
    for (auto [key, placement] : cases) {
        EXPECT_EQ(Gulpan::AdsRewardLedger::RewardOfKey(key),
                  Gulpan::AdsRewardLedger::RewardOfPlacement(placement))
            << key;
    }
    // Placement 1 raises the coin event too, yet it must stay a different reward from the key
    // jinbi, or a report of one could be taken for the other.
    EXPECT_NE(Gulpan::AdsRewardLedger::RewardOfKey("jinbi"), Gulpan::AdsRewardLedger::RewardOfPlacement("1"));
}

}  // namespace
