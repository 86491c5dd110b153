/*
 * Scrolls a view by finger, wheel, scrollbar and code, and checks where its content comes to rest.
 * Scripted touches are played frame by frame in a UiWorld, so the number of frames run decides
 * whether a finger is still down, just lifted or long gone. The normalized position links content,
 * scrollbar and listeners: vertically 1 is the top and 0 the bottom, horizontally 0 is the left
 * end.
 */
#include "host/ui/ScrollRect.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "host/ui/UiWorld.h"

using namespace host;
using uitest::UiWorld;

namespace {

// A 400 x 400 view over a 1200-tall list whose top starts at the view's top.
struct ListView {
    UiWorld ui;
    GameObject* view = ui.Picture("View", {0, 0, 400, 400});
    GameObject* contentObject = ui.Box("Content", {0, -800, 400, 1200}, view);
    RectTransform* content = RectTransform::Of(contentObject);
    ScrollRect* scroll = view->AddComponent<ScrollRect>();

    ListView() {
        scroll->content = content;
        scroll->horizontal = false;
    }
    // -800 shows the top and 0 the bottom, as 1200 - 400 leaves 800 to scroll. A normalized
    // position n gives -800 * n.
    float y() const { return content->anchoredPosition().y; }
};

// A carousel as screens build one: once slow, it glides to the nearest of its stops.
struct Carousel : ScrollRect {
    float stops[3] = {0, 0.5f, 1};
    void LateUpdate() override {
        ScrollRect::LateUpdate();
        // While the finger or inertia still moves the content, gliding would work against it.
        if (dragging() || glm::length(velocity()) >= 120) return;
        const float now = horizontalNormalizedPosition();
        float nearest = stops[0];
        for (float s : stops) {
            // Strictly nearer, so a tie keeps the earlier stop. At 0.375 the distances are 0.375,
            // 0.125 and 0.625, which picks 0.5.
            if (std::abs(s - now) < std::abs(nearest - now)) nearest = s;
        }
        // Covers a fixed share of the remaining distance in a frame. Capped at 1, the share cannot
        // overshoot the stop.
        SetHorizontalNormalizedPosition(now + (nearest - now) * std::min(1.0f, uitest::kFrame * 9));
    }
};

}  // namespace

TEST(ScrollRectTest, ADragScrollsAndInertiaCarriesTheListOnUntilItStops) {
    ListView list;
    list.ui.input.Play(DragScript({200, 50}, {200, 250}, 10));
    list.ui.Frames(11);  // down, ten moves; the finger is still on the glass
    // Distance from the start: the finger rises 200, so y goes from -800 to -600.
    const float dragged = list.y() - -800;
    EXPECT_NEAR(dragged, 200, 1) << "the content follows the finger one to one";
    list.ui.Frames(1);  // lifted
    const float atRelease = list.y();
    EXPECT_GT(list.scroll->velocity().y, 100) << "a flick leaves the list moving";
    list.ui.Frames(30);
    EXPECT_GT(list.y(), atRelease + 20) << "inertia carries it on";
    list.ui.Frames(600);
    // Exactly zero, not just small, so the list can't creep on.
    EXPECT_EQ(list.scroll->velocity(), Vector2(0, 0)) << "deceleration stops it";
    const float rest = list.y();
    list.ui.Frames(10);
    EXPECT_FLOAT_EQ(list.y(), rest);
    EXPECT_LE(list.y(), 0.0f + 0.5f) << "never past the list's bottom edge once at rest";
}

TEST(ScrollRectTest, WithoutInertiaTheListStopsWhereTheFingerLeftIt) {
    ListView list;
    list.scroll->inertia = false;
    list.ui.Drag({200, 50}, {200, 250}, 10);
    list.ui.Frames(30);
    EXPECT_NEAR(list.y(), -600, 1);
}

TEST(ScrollRectTest, ElasticityPullsContentDraggedPastItsEdgeBack) {
    ListView list;
    list.ui.input.Play(DragScript({200, 300}, {200, 100}, 10));  // down: past the top edge
    list.ui.Frames(11);
    // y falls below -800 when the content is pulled down, so this is the gap opened at the top as
    // a positive number.
    const float over = -800 - list.y();
    EXPECT_GT(over, 20);
    EXPECT_LT(over, 150) << "past the edge the content gives way less than the finger moved (200)";
    // The finger lifts in the first of these frames; the rest let the spring finish.
    list.ui.Frames(120);
    EXPECT_NEAR(list.y(), -800, 0.5f) << "let go, it springs back to the edge";
    EXPECT_EQ(list.scroll->velocity(), Vector2(0, 0));
}

TEST(ScrollRectTest, AClampedViewNeverShowsPastItsEdges) {
    ListView list;
    list.scroll->movementType = MovementType::Clamped;
    list.ui.input.Play(DragScript({200, 300}, {200, 100}, 10));
    list.ui.Frames(11);
    EXPECT_NEAR(list.y(), -800, 0.01f);
    // Plays the lift out before the next gesture starts.
    list.ui.Frames(5);
    list.ui.Drag({200, 50}, {200, 1250}, 10);  // far beyond the other edge
    list.ui.Frames(60);
    EXPECT_NEAR(list.y(), 0, 0.01f);
}

TEST(ScrollRectTest, TheNormalizedPositionPlacesTheContentAndDrivesTheScrollbar) {
    ListView list;
    GameObject* barObject = list.ui.Picture("Bar", {400, 0, 20, 400});
    GameObject* handle = list.ui.Box("Handle", {0, 0, 0, 0}, barObject);
    auto* bar = barObject->AddComponent<Scrollbar>();
    bar->handleRect = RectTransform::Of(handle);
    bar->direction = SliderDirection::BottomToTop;
    list.scroll->verticalScrollbar = bar;
    list.ui.Frames(1);
    EXPECT_NEAR(list.scroll->verticalNormalizedPosition(), 1, 1e-4) << "at the top";
    list.scroll->SetVerticalNormalizedPosition(0.5f);
    EXPECT_NEAR(list.y(), -400, 0.01f);
    list.scroll->SetVerticalNormalizedPosition(0);
    EXPECT_NEAR(list.y(), 0, 0.01f);
    // The content has moved within the call; the bar is read after a frame.
    list.ui.Frames(1);
    EXPECT_NEAR(bar->value(), 0, 1e-4);
    // The bar's size is the visible share of the content, a third.
    EXPECT_NEAR(bar->size(), 400.0f / 1200.0f, 1e-4);
    list.scroll->SetVerticalNormalizedPosition(NAN);
    EXPECT_NEAR(list.y(), 0, 0.01f) << "NaN leaves it where it was";
}

TEST(ScrollRectTest, MovingTheScrollbarScrollsTheList) {
    UiWorld ui;
    GameObject* barObject = ui.Picture("Bar", {400, 0, 20, 400});
    GameObject* handle = ui.Box("Handle", {0, 0, 0, 0}, barObject);
    auto* bar = barObject->AddComponent<Scrollbar>();
    bar->handleRect = RectTransform::Of(handle);
    bar->direction = SliderDirection::BottomToTop;
    GameObject* view = ui.Box("View", {0, 0, 400, 400});
    GameObject* content = ui.Box("Content", {0, -800, 400, 1200}, view);
    // Fields first, then the scroll view wakes with them.
    view->SetActive(false);
    auto* scroll = view->AddComponent<ScrollRect>();
    scroll->content = RectTransform::Of(content);
    scroll->horizontal = false;
    scroll->verticalScrollbar = bar;
    view->SetActive(true);
    ui.Frames(1);
    bar->SetValue(0.25f);
    // No frame runs in between: setting the bar moves the content within the call, to -800 * 0.25
    // = -200.
    EXPECT_NEAR(scroll->verticalNormalizedPosition(), 0.25f, 1e-4);
    EXPECT_NEAR(RectTransform::Of(content)->anchoredPosition().y, -200, 0.01f);
}

TEST(ScrollRectTest, ListenersHearTheNewPosition) {
    ListView list;
    int calls = 0;
    // Outside 0 to 1, so a listener that was not called cannot pass for one that heard a position.
    Vector2 last{-1, -1};
    list.scroll->onValueChanged.AddListener([&](Vector2 p) {
        ++calls;
        last = p;
    });
    list.ui.Frames(1);
    // Settling in during the first frame is not announced as a change.
    EXPECT_EQ(calls, 0);
    list.scroll->SetVerticalNormalizedPosition(0.5f);
    list.ui.Frames(1);
    EXPECT_EQ(calls, 1);
    EXPECT_NEAR(last.y, 0.5f, 1e-4);
}

TEST(ScrollRectTest, ADerivedViewSnapsToItsStopsAfterADrag) {
    UiWorld ui;
    GameObject* view = ui.Picture("ScrollView", {0, 0, 400, 200});
    GameObject* content = ui.Box("Content", {0, 0, 1200, 200}, view);
    view->SetActive(false);
    auto* carousel = view->AddComponent<Carousel>();
    carousel->content = RectTransform::Of(content);
    carousel->vertical = false;
    view->SetActive(true);
    ui.Frames(1);
    EXPECT_NEAR(carousel->horizontalNormalizedPosition(), 0, 1e-4);
    ui.Drag({350, 100}, {50, 100}, 30);  // slowly, 300 of the 800 free pixels
    // 300 of 800 is 0.375, still short of the middle stop; the glide does the rest once the speed
    // is below 120.
    EXPECT_LT(carousel->horizontalNormalizedPosition(), 0.5f);
    ui.Frames(180);
    EXPECT_NEAR(carousel->horizontalNormalizedPosition(), 0.5f, 0.01f) << "0.375 is nearer 0.5 than 0";
}

TEST(ScrollRectTest, TheMouseWheelOverAListScrollsItANotchAtATimeAndStopsAtItsEnds) {
    struct Case {
        const char* what;
        std::vector<Vector2> notches;  // wheel events of one frame
        Vector2 mouse;
        float y;  // the content's position after the frame (-800 shows the top)
    } cases[] = {
        {"one notch towards the user shows what is below", {{0, -1}}, {200, 200}, -760},
        {"a frame's notches add up", {{0, -1}, {0, -2}}, {200, 200}, -680},
        {"away from the user at the top: it stays", {{0, 1}}, {200, 200}, -800},
        {"a huge turn stops at the bottom", {{0, -1e9f}}, {200, 200}, 0},
        {"a broken value is dropped", {{0, NAN}}, {200, 200}, -800},
        {"outside the list nothing moves", {{0, -1}}, {600, 600}, -800},
    };
    for (const Case& c : cases) {
        ListView list;
        // Elastic lets a finger pull past the edge, so this shows that the wheel stops at the ends
        // even then.
        list.scroll->movementType = MovementType::Elastic;
        list.ui.Frames(1);
        // A wheel event carries no position; where the mouse is decides what it turns.
        list.ui.input.MouseMove(c.mouse);
        // One notch moves the content by 40 here: -1 and -2 in one frame make 120, from -800 to
        // -680.
        for (Vector2 n : c.notches) list.ui.input.MouseWheel(n);
        list.ui.Frames(1);
        EXPECT_FLOAT_EQ(list.y(), c.y) << c.what;
        list.ui.Frames(30);
        EXPECT_FLOAT_EQ(list.y(), c.y) << c.what << ": no spring back, no glide";
    }
}

TEST(ScrollRectTest, TheWheelTurnsASidewaysViewSidewaysAndReachesItsScrollbar) {
    UiWorld ui;
    GameObject* view = ui.Picture("View", {0, 0, 400, 200});
    RectTransform* content = RectTransform::Of(ui.Box("Content", {0, 0, 1200, 200}, view));
    auto* scroll = view->AddComponent<ScrollRect>();
    scroll->content = content;
    scroll->vertical = false;
    scroll->scrollSensitivity = 100;
    ui.Frames(1);
    ui.input.MouseMove({100, 100});
    ui.input.MouseWheel({0, -2});
    ui.Frames(1);
    // With vertical off, the up-down wheel drives x: -2 * 100 = -200, a quarter of the 800 free
    // pixels.
    EXPECT_FLOAT_EQ(content->anchoredPosition().x, -200) << "towards the user: what lies to the right";
    EXPECT_NEAR(scroll->horizontalNormalizedPosition(), 0.25f, 1e-5f);
    ui.input.MouseWheel({-1, 0});  // a sideways wheel to the left moves it back
    ui.Frames(1);
    EXPECT_FLOAT_EQ(content->anchoredPosition().x, -100);
}
