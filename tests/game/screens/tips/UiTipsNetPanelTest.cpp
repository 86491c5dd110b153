// The text tip: its default text and the given one, the pop that takes it away, the tap that
// closes it, its reuse, and the ad logic's tips arriving on it.
#include "game/screens/tips/UiTipsNetPanel.h"

#include "game/ads/AdsController.h"
#include "game/ads/AdsTips.h"
#include "game/screens/tips/TipsTestSupport.h"
#include "host/ui/Text.h"

using Gulpan::UiTipsNetPanel;

namespace {

class UiTipsNetPanelTest : public tipstest::TipsTest {
  protected:
    UiTipsNetPanel* Open() {
        return OpenOn<UiTipsNetPanel>(NembraEngine::PanelRoot::TipsPanel(), UiTipsNetPanel::kResPath);
    }
    static std::string Text(UiTipsNetPanel* tip) { return tip->Control<host::Text>("Lab_Content")->text; }
};

TEST_F(UiTipsNetPanelTest, APlainShowReadsTheDefaultTextAndAnInitOnlyLastsForItsOwnShowing) {
    UiTipsNetPanel* tip = Open();
    ASSERT_TRUE(tip);
    tip->Show();
    EXPECT_EQ(Text(tip), "网络开小差了");
    tip->Init("购买成功！");
    EXPECT_EQ(Text(tip), "购买成功！");
    EXPECT_FALSE(tip->isInit);
    tip->Show();
    EXPECT_EQ(Text(tip), "网络开小差了");
}

TEST_F(UiTipsNetPanelTest, ThePopGrowsInHoldsAboutThreeAndAHalfSecondsAndShrinksAway) {
    UiTipsNetPanel* tip = Open();
    ASSERT_TRUE(tip);
    tip->Init("a");
    EXPECT_FLOAT_EQ(tip->transform()->localScale().x, 0.0f);
    Seconds(0.2f);
    EXPECT_NEAR(tip->transform()->localScale().x, 1.0f, 1e-3f);
    Seconds(3.3f);
    EXPECT_NEAR(tip->transform()->localScale().x, 1.0f, 1e-3f);
    Seconds(0.5f);
    EXPECT_NEAR(tip->transform()->localScale().x, 0.0f, 1e-3f);
}

TEST_F(UiTipsNetPanelTest, ASecondTipWhileOneShowsReplacesItsTextAndRestartsThePop) {
    UiTipsNetPanel* tip = Open();
    ASSERT_TRUE(tip);
    tip->Init("first");
    Seconds(3.0f);
    EXPECT_EQ(Open(), tip) << "the tip is reused";
    tip->Init("second");
    EXPECT_EQ(Text(tip), "second");
    Seconds(3.0f);  // the first pop would have ended by now
    EXPECT_NEAR(tip->transform()->localScale().x, 1.0f, 1e-3f);
}

TEST_F(UiTipsNetPanelTest, TappingTheTipClosesItAndItIsGoneAMinuteLater) {
    UiTipsNetPanel* tip = Open();
    ASSERT_TRUE(tip);
    host::Ref<UiTipsNetPanel> alive(tip);
    tip->Init("tap me");
    Seconds(0.5f);
    // A tap beside the tip goes on to the screen below; a tap on it closes it.
    TapAt(0, -200);
    EXPECT_TRUE(Shown(tip));
    TapAt(0, 120);
    EXPECT_FALSE(Shown(tip));
    EXPECT_EQ(audio.Count(host::AudioEvent::Kind::OneShot, "tap_button"), 1);
    Seconds(61);
    EXPECT_FALSE(alive);
}

TEST_F(UiTipsNetPanelTest, TheAdLogicsTipsOpenTheTextTipOnTheTipsLayer) {
    ASSERT_TRUE(Gulpan::AdsTips::HasNetTipOpener());
    Gulpan::AdsController::Instance()->Handler("jinbi", false);
    auto* tip = NembraEngine::PanelRoot::TipsPanel()->GetChildPanel<UiTipsNetPanel>();
    ASSERT_TRUE(tip);
    EXPECT_TRUE(Shown(tip));
    EXPECT_EQ(Text(tip), "广告播放失败");
}

}  // namespace
