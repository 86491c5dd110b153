// The game's pass-through part: the first object behind it hears the tap, and drags that
// start on it stop there.
#include "game/screens/SUiPassEvent.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "host/ui/Selectable.h"
#include "host/ui/UiWorld.h"

using host::GameObject;

namespace {
struct DragLog : host::Component, host::IDragHandler {
    int drags = 0;
    void OnDrag(host::PointerEventData&) override { ++drags; }
};
}  // namespace

TEST(GameSUiPassEventTest, OnlyTheFirstButtonUnderItHearsTheClick) {
    uitest::UiWorld ui;
    int first = 0, second = 0;
    ui.Picture("Back", {0, 0, 400, 400})->AddComponent<host::Button>()->onClick.AddListener([&] {
        ++second;
    });
    ui.Picture("Front", {0, 0, 400, 400})->AddComponent<host::Button>()->onClick.AddListener([&] {
        ++first;
    });
    ui.Picture("Strip", {0, 0, 720, 600})->AddComponent<::SUiPassEvent>();
    ui.Tap({100, 100});
    EXPECT_EQ(first, 1);  // pressed once by the tap
    EXPECT_EQ(second, 0);
}

TEST(GameSUiPassEventTest, ADragThatStartsOnItStopsThere) {
    uitest::UiWorld ui;
    GameObject* panel = ui.Box("Panel", {0, 0, 720, 1280});
    auto* parent = panel->AddComponent<DragLog>();
    ui.Picture("Strip", {0, 0, 720, 600}, panel)->AddComponent<::SUiPassEvent>();
    ui.Drag({100, 100}, {300, 100}, 10);
    EXPECT_EQ(parent->drags, 0);
}
