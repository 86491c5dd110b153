// The coin tip: its two looks, the pop on its frame that hides it, and the callback that runs
// once when it hides, also when a tap closes it early.
#include "game/screens/tips/UiTipsCoinPanel.h"

#include "game/screens/tips/TipsTestSupport.h"
#include "host/ui/Image.h"
#include "host/ui/Text.h"

using Gulpan::UiTipsCoinPanel;

namespace {

class UiTipsCoinPanelTest : public tipstest::TipsTest {
  protected:
    UiTipsCoinPanel* Open() {
        return OpenOn<UiTipsCoinPanel>(NembraEngine::PanelRoot::TipsPanel(), UiTipsCoinPanel::kResPath);
    }
};

TEST_F(UiTipsCoinPanelTest, TheTipsFlagPicksTheLookAndTheContentGoesOnTheLabel) {
    UiTipsCoinPanel* tip = Open();
    ASSERT_TRUE(tip);
    struct Case {
        const char* content;
        bool tips;
    };
    // All three cases go through the same tip, so the third one also proves that Init switches
    // back from the text look to the coin look.
    for (const Case& c : {Case{"+50", false}, Case{"金币不足", true}, Case{"+100", false}}) {
        // The callback is left empty, and no time passes in the loop, so each Init replaces a tip
        // that is still showing.
        tip->Init(c.content, c.tips, {});
        EXPECT_EQ(tip->Control<host::Text>("Lab_Content")->text, c.content);
        EXPECT_EQ(Shown(tip->Control<host::GameObject>("Obj_addCoin")), !c.tips) << c.content;
        EXPECT_EQ(Shown(tip->Control<host::GameObject>("Obj_TipsCoin")), c.tips) << c.content;
    }
}

TEST_F(UiTipsCoinPanelTest, ThePopHidesTheTipAndOnlyThenRunsTheCallbackOnce) {
    UiTipsCoinPanel* tip = Open();
    ASSERT_TRUE(tip);
    int runs = 0;
    tip->Init("+50", false, [&] { ++runs; });
    // The pop scales the background frame and not the panel itself, so the scale has to be read
    // here.
    host::Transform* frame = tip->Control<host::Image>("Img_bg")->transform();
    EXPECT_FLOAT_EQ(frame->localScale().x, 0.0f);
    // 0.5 lies between the end of the growth at 0.1 and the start of the shrinking at 0.6.
    Seconds(0.5f);  // grown in, holding
    EXPECT_NEAR(frame->localScale().x, 1.0f, 1e-3f);
    EXPECT_TRUE(Shown(tip));
    EXPECT_EQ(runs, 0);
    // This brings the clock to 0.75, just past the end of the pop at 0.7.
    Seconds(0.25f);  // 0.1 + 0.5 + 0.1 seconds in all
    EXPECT_FALSE(Shown(tip));
    EXPECT_EQ(runs, 1);
    Seconds(2);
    EXPECT_EQ(runs, 1);
}

TEST_F(UiTipsCoinPanelTest, ATapThatClosesTheTipEarlyRunsTheCallbackOnceAndThePopsEndAddsNothing) {
    UiTipsCoinPanel* tip = Open();
    ASSERT_TRUE(tip);
    int runs = 0;
    tip->Init("+50", false, [&] { ++runs; });
    // At 0.2 the frame is full size and holding, so the tap lands on it well before the pop would
    // hide the tip at 0.7.
    Seconds(0.2f);
    TapAt(0, 120);
    EXPECT_FALSE(Shown(tip));
    EXPECT_EQ(runs, 1);
    // Runs past 0.7, where the pop would have ended and could have run the callback a second time.
    Seconds(2);
    EXPECT_EQ(runs, 1);
}

TEST_F(UiTipsCoinPanelTest, ACallbackMayOpenTheNextTipAtOnce) {
    UiTipsCoinPanel* tip = Open();
    ASSERT_TRUE(tip);
    int second = 0;
    // The callback opens the tip that is just closing. This works only if the tip hides before it
    // runs the callback; the other way round, the hiding would take away the "+20" as well. The
    // first pop ends at 0.7, so at 1 second the second tip is about 0.3 in and holding, and by 2
    // seconds it has ended too.
    tip->Init("+50", false, [&] { UiTipsCoinPanel::Open("+20", false, [&] { ++second; }); });
    Seconds(1);
    EXPECT_TRUE(Shown(tip)) << "the same tip shows the next coins";
    EXPECT_EQ(tip->Content(), "+20");
    Seconds(1);
    EXPECT_EQ(second, 1);
    EXPECT_FALSE(Shown(tip));
}

}  // namespace
