// The switch button: it finds its state children by name and flips on each tap.
#include "framework/ui/SButtonOnOrOff.h"

#include <gtest/gtest.h>

#include "host/ui/UiWorld.h"

using namespace NembraEngine;
using host::GameObject;

TEST(SButtonOnOrOffTest, FindsOnAndOffChildrenAndATapFlipsIt) {
    uitest::UiWorld ui;
    GameObject* o = ui.Picture("Btn_Music", {100, 100, 100, 100});
    GameObject* on = ui.Box("On", {0, 0, 10, 10}, o);
    GameObject* off = ui.Box("Off", {0, 0, 10, 10}, o);
    auto* sw = o->AddComponent<SButtonOnOrOff>();
    // The object had no button of its own, so the component must have added one.
    ASSERT_TRUE(sw->Btn);
    EXPECT_EQ(sw->Btn->transition, host::Transition::None);
    EXPECT_EQ(sw->OnObj.Get(), on);
    EXPECT_EQ(sw->OffObj.Get(), off);
    EXPECT_TRUE(on->activeSelf());
    EXPECT_FALSE(off->activeSelf());

    // The picture covers 100 to 200 on both axes, so this point is its middle.
    ui.Tap({150, 150});
    EXPECT_FALSE(sw->On);
    EXPECT_FALSE(on->activeSelf());
    EXPECT_TRUE(off->activeSelf());
    ui.Tap({150, 150});
    EXPECT_TRUE(sw->On);
    EXPECT_TRUE(on->activeSelf());
    EXPECT_FALSE(off->activeSelf());
}

TEST(SButtonOnOrOffTest, PrefersUpperCaseNamesAndTakesAnExistingButton) {
    uitest::UiWorld ui;
    GameObject* o = ui.Picture("Btn_Sound", {100, 100, 100, 100});
    // Added before the switch, so that the switch has a button to find. The count of one below
    // proves that it did not add a second.
    auto* button = o->AddComponent<host::Button>();
    // "on" is created before "ON", so picking the upper-case child cannot be a matter of child
    // order. For "off" there is no upper-case rival, and the lower-case name is taken.
    GameObject* lower = ui.Box("on", {0, 0, 10, 10}, o);
    GameObject* upper = ui.Box("ON", {0, 0, 10, 10}, o);
    GameObject* off = ui.Box("off", {0, 0, 10, 10}, o);
    auto* sw = o->AddComponent<SButtonOnOrOff>();
    EXPECT_EQ(sw->Btn.Get(), button);
    EXPECT_EQ(o->GetComponents<host::Button>().size(), 1u);
    EXPECT_EQ(sw->OnObj.Get(), upper);
    EXPECT_EQ(sw->OffObj.Get(), off);
    EXPECT_TRUE(lower->activeSelf());  // not its state child: left alone
}

TEST(SButtonOnOrOffTest, StartsOffWhenContentSaysSoAndCopesWithoutChildren) {
    uitest::UiWorld ui;
    GameObject* o = ui.Picture("Btn_Off", {0, 0, 10, 10});
    // On an active object the switch would set itself up inside AddComponent, before On could be
    // changed. Inactive, it waits until SetActive(true) and then reads false.
    o->SetActive(false);
    GameObject* on = ui.Box("On", {0, 0, 10, 10}, o);
    GameObject* off = ui.Box("Off", {0, 0, 10, 10}, o);
    auto* sw = o->AddComponent<SButtonOnOrOff>();
    sw->On = false;
    o->SetActive(true);  // created now, with the content's value
    EXPECT_FALSE(on->activeSelf());
    EXPECT_TRUE(off->activeSelf());

    GameObject* bare = ui.Picture("Btn_Bare", {0, 0, 10, 10});
    auto* lone = bare->AddComponent<SButtonOnOrOff>();
    // The handler is called directly. With no state children to show or hide, the state itself
    // must still flip from true to false.
    lone->BtnClick();
    EXPECT_FALSE(lone->On);
}
