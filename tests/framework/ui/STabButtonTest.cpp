// Tab buttons: a tap highlights the tab and returns the others of its group to normal only.
#include "framework/ui/STabButton.h"

#include <gtest/gtest.h>

#include "host/ui/Image.h"
#include "host/ui/UiWorld.h"

using namespace NembraEngine;
using host::GameObject;

namespace {

struct STabButtonTest : ::testing::Test {
    uitest::UiWorld ui;
    // The group list is static and would carry this test's tabs into the next one. The destructor
    // body runs before ui is destroyed, so the list is emptied while the tabs still exist.
    ~STabButtonTest() override { STabButtonGroup::Clear(); }

    // Tabs are 100 wide, so those placed at x = 0, 100, 200 and 300 lie side by side, and a tap at
    // x + 50 hits the middle of exactly one.
    STabButton* Tab(const char* name, float x, int group) {
        GameObject* o = ui.Picture(name, {x, 0, 100, 100});
        o->GetComponent<host::Image>()->sprite = "UI/tab_normal";
        auto* button = o->AddComponent<host::Button>();
        button->spriteState.highlightedSprite = "UI/tab_high";
        o->SetActive(false);  // content fields first, then creation
        auto* tab = o->AddComponent<STabButton>();
        tab->GroupId = group;
        o->SetActive(true);
        return tab;
    }
    static const std::string& Sprite(STabButton* t) {
        return t->gameObject()->GetComponent<host::Image>()->sprite;
    }
};

}  // namespace

TEST_F(STabButtonTest, ATapHighlightsItsTabAndResetsOnlyItsOwnGroup) {
    STabButton* a0 = Tab("A0", 0, 0);
    STabButton* b0 = Tab("B0", 100, 0);
    STabButton* a1 = Tab("A1", 200, 1);
    STabButton* b1 = Tab("B1", 300, 1);
    EXPECT_EQ(a0->NormalSprite, "UI/tab_normal");
    EXPECT_EQ(a0->HighSprite, "UI/tab_high");
    EXPECT_EQ(a0->Btn->transition, host::Transition::SpriteSwap);
    // Tabs of both groups share one list; GroupId alone decides which of them a tap resets.
    EXPECT_EQ(STabButtonGroup::_tabButtonBuffer.size(), 4u);

    ui.Tap({50, 50});  // A0
    EXPECT_EQ(Sprite(a0), "UI/tab_high");
    ui.Tap({250, 50});  // A1: group 1 only
    EXPECT_EQ(Sprite(a1), "UI/tab_high");
    EXPECT_EQ(Sprite(a0), "UI/tab_high");
    // Group 0 is A0 and B0, so A0 returns to normal here, while A1 keeps the highlight from its
    // own tap. B1 was never tapped and stays normal throughout.
    ui.Tap({150, 50});  // B0 resets A0
    EXPECT_EQ(Sprite(b0), "UI/tab_high");
    EXPECT_EQ(Sprite(a0), "UI/tab_normal");
    EXPECT_EQ(Sprite(a1), "UI/tab_high");
    EXPECT_EQ(Sprite(b1), "UI/tab_normal");
}

TEST_F(STabButtonTest, TheGroupListsEachTabOnceAndSkipsDestroyedOnes) {
    STabButton* a = Tab("A", 0, 0);
    STabButton* b = Tab("B", 100, 0);
    // The tab entered the list when it was created, so adding it again must change nothing, and a
    // null tab must not take a place either. The size stays at 2.
    STabButtonGroup::AddTabButton(a);
    STabButtonGroup::AddTabButton(nullptr);
    EXPECT_EQ(STabButtonGroup::_tabButtonBuffer.size(), 2u);
    host::DestroyImmediate(a->gameObject());
    // The first tab is destroyed but was never removed by the test, so the reset has to cope with
    // whatever the list still holds of it and go on to the second.
    STabButtonGroup::SetGroupToNormal(0);  // must not touch the destroyed tab
    EXPECT_EQ(Sprite(b), "UI/tab_normal");
    STabButtonGroup::Clear();
    EXPECT_TRUE(STabButtonGroup::_tabButtonBuffer.empty());
}
