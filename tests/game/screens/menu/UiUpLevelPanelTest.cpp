// The level-up pop-up and the rank badge it shares with the menu and the settlement: tiers and
// stars per level, the pop-up's text and badge, its turning light, its timed hide and its
// buttons giving the menu its groups back.
#include "game/screens/menu/UiUpLevelPanel.h"

#include <gtest/gtest.h>

#include <cmath>

#include "game/screens/menu/MenuTestSupport.h"

using Gulpan::UiMenuMediator;
using Gulpan::UiUpLevelPanel;
using NembraEngine::PanelRoot;

namespace {

class UiUpLevelPanelTest : public menutest::MenuTest {
  protected:
    // Finds the panel while it is hidden too, which lets tests fetch it before anything has shown
    // it. Null if the layer has no such panel.
    UiUpLevelPanel* PopUp() {
        return dynamic_cast<UiUpLevelPanel*>(OnLayer(PanelRoot::WinPanel(), "UiUpLevelPanel"));
    }
    // Which tier is shown and how many of its children.
    static std::pair<std::string, int> Lit(host::Transform* badge) {
        // Names of all active tiers are joined, so two tiers lit at once would read as "12" and
        // fail the comparison, and none lit gives an empty string.
        std::string tier;
        int stars = 0;
        for (int i = 0; i < badge->childCount(); ++i) {
            host::Transform* t = badge->GetChild(i);
            if (!t->gameObject()->activeSelf()) continue;
            tier += t->gameObject()->name();
            // Each active star adds 1. activeSelf ignores the parents, so the badge can be read
            // even inside a hidden panel.
            for (int s = 0; s < t->childCount(); ++s) stars += t->GetChild(s)->gameObject()->activeSelf();
        }
        return {tier, stars};
    }
};

TEST_F(UiUpLevelPanelTest, TheBadgeShowsTheTierOfTheLevelWithItsStars) {
    // A holder with tiers "1" to "6", five stars each, all shown to begin with.
    host::GameObject* holder = host::GameObject::Create("Badge");
    for (int tier = 1; tier <= 5; ++tier) {
        host::GameObject* t = host::GameObject::Create(std::to_string(tier), holder->transform());
        for (int s = 0; s < 5; ++s) host::GameObject::Create("Star", t->transform());
    }
    // The cases sit on the edges of the tiers, which begin at levels 1, 4, 7, 12 and 17. The stars
    // count from the start of the tier: level 11 is the fifth level of tier 3, so five stars, and
    // level 12 starts tier 4 with one. Level 22 lies past the last tier and lights nothing.
    struct Case {
        int level;
        const char* tier;
        int stars;
    } cases[] = {{1, "1", 1},  {3, "1", 3},  {4, "2", 1},  {6, "2", 3},  {7, "3", 1},
                 {11, "3", 5}, {12, "4", 1}, {17, "5", 1}, {21, "5", 5}, {22, "", 0}};
    for (const Case& c : cases) {
        // One holder serves all cases, so each call must also switch off what the previous level
        // lit.
        UiMenuMediator::SetDuanweiAndXing(holder->transform(), c.level);
        EXPECT_EQ(Lit(holder->transform()), std::make_pair(std::string(c.tier), c.stars))
            << "level " << c.level;
    }
    UiMenuMediator::SetDuanweiAndXing(nullptr, 3);  // no holder: nothing to draw
    // The holder was created by the test outside any panel, so the test removes it itself.
    host::DestroyImmediate(holder);
}

TEST_F(UiUpLevelPanelTest, ThePopUpNamesTheNewLevelAndDrawsItsBadgeInFrontOfItsLayer) {
    // The pop-up is made along with the menu, so the menu must be opened before PopUp can find it.
    OpenMenu();
    UiUpLevelPanel* up = PopUp();
    ASSERT_TRUE(up) << "made hidden with the menu";
    EXPECT_FALSE(Shown(up));
    // Taken after the menu has opened, so that only the pop-up's own banner hiding is counted.
    const int banners = host::PlatformServices::BannerHiddenCount();
    up->UpdateUpLevelInfo(8);
    EXPECT_TRUE(Shown(up));
    EXPECT_EQ(host::PlatformServices::BannerHiddenCount(), banners + 1);
    host::Transform* layer = up->transform()->parent();
    // The last child of a layer is drawn over its siblings.
    EXPECT_EQ(layer->GetChild(layer->childCount() - 1), up->transform());
    EXPECT_EQ(up->LabNextLevel->text, "深井二星");
    EXPECT_EQ(Lit(up->Obj_Bedge2->transform()), std::make_pair(std::string("3"), 2));

    // The badge function alone would go blank at level 22, so the pop-up must leave the badge
    // untouched for such a level.
    up->UpdateUpLevelInfo(22);  // above the table: the last name and badge stay
    EXPECT_EQ(up->LabNextLevel->text, "深井二星");
    EXPECT_EQ(Lit(up->Obj_Bedge2->transform()), std::make_pair(std::string("3"), 2));
}

TEST_F(UiUpLevelPanelTest, TheLightTurnsClockwiseAtNinetyDegreesASecond) {
    OpenMenu();
    UiUpLevelPanel* up = PopUp();
    up->UpdateUpLevelInfo(2);
    host::Transform* light = up->Obj_effect->transform();
    const float before = light->localEulerAngles().z;
    Seconds(0.5f);
    float turned = before - light->localEulerAngles().z;
    // Clockwise means z falls, so before minus after is positive unless the angle wrapped past
    // zero. From 10 to 325 degrees gives -315, and adding 360 makes it 45 again.
    turned = std::fmod(turned + 360.0f, 360.0f);
    // Half a second at 90 degrees a second is 45; the tolerance covers the stepping of the clock.
    EXPECT_NEAR(turned, 45.0f, 1.0f);
}

TEST_F(UiUpLevelPanelTest, ShowLevelUpPopsTheContentAndHidesThePanelAfterwards) {
    OpenMenu();
    UiUpLevelPanel* up = PopUp();
    up->UpdateUpLevelInfo(2);
    up->ShowLevelUp();
    // The hide is due after 0.15 + 3 = 3.15 s, so the checks at 3.1 s and 3.4 s lie on either side
    // of it.
    Seconds(3.1f);
    EXPECT_TRUE(Shown(up)) << "0.15 s out, 3 s held";
    Seconds(0.3f);
    EXPECT_FALSE(Shown(up));
}

TEST_F(UiUpLevelPanelTest, BothButtonsHideThePopUpAndGiveTheMenuItsGroupsBack) {
    for (const char* button : {"Tr_content/Btn_X", "Btn_Bg"}) {
        SCOPED_TRACE(button);
        TearDown();
        SetUp();
        Profile().PlayGameCount = 1;
        // Set before the menu opens: the menu then raises the pop-up by itself, with no call to
        // UpdateUpLevelInfo here.
        Profile().CurExp = 40;  // one level
        Gulpan::UiMenuPanel* menu = OpenMenu();
        UiUpLevelPanel* up = PopUp();
        ASSERT_TRUE(Shown(up));
        // The menu's groups are away while the pop-up is up, so finding them active later proves
        // that the button restored them.
        EXPECT_FALSE(Shown(menu->Obj_Anchor_Bottom.Get()));
        // Compared as a string, since comparing the two character pointers would not compare their
        // text. The background is tapped at a screen point clear of the content.
        if (std::string(button) == "Btn_Bg")
            TapAt({30, 30});
        else
            Tap(up, button);
        EXPECT_FALSE(Shown(up));
        // activeInHierarchy also needs every parent to be active, so a group inside a hidden menu
        // would not pass.
        for (host::GameObject* group :
             {menu->Obj_Anchor_LeftUp.Get(), menu->ObjAnchorRightUp.Get(), menu->Obj_Anchor_Bottom.Get()})
            EXPECT_TRUE(group->activeInHierarchy()) << group->name();
    }
}

}  // namespace
