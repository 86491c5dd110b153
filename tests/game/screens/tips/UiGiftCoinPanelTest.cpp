// The coin gift offer with scripted videos: what a successful, failed, missing, foreign,
// doubly reported and late video does to the profile, the tips and the panel.
#include "game/screens/tips/UiGiftCoinPanel.h"

#include "game/screens/tips/TipsTestSupport.h"
#include "game/screens/tips/UiTipsCoinPanel.h"
#include "host/ui/Text.h"

using Gulpan::HoleDataMgr;
using Gulpan::UiGiftCoinPanel;
using host::PlatformServices;
using Outcome = host::PlatformServices::Outcome;
using NembraEngine::EventControl;

namespace {

// Plays the coin offer against scripted video answers and checks what reaches the profile, the
// event listeners, the coin tip and the panel itself. ScriptAnswer sets outcome and delay before
// the tap, TapWatch starts the video, and running seconds past the delay lets the answer arrive.
// The counters in CoinEvents are static because the listeners are plain functions, so the fixture
// zeroes them and registers the listeners anew for each test. A host::Ref tells whether the offer
// was destroyed.
struct CoinEvents {
    static inline int reset = 0, update = 0;
    static void OnReset() { ++reset; }
    static void OnUpdate() { ++update; }
};

class UiGiftCoinPanelTest : public tipstest::TipsTest {
  protected:
    UiGiftCoinPanelTest() {
        CoinEvents::reset = CoinEvents::update = 0;
        EventControl::AddListener(nullptr, "ResetCoin",
                                  NembraEngine::EventHandler::Function(&CoinEvents::OnReset));
        EventControl::AddListener(nullptr, "CoinUpdate",
                                  NembraEngine::EventHandler::Function(&CoinEvents::OnUpdate));
        // A start value other than 0, so a reward that overwrites instead of adding shows up: 120
        // + 50 = 170.
        HoleDataMgr::UserData.CurCoin = 120;
    }
    ~UiGiftCoinPanelTest() override {
        // The event table is static, so a listener left here would go on counting in later tests;
        // removal names the same key and function as the registration.
        EventControl::RemvoeListener(nullptr, "ResetCoin",
                                     NembraEngine::EventHandler::Function(&CoinEvents::OnReset));
        EventControl::RemvoeListener(nullptr, "CoinUpdate",
                                     NembraEngine::EventHandler::Function(&CoinEvents::OnUpdate));
    }
    UiGiftCoinPanel* Open() {
        auto* panel = OpenOn<UiGiftCoinPanel>(NembraEngine::PanelRoot::PopPanel(), UiGiftCoinPanel::kResPath);
        if (panel) {
            panel->Show();
            Seconds(0.4f);
        }
        return panel;
    }
    void TapWatch() { TapAt(0, -225); }
    Gulpan::UiTipsCoinPanel* CoinTip() {
        return NembraEngine::PanelRoot::TipsPanel()->GetChildPanel<Gulpan::UiTipsCoinPanel>();
    }
    static int Shows(const char* key) {
        // A placement that was never shown has no entry, which counts as 0.
        auto it = PlatformServices::ShownVideos().find(key);
        return it == PlatformServices::ShownVideos().end() ? 0 : it->second;
    }
};

TEST_F(UiGiftCoinPanelTest, ASuccessfulVideoPaysFiftyCoinsShowsTheCoinTipAndClosesTheOffer) {
    PlatformServices::ScriptAnswer("jinbi", {Outcome::Success, 0.5f, ""});
    UiGiftCoinPanel* panel = Open();
    ASSERT_TRUE(panel);
    host::Ref<UiGiftCoinPanel> alive(panel);
    TapWatch();
    EXPECT_EQ(Shows("jinbi"), 1);
    EXPECT_EQ(HoleDataMgr::UserData.CurCoin, 120) << "nothing before the video ends";
    // The answer is due after 0.5 seconds, so one second covers it.
    Seconds(1);
    EXPECT_EQ(HoleDataMgr::UserData.CurCoin, 170);
    EXPECT_EQ(HoleDataMgr::UserData.GiftCoinCount, 1);
    EXPECT_EQ(CoinEvents::reset, 1);
    EXPECT_EQ(CoinEvents::update, 1);
    ASSERT_TRUE(CoinTip());
    EXPECT_EQ(CoinTip()->Content(), "+50");
    EXPECT_TRUE(Shown(CoinTip()->Control<host::GameObject>("Obj_addCoin")));
    EXPECT_FALSE(alive);
}

TEST_F(UiGiftCoinPanelTest, AFailedVideoPaysNothingButClosesTheOfferAndNoAnswerLeavesItOpen) {
    struct Case {
        Outcome outcome;
        bool closes;
    };
    // Neither answer pays, so the second round still starts from 120 coins. The panel left open by
    // NoAnswer is closed by hand at the end of its round.
    for (const Case& c : {Case{Outcome::Failure, true}, Case{Outcome::NoAnswer, false}}) {
        PlatformServices::ScriptAnswer("jinbi", {c.outcome, 0.2f, ""});
        UiGiftCoinPanel* panel = Open();
        ASSERT_TRUE(panel);
        host::Ref<UiGiftCoinPanel> alive(panel);
        TapWatch();
        Seconds(2);
        EXPECT_EQ(HoleDataMgr::UserData.CurCoin, 120);
        EXPECT_EQ(HoleDataMgr::UserData.GiftCoinCount, 0);
        EXPECT_EQ(CoinEvents::update, 0);
        EXPECT_FALSE(CoinTip());
        EXPECT_EQ(!alive, c.closes);
        if (alive) panel->CloseImmediate(false);
        Frames(1);
    }
}

TEST_F(UiGiftCoinPanelTest, AnotherScreensVideoIsNoneOfItsBusiness) {
    PlatformServices::ScriptAnswer("wulianchou", {Outcome::Success, 0, ""});
    UiGiftCoinPanel* panel = Open();
    ASSERT_TRUE(panel);
    host::Ref<UiGiftCoinPanel> alive(panel);
    // Shown directly, as another screen would do it, while the offer is open and listening.
    Gulpan::RewardedVideo::Show("wulianchou");
    Seconds(1);
    EXPECT_TRUE(alive);
    EXPECT_EQ(HoleDataMgr::UserData.CurCoin, 120);
}

TEST_F(UiGiftCoinPanelTest, AVideoReportedOnBothChannelsPaysOnce) {
    // The third field makes the same success arrive on the second channel too. Paid twice it would
    // be 220 coins and a count of 2.
    PlatformServices::ScriptAnswer("jinbi", {Outcome::Success, 0.1f, "jinbi"});
    UiGiftCoinPanel* panel = Open();
    ASSERT_TRUE(panel);
    TapWatch();
    Seconds(2);
    EXPECT_EQ(HoleDataMgr::UserData.CurCoin, 170);
    EXPECT_EQ(HoleDataMgr::UserData.GiftCoinCount, 1);
}

TEST_F(UiGiftCoinPanelTest, AVideoThatEndsAfterTheOfferWasClosedPaysNothing) {
    PlatformServices::ScriptAnswer("jinbi", {Outcome::Success, 1.0f, ""});
    UiGiftCoinPanel* panel = Open();
    ASSERT_TRUE(panel);
    host::Ref<UiGiftCoinPanel> alive(panel);
    TapWatch();
    // The player cannot tap while the video plays; the offer goes another way meanwhile.
    panel->CloseImmediate(false);
    Frames(1);
    // The offer has to be gone while the one-second video is still running, or a late answer would
    // not be tested.
    ASSERT_FALSE(alive);
    Seconds(2);
    EXPECT_FALSE(PlatformServices::IsVideoPlaying());
    EXPECT_EQ(HoleDataMgr::UserData.CurCoin, 120);
    EXPECT_EQ(HoleDataMgr::UserData.GiftCoinCount, 0);
    // Closing takes the panel's subscription away, which is why the late answer finds nobody to
    // pay.
    EXPECT_EQ(Gulpan::RewardedVideo::SubscriberCount(), 0u);
}

TEST_F(UiGiftCoinPanelTest, TheCloseButtonAndTheBackgroundCloseItAtOnce) {
    for (host::Vector2 at : {host::Vector2{245, 285}, host::Vector2{0, 560}}) {
        UiGiftCoinPanel* panel = Open();
        ASSERT_TRUE(panel);
        host::Ref<UiGiftCoinPanel> alive(panel);
        TapAt(at.x, at.y);
        // Checked right after the tap, with no further Frames call: the panel is destroyed, not
        // only hidden.
        EXPECT_FALSE(alive) << at.x << "," << at.y;
    }
    EXPECT_EQ(Shows("jinbi"), 0);
}

}  // namespace
