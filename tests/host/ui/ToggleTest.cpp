/*
 * Checks toggles, alone and in a group, through scripted taps and direct calls. Tabs builds three
 * toggles in one group, records every change their listeners hear and runs one frame so the group
 * can settle. The tests then change a toggle and compare states() with what should be on, and
 * heard with the changes that should have been announced, in order.
 */
#include "host/ui/Toggle.h"

#include <gtest/gtest.h>

#include <vector>

#include "host/ui/UiWorld.h"

using namespace host;
using uitest::UiWorld;

namespace {

// Three tabs side by side in one group, each with a check mark.
struct Tabs {
    // Has to stay the first member: the ones below are initialised after it and build their
    // objects in its canvas.
    UiWorld ui;
    GameObject* groupObject = ui.Box("Tabs", {0, 0, 300, 100});
    ToggleGroup* group = groupObject->AddComponent<ToggleGroup>();
    std::vector<Toggle*> toggles;
    // One list for each toggle, holding the values its listener was given in the order they came.
    std::vector<std::vector<bool>> heard{3};

    explicit Tabs(bool allowSwitchOff = false) {
        group->allowSwitchOff = allowSwitchOff;
        for (int i = 0; i < 3; ++i) {
            GameObject* tab = ui.Picture("Tab", {static_cast<float>(i) * 100, 0, 100, 100}, groupObject);
            GameObject* mark = ui.Picture("Mark", {20, 20, 60, 60}, tab);
            auto* t = tab->AddComponent<Toggle>();
            t->graphic = mark->GetComponent<Image>();
            // Switched off before it joins, so the group finds none on when it starts.
            t->SetIsOnWithoutNotify(false);
            t->SetGroup(group);
            // The listener keeps this pointer, so a Tabs must stay where it was built.
            t->onValueChanged.AddListener(
                [this, i](bool on) { heard[static_cast<size_t>(i)].push_back(on); });
            toggles.push_back(t);
        }
        ui.Frames(1);  // the group settles at its start: one on unless all may be off
    }
    std::vector<bool> states() const {
        std::vector<bool> out;
        for (Toggle* t : toggles) out.push_back(t->isOn());
        return out;
    }
    // Tab 2 is tapped at (250, 50). The check mark covers that point too, so while it is shown the
    // tap has to reach the toggle from its child.
    void TapTab(int i) { ui.Tap({static_cast<float>(i) * 100 + 50, 50}); }
};

}  // namespace

TEST(ToggleTest, AToggleGroupKeepsExactlyOneOn) {
    Tabs tabs;
    EXPECT_EQ(tabs.states(), (std::vector<bool>{true, false, false}))
        << "none on: the group turns the first on";
    tabs.TapTab(2);
    EXPECT_EQ(tabs.states(), (std::vector<bool>{false, false, true}));
    tabs.TapTab(2);
    EXPECT_EQ(tabs.states(), (std::vector<bool>{false, false, true})) << "the one on stays on";
    // The rule holds for code as well as for taps: the last one on cannot be set off.
    tabs.toggles[2]->SetIsOn(false);
    EXPECT_TRUE(tabs.toggles[2]->isOn());
    tabs.TapTab(1);
    EXPECT_EQ(tabs.states(), (std::vector<bool>{false, true, false}));
    // On by the first tap, off when tab 1 took over. The second tap and the refused SetIsOn(false)
    // announced nothing.
    EXPECT_EQ(tabs.heard[2], (std::vector<bool>{true, false}));
    EXPECT_EQ(tabs.heard[1], (std::vector<bool>{true}));
    EXPECT_EQ(tabs.heard[0], (std::vector<bool>{true, false}));
    // The check marks show the state.
    for (Toggle* t : tabs.toggles) EXPECT_EQ(t->graphic->enabled(), t->isOn());
}

TEST(ToggleTest, AGroupThatAllowsSwitchingOffLetsTheLastOneGo) {
    Tabs tabs(true);
    EXPECT_EQ(tabs.states(), (std::vector<bool>{false, false, false}));
    tabs.TapTab(0);
    EXPECT_EQ(tabs.states(), (std::vector<bool>{true, false, false}));
    tabs.TapTab(0);
    EXPECT_EQ(tabs.states(), (std::vector<bool>{false, false, false}));
    EXPECT_FALSE(tabs.group->AnyTogglesOn());
    tabs.TapTab(1);
    EXPECT_EQ(tabs.group->ActiveToggles(), (std::vector<Toggle*>{tabs.toggles[1]}));
}

TEST(ToggleTest, ATogglePutOutOfItsGroupFlipsAlone) {
    Tabs tabs;
    tabs.toggles[0]->SetGroup(nullptr);
    tabs.TapTab(1);
    EXPECT_EQ(tabs.states(), (std::vector<bool>{true, true, false})) << "the first is no longer in the group";
    tabs.TapTab(0);
    EXPECT_FALSE(tabs.toggles[0]->isOn());
}

TEST(ToggleTest, SettingWithoutNotifyChangesTheStateSilently) {
    Tabs tabs;
    // Silent on both sides: the group turns toggle 0 off in return, and that is not announced
    // either.
    tabs.toggles[1]->SetIsOnWithoutNotify(true);
    EXPECT_EQ(tabs.states(), (std::vector<bool>{false, true, false}));
    EXPECT_TRUE(tabs.heard[1].empty());
    EXPECT_EQ(tabs.heard[0], (std::vector<bool>{true})) << "only the group's own start was heard";
}

TEST(ToggleTest, AListenerMayDestroyTheGroupsTogglesMidChange) {
    Tabs tabs;
    GameObject* tabsObject = tabs.groupObject;
    // The group turned toggle 0 on at its start, so tapping tab 1 turns it off, and this destroys
    // the group and its three toggles while the change is still running. The pointers in
    // tabs.toggles are dead from then on.
    tabs.toggles[0]->onValueChanged.AddListener([tabsObject](bool on) {
        if (!on) DestroyImmediate(tabsObject);
    });
    tabs.TapTab(1);  // turns the first off: its listener takes the whole group down
    EXPECT_EQ(GameObject::Find("Tabs"), nullptr);
    // Later frames must get by without the destroyed toggles.
    tabs.ui.Frames(2);
}
