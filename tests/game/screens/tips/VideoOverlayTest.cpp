// The desktop's rewarded-video overlay on a stepped clock, with the coin gift offer asking for
// the video: it shows in front of everything while the video plays, counts down, stops game
// time, takes every tap, and ends the video without reward when closed, with one reward when
// it runs out.
#include "host/services/VideoOverlay.h"

#include "game/screens/tips/TipsTestSupport.h"
#include "game/screens/tips/UISettingPanel.h"
#include "game/screens/tips/UiGiftCoinPanel.h"
#include "host/ui/Canvas.h"
#include "host/ui/Text.h"

using Gulpan::HoleDataMgr;
using host::PlatformServices;
using host::VideoOverlay;

namespace {

class VideoOverlayTest : public tipstest::TipsTest {
  protected:
    VideoOverlayTest() { HoleDataMgr::UserData.CurCoin = 10; }
    // Opens the coin gift offer and taps its video button.
    Gulpan::UiGiftCoinPanel* WatchGiftVideo() {
        auto* gift = OpenOn<Gulpan::UiGiftCoinPanel>(NembraEngine::PanelRoot::PopPanel(),
                                                     Gulpan::UiGiftCoinPanel::kResPath);
        if (!gift) return nullptr;
        gift->Show();
        Seconds(0.4f);
        TapAt(0, -225);
        return gift;
    }
    static std::string Count() {
        host::GameObject* root = VideoOverlay::Root();
        auto* label = root ? root->transform()->Find("Lab_Count") : nullptr;
        return label ? label->gameObject()->GetComponent<host::Text>()->text : "(none)";
    }
    static bool OverlayShown() { return Shown(VideoOverlay::Root()); }
    // The overlay's close button, in the top right corner.
    void TapClose() { TapAt(360 - 70, 640 - 70); }
};

TEST_F(VideoOverlayTest, TheOverlayShowsInFrontWhileTheVideoPlaysAndCountsDown) {
    ASSERT_TRUE(WatchGiftVideo());
    ASSERT_TRUE(PlatformServices::IsVideoPlaying());
    ASSERT_TRUE(OverlayShown());
    EXPECT_EQ(VideoOverlay::Root()->GetComponent<host::Canvas>()->sortingOrder, VideoOverlay::kSortingOrder);
    EXPECT_EQ(Count(), "5");
    Seconds(2.05f);
    EXPECT_EQ(Count(), "3");
    Seconds(3);
    EXPECT_FALSE(PlatformServices::IsVideoPlaying());
    EXPECT_FALSE(OverlayShown());
}

TEST_F(VideoOverlayTest, ClosingTheVideoEarlyGrantsNothing) {
    Gulpan::UiGiftCoinPanel* gift = WatchGiftVideo();
    ASSERT_TRUE(gift);
    host::Ref<Gulpan::UiGiftCoinPanel> alive(gift);
    Seconds(1);
    TapClose();
    EXPECT_FALSE(PlatformServices::IsVideoPlaying());
    EXPECT_FALSE(OverlayShown());
    EXPECT_EQ(HoleDataMgr::UserData.CurCoin, 10);
    EXPECT_EQ(HoleDataMgr::UserData.GiftCoinCount, 0);
    EXPECT_FALSE(alive) << "the offer closes on a failed video";
    Seconds(6);
    EXPECT_EQ(HoleDataMgr::UserData.CurCoin, 10);
}

TEST_F(VideoOverlayTest, AVideoThatRunsOutGrantsOnce) {
    ASSERT_TRUE(WatchGiftVideo());
    Seconds(4.5f);
    EXPECT_EQ(HoleDataMgr::UserData.CurCoin, 10);
    Seconds(1);
    EXPECT_EQ(HoleDataMgr::UserData.CurCoin, 60);
    EXPECT_EQ(HoleDataMgr::UserData.GiftCoinCount, 1);
    Seconds(6);
    EXPECT_EQ(HoleDataMgr::UserData.CurCoin, 60);
    // A second video shows the overlay again, from the top.
    PlatformServices::ShowRewardedVideo("jinbi");
    Frames(1);
    EXPECT_TRUE(OverlayShown());
    EXPECT_EQ(Count(), "5");
}

TEST_F(VideoOverlayTest, GameTimeStandsStillWhileTheVideoPlays) {
    Frames(10);
    ASSERT_TRUE(WatchGiftVideo());
    const double before = engine.time();
    EXPECT_EQ(engine.timeScale(), 0.0f);
    Seconds(3);
    EXPECT_NEAR(engine.time(), before, 1e-9);
    while (PlatformServices::IsVideoPlaying()) Frames(1);
    EXPECT_EQ(engine.timeScale(), 1.0f);
    EXPECT_NEAR(engine.time(), before, 1.0 / 60.0 + 1e-6) << "at most the frame the video ended in";
    const double after = engine.time();
    Seconds(1);
    EXPECT_NEAR(engine.time(), after + 1.0, 0.01);
}

TEST_F(VideoOverlayTest, TapsDuringTheVideoNeverReachTheScreensBehindIt) {
    auto* settings =
        OpenOn<Gulpan::UISettingPanel>(NembraEngine::PanelRoot::WinPanel(), Gulpan::UISettingPanel::kResPath);
    ASSERT_TRUE(settings);
    settings->Show();
    Seconds(0.4f);
    PlatformServices::ShowRewardedVideo("jinbi");
    Frames(1);
    TapAt(180, 190);  // the music switch, behind the overlay
    EXPECT_EQ(HoleDataMgr::UserData.setting.Music, 1);
    Seconds(6);
    TapAt(180, 190);
    EXPECT_EQ(HoleDataMgr::UserData.setting.Music, 0) << "after the video the switch works again";
}

}  // namespace
