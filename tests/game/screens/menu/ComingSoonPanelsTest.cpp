// The stand-ins for the screens that come later: each menu button leads to one, it says "coming
// soon" in the player's language, and closing it gives the menu back (or, for the pre-match
// skin offer, starts the match).
#include "game/screens/menu/ComingSoonPanels.h"

#include <gtest/gtest.h>

#include <algorithm>

#include "game/match/HoleSkin.h"
#include "game/screens/menu/MenuTestSupport.h"

using Gulpan::UiMenuPanel;
using NembraEngine::PanelRoot;
using NembraEngine::UiPanel;

namespace {

// Opens the menu with a profile that has played enough to show its buttons, taps them and follows
// the panels that answer. A panel is looked up either on the window layer or among the menu's own
// children, and closing it must bring back both the menu and the skin preview. The GameStart spy
// of the base fixture shows that no match began by accident. Tests with several cases rebuild the
// fixture for each one.
class ComingSoonPanelsTest : public menutest::MenuTest {
  protected:
    // The profile is filled before the menu opens, because the menu reads it when it is shown.
    // With more than one match played the online reward panel may come up over the menu, and it is
    // closed here so that the tests start from a bare menu.
    UiMenuPanel* OpenPlayedMenu() {
        Profile().PlayGameCount = 5;
        Profile().awardStep1 = true;
        UiMenuPanel* menu = OpenMenu();
        if (menu) {
            if (UiPanel* online = menu->GetChildPanel("UiOlineAwardPanel"); Shown(online))
                Tap(online, "Frame/Btn_Close");
        }
        return menu;
    }
};

TEST_F(ComingSoonPanelsTest, EachMenuButtonOpensItsStandInAndClosingItBringsTheMenuBack) {
    struct Case {
        const char* button;
        const char* panel;
        bool onMenu;  // a child of the menu, which stays shown
    } cases[] = {
        {"Tr_BtnsGrid/Btn_Skin", "UiSkinPanel", false},
        {"Tr_BtnsGrid/Btn_Map", "UiMapsPanel", false},
        {"Tr_BtnsGrid/Btn_Luckynd", "UiAwardPanel", false},
        {"Obj_Anchor_Bottom/Obj_botBtn/Btn_onlineAward", "UiOlineAwardPanel", true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.panel);
        // Called by hand so that each case has a fresh profile and layers. The calls stay paired,
        // since the test framework runs one SetUp before the loop and one TearDown after it.
        TearDown();
        SetUp();
        UiMenuPanel* menu = OpenPlayedMenu();
        ASSERT_TRUE(Shown(menu));
        Tap(menu, c.button);
        // The online reward is cached under the menu itself, the others on the window layer, so
        // the place to look depends on the case.
        UiPanel* panel = c.onMenu ? menu->GetChildPanel(c.panel) : OnLayer(PanelRoot::WinPanel(), c.panel);
        ASSERT_TRUE(Shown(panel));
        EXPECT_EQ(Shown(menu), c.onMenu);
        if (!c.onMenu) {
            // The preview stands in the scene and not below the menu, so hiding the menu would not
            // hide it; it has to be switched off separately.
            EXPECT_FALSE(menu->Mediator()->Skin->gameObject()->activeSelf()) << "the preview makes way";
        }
        EXPECT_EQ(TextOf(panel->gameObject(), "Frame/Lab_Caption"), "即将推出");
        Tap(panel, "Frame/Btn_Close");
        EXPECT_FALSE(Shown(panel));
        EXPECT_TRUE(Shown(menu));
        EXPECT_TRUE(menu->Mediator()->Skin->gameObject()->activeSelf());
        EXPECT_TRUE(menutest::GameStartSpy::modes.empty());
    }
}

TEST_F(ComingSoonPanelsTest, TheCaptionFollowsTheLanguage) {
    struct Case {
        Gulpan::LanguageType language;
        const char* caption;
    } cases[] = {{Gulpan::LanguageType::Chinese, "即将推出"},
                 {Gulpan::LanguageType::English, "Coming soon"},
                 {Gulpan::LanguageType::ChineseTraditional, "即將推出"}};
    for (const Case& c : cases) {
        TearDown();
        SetUp();
        // Set after SetUp, which goes back to Chinese, and before the menu is made, because the
        // hidden maps panel gets its caption along with it.
        Gulpan::MultiLanguageMgr::LType = c.language;
        UiMenuPanel* menu = OpenPlayedMenu();
        UiPanel* maps = OnLayer(PanelRoot::WinPanel(), "UiMapsPanel");
        ASSERT_TRUE(maps) << "made hidden with the menu";
        EXPECT_EQ(TextOf(maps->gameObject(), "Frame/Lab_Caption"), c.caption);
        EXPECT_TRUE(menu);
    }
}

TEST_F(ComingSoonPanelsTest, TheCapsuleDrawsResultModeEndsWhenItCloses) {
    UiMenuPanel* menu = OpenPlayedMenu();
    // This flag makes the next Show count as a return from a match, which opens the award panel in
    // result mode.
    Gulpan::CommonData::ResultBackToMain = true;
    menu->Show();
    auto* award = dynamic_cast<Gulpan::UiAwardPanel*>(OnLayer(PanelRoot::WinPanel(), "UiAwardPanel"));
    ASSERT_TRUE(Shown(award));
    EXPECT_TRUE(award->InResultMode());
    EXPECT_FALSE(Shown(menu));
    // No named button is used: a tap near the corner of the screen is enough to close the panel in
    // this mode.
    TapAt({30, 30});
    EXPECT_FALSE(Shown(award));
    EXPECT_FALSE(award->InResultMode());
    EXPECT_TRUE(Shown(menu));
}

TEST_F(ComingSoonPanelsTest, EveryMenuButtonCanBePressedWithoutHarm) {
    UiMenuPanel* menu = OpenPlayedMenu();
    const char* buttons[] = {
        "Obj_Anchor_RightUp/Btn_Setting",
        "Obj_Anchor_RightUp/Btn_MoreGame",
        "Btn_skinleft",
        "Btn_skinright",
        "Obj_Anchor_Bottom/Tr_awardAddTips/Btn_AwardAddTips",
        "Obj_Anchor_LeftUp/Btn_RandomName",
        "Tr_BtnsGrid/Btn_Skin",
        "Tr_BtnsGrid/Btn_Map",
        "Tr_BtnsGrid/Btn_Luckynd",
        "Obj_Anchor_Bottom/Obj_botBtn/Btn_Mode",
        "Obj_Anchor_Bottom/Obj_botBtn/Btn_onlineAward",
    };
    for (const char* button : buttons) {
        SCOPED_TRACE(button);
        // The button tapped before may have hidden the menu, and showing it can open further
        // panels, which the loop below hides.
        if (!Shown(menu)) menu->Show();
        // Whatever opened over the menu goes again.
        for (UiPanel* layer : {PanelRoot::WinPanel(), static_cast<UiPanel*>(menu)}) {
            for (auto& [name, panel] : layer->CachedPanels()) {
                // The menu is cached on the window layer as well, so it is left out here or it
                // would hide itself.
                if (panel != menu && name != "UiLoadingPanel") panel->Hide();
            }
        }
        // Checked again after the hiding, because Tap fails on a target that is not active.
        if (!Shown(menu)) menu->Show();
        Seconds(host::PlatformServices::kVideoSeconds + 1);  // let any video play out
        Tap(menu, button);
        Seconds(0.5f);
    }
    EXPECT_EQ(host::PlatformServices::LastPage(), "more");
    EXPECT_FALSE(Profile().UserName.empty()) << "the random name button named the player";
    const auto& names = Gulpan::ConfigMgr::Names;
    // The random name must come from the loaded name table, and the input field must show the same
    // name as the profile.
    EXPECT_NE(std::find(names.begin(), names.end(), Profile().UserName), names.end()) << "a robot's name";
    EXPECT_EQ(TextOf(menu->gameObject(), "Obj_Anchor_LeftUp/Input_Name/Text"), Profile().UserName);
    EXPECT_TRUE(menutest::GameStartSpy::modes.empty());
}

}  // namespace
