// The share panel: the progress bar by shares made, its button text, its buttons, and sharing
// only where a platform shares.
#include "game/screens/tips/UiShareGamePanel.h"

#include "game/screens/tips/TipsTestSupport.h"
#include "host/ui/Image.h"
#include "host/ui/Text.h"

using Gulpan::UiShareGamePanel;

namespace {

// The listener is a plain static function, so the count has to be static too and outlives each
// test. The fixture sets it back to zero before a test starts.
struct RandomMainBtnSpy {
    static inline int heard = 0;
    static void On() { ++heard; }
};

class UiShareGamePanelTest : public tipstest::TipsTest {
  protected:
    // The spy is registered with a null target, so nothing but the destructor here ties it to the
    // test's lifetime. It must be removed with the same event name and function, or the next test
    // would count each event twice.
    UiShareGamePanelTest() {
        RandomMainBtnSpy::heard = 0;
        NembraEngine::EventControl::AddListener(nullptr, "RandomMainBtn",
                                                NembraEngine::EventHandler::Function(&RandomMainBtnSpy::On));
    }
    ~UiShareGamePanelTest() override {
        NembraEngine::EventControl::RemvoeListener(
            nullptr, "RandomMainBtn", NembraEngine::EventHandler::Function(&RandomMainBtnSpy::On));
    }
    UiShareGamePanel* Open() {
        return OpenOn<UiShareGamePanel>(NembraEngine::PanelRoot::PopPanel(), UiShareGamePanel::kResPath);
    }
};

TEST_F(UiShareGamePanelTest, TheProgressBarShowsTheSharesOfTheProfile) {
    UiShareGamePanel* panel = Open();
    ASSERT_TRUE(panel);
    // The bar isn't clamped at the top: 5 shares fill it, but 7 falls back to the same 0.05 sliver
    // as 0, and so does -2.
    const std::pair<int, float> cases[] = {{0, 0.05f}, {1, 0.183f}, {3, 0.612f},
                                           {5, 1.0f},  {7, 0.05f},  {-2, 0.05f}};
    for (auto [count, fill] : cases) {
        Gulpan::HoleDataMgr::UserData.shareCount = count;
        // The count is read again on every show, so one panel can run through all the cases
        // without being reopened.
        panel->RequestShow();
        EXPECT_EQ(panel->shareCount, count);
        EXPECT_FLOAT_EQ(panel->Control<host::Image>("Img_process")->fillAmount(), fill) << count;
    }
    EXPECT_EQ(panel->Control<host::Text>("Lab_sure")->text, Gulpan::MultiLanguageMgr::GetText(70010));
    // No time has passed since the last RequestShow, so the frame is still at the start of its
    // pop.
    EXPECT_FLOAT_EQ(panel->Control<host::Transform>("Tr_bg")->localScale().x, 0.0f);
    Seconds(0.3f);
    EXPECT_NEAR(panel->Control<host::Transform>("Tr_bg")->localScale().x, 1.0f, 1e-3f);
}

TEST_F(UiShareGamePanelTest, TheShareButtonAsksForTheMainButtonAndClosesTheCloseButtonOnlyCloses) {
    UiShareGamePanel* panel = Open();
    ASSERT_TRUE(panel);
    panel->RequestShow();
    // The frame needs 0.3 seconds to reach full size, so 0.4 makes sure the button is in place
    // under the tap.
    Seconds(0.4f);
    TapAt(0, -250);
    EXPECT_EQ(RandomMainBtnSpy::heard, 1);
    EXPECT_FALSE(Shown(panel));
    panel->RequestShow();
    Seconds(0.4f);
    TapAt(265, 315);
    // Still 1 from the first tap: the close button hides the panel without sending the event.
    EXPECT_EQ(RandomMainBtnSpy::heard, 1);
    EXPECT_FALSE(Shown(panel));
    // Neither button counts a share by itself.
    EXPECT_EQ(Gulpan::HoleDataMgr::UserData.shareCount, 0);
}

TEST_F(UiShareGamePanelTest, SharingSendsOneLinkOnAPhoneAndNothingElsewhere) {
    UiShareGamePanel* panel = Open();
    ASSERT_TRUE(panel);
    // Without an argument, Share finds no sharing platform in the test run, returns false and
    // records no link.
    EXPECT_FALSE(panel->Share());
    EXPECT_TRUE(host::NativeSdk::Recorded().sharedLinks.empty());
    EXPECT_TRUE(panel->Share(Gulpan::SharePlatform::Android));
    // This is an ASSERT because the next line reads element 0, which an empty list doesn't have.
    ASSERT_EQ(host::NativeSdk::Recorded().sharedLinks.size(), 1u);
    EXPECT_NE(host::NativeSdk::Recorded().sharedLinks[0].find("act=share"), std::string::npos);
}

}  // namespace
