// The remove-ads advert closes itself when made, and its buttons and the remove-ads
// placement's end close it at once.
#include "game/screens/tips/UiAdvertisingPanel.h"

#include "game/screens/tips/TipsTestSupport.h"

using Gulpan::UiAdvertisingPanel;

namespace {

// Checks how long the advert lives, through a host::Ref that turns false once the panel is
// destroyed. Closing comes in two kinds here: the one at creation hides the panel and destroys it
// after about a minute, the other destroys it within a frame.
class UiAdvertisingPanelTest : public tipstest::TipsTest {
  protected:
    UiAdvertisingPanel* Open() {
        return OpenOn<UiAdvertisingPanel>(NembraEngine::PanelRoot::PopPanel(), UiAdvertisingPanel::kResPath);
    }
};

TEST_F(UiAdvertisingPanelTest, ItClosesItselfWhenMadeAndIsGoneAMinuteLater) {
    UiAdvertisingPanel* ad = Open();
    ASSERT_TRUE(ad);
    host::Ref<UiAdvertisingPanel> alive(ad);
    EXPECT_FALSE(Shown(ad));
    Seconds(59);
    EXPECT_TRUE(alive);
    Seconds(2);
    EXPECT_FALSE(alive);
}

TEST_F(UiAdvertisingPanelTest, ItsButtonsAndTheRemoveAdsPlacementCloseItAtOnce) {
    struct Case {
        const char* what;
        bool closes;
    };
    for (const Case& c :
         {Case{"Btn_X", true}, Case{"Btn_BG", true}, Case{"qugaunggao", true}, Case{"jinbi", false}}) {
        SCOPED_TRACE(c.what);
        UiAdvertisingPanel* ad = Open();
        ASSERT_TRUE(ad);
        host::Ref<UiAdvertisingPanel> alive(ad);
        // The panel hides itself on creation, so it has to be shown before a tap can reach its
        // buttons.
        ad->Show();
        const std::string what = c.what;
        // The first two cases are taps; the other two are placement names handed to AdsDone, where
        // only "qugaunggao" closes the panel.
        if (what == "Btn_X")
            TapAt(245, 175);
        else if (what == "Btn_BG")
            TapAt(0, 500);
        else
            ad->AdsDone(what, true);
        Frames(1);
        EXPECT_EQ(!alive, c.closes);
        if (alive) ad->CloseImmediate(false);
        Frames(1);
    }
}

}  // namespace
