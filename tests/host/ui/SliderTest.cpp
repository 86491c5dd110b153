/*
 * Drags, taps and sets sliders and a scrollbar, then checks the value and where the fill and
 * handle are anchored. SliderWorld makes a 200-pixel track for the range 0 to 10, so 20 pixels are
 * one unit, and records the values its listener hears. A press on the slider's track jumps to that
 * point, while a press on the handle keeps the handle's distance to the finger.
 */
#include "host/ui/Slider.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "host/ui/UiWorld.h"

using namespace host;
using uitest::UiWorld;

namespace {

// A 200-wide slider at (100, 100): a track, a fill in it and a handle in a handle area.
struct SliderWorld {
    UiWorld ui;
    GameObject* root = ui.Picture("Slider", {100, 100, 200, 40});
    GameObject* fillArea = ui.Box("FillArea", {0, 0, 200, 40}, root);
    GameObject* fill = ui.Picture("Fill", {0, 0, 0, 0}, fillArea);
    GameObject* handleArea = ui.Box("HandleArea", {0, 0, 200, 40}, root);
    GameObject* handle = ui.Picture("Handle", {-10, 0, 20, 0}, handleArea);
    Slider* slider = nullptr;
    std::vector<float> heard;

    explicit SliderWorld(SliderDirection direction = SliderDirection::LeftToRight) {
        // Off while the parts, direction and range are set, so the slider wakes complete.
        root->SetActive(false);
        slider = root->AddComponent<Slider>();
        slider->fillRect = RectTransform::Of(fill);
        slider->handleRect = RectTransform::Of(handle);
        slider->direction = direction;
        slider->SetMaxValue(10);
        root->SetActive(true);
        slider->onValueChanged.AddListener([this](float v) { heard.push_back(v); });
    }
};

}  // namespace

TEST(SliderTest, ASliderFollowsADragAlongItsTrack) {
    SliderWorld w;
    // At value 0 the handle covers x 90 to 110, so 120 is on the track: (120 - 100) / 20 = 1.
    w.ui.input.Play(DragScript({120, 120}, {250, 120}, 10));
    w.ui.Frames(1);
    EXPECT_NEAR(w.slider->value(), 1, 1e-4) << "a press on the track jumps to it";
    w.ui.Frames(11);
    EXPECT_NEAR(w.slider->value(), 7.5f, 1e-4);
    EXPECT_NEAR(w.slider->normalizedValue(), 0.75f, 1e-5);
    EXPECT_GT(w.heard.size(), 5u);
    EXPECT_NEAR(w.heard.back(), 7.5f, 1e-4);
    // The fill reaches the value and the handle sits on it.
    EXPECT_FLOAT_EQ(RectTransform::Of(w.fill)->anchorMax().x, 0.75f);
    EXPECT_FLOAT_EQ(RectTransform::Of(w.handle)->anchorMin().x, 0.75f);
    EXPECT_FLOAT_EQ(RectTransform::Of(w.handle)->anchorMax().x, 0.75f);

    w.ui.Drag({250, 120}, {900, 120}, 5);  // far past the end
    EXPECT_FLOAT_EQ(w.slider->value(), 10);
}

TEST(SliderTest, GrabbedByItsHandleTheValueDoesNotJump) {
    SliderWorld w;
    w.slider->SetValue(5);
    // The handle's centre is at x 200; press 6 pixels right of it and move 20 right.
    w.ui.input.Play(DragScript({206, 120}, {226, 120}, 4));
    w.ui.Frames(1);
    EXPECT_FLOAT_EQ(w.slider->value(), 5);
    w.ui.Frames(5);
    // 20 pixels are one unit, so 5 becomes 6. Without the kept offset of 6 pixels it would be 6.3.
    EXPECT_NEAR(w.slider->value(), 6, 1e-4);
}

TEST(SliderTest, AReversedSliderRunsFromTheRight) {
    SliderWorld w(SliderDirection::RightToLeft);
    w.ui.Drag({250, 120}, {150, 120}, 5);
    // Measured from the right end at 300: 150 of 200 pixels is 0.75. The fill then covers the
    // right three quarters, from 0.25 to 1.
    EXPECT_NEAR(w.slider->value(), 7.5f, 1e-4);
    EXPECT_FLOAT_EQ(RectTransform::Of(w.fill)->anchorMin().x, 0.25f);
    EXPECT_FLOAT_EQ(RectTransform::Of(w.fill)->anchorMax().x, 1);
}

TEST(SliderTest, ValuesAreKeptInRangeAndWholeWhereAsked) {
    SliderWorld w;
    struct Case {
        float in, out;
    } cases[] = {{3.3f, 3.3f}, {-4, 0}, {40, 10}, {NAN, 0}, {INFINITY, 10}};
    // One slider takes the cases in turn. NaN follows 10 and gives 0, so it goes to the minimum
    // rather than keeping the old value.
    for (auto c : cases) {
        w.slider->SetValue(c.in);
        EXPECT_FLOAT_EQ(w.slider->value(), c.out) << c.in;
    }
    w.slider->SetValue(3.3f);
    w.slider->SetWholeNumbers(true);
    EXPECT_FLOAT_EQ(w.slider->value(), 3);
    w.slider->SetMinValue(5);
    EXPECT_FLOAT_EQ(w.slider->value(), 5) << "a new minimum pulls the value up";
    w.slider->SetMaxValue(2);
    EXPECT_FLOAT_EQ(w.slider->maxValue(), 5) << "the maximum never goes below the minimum";
    // The range is now 5 to 5, where a plain division would be 0 / 0; the position reads 0.
    EXPECT_FLOAT_EQ(w.slider->normalizedValue(), 0);
}

TEST(SliderTest, AScrollbarHandleDragsItsValueAndStepsWhereAsked) {
    UiWorld ui;
    GameObject* barObject = ui.Picture("Bar", {0, 0, 400, 20});
    GameObject* handle = ui.Box("Handle", {0, 0, 0, 0}, barObject);
    barObject->SetActive(false);
    auto* bar = barObject->AddComponent<Scrollbar>();
    bar->handleRect = RectTransform::Of(handle);
    bar->SetSize(0.25f);
    barObject->SetActive(true);
    // The handle spans 0..100 at value 0; drag it by 150 of the 300 free pixels.
    ui.Drag({50, 10}, {200, 10}, 5);
    EXPECT_NEAR(bar->value(), 0.5f, 1e-4);
    // The handle starts at 0.5 * (1 - 0.25) = 0.375 and is 0.25 long.
    EXPECT_FLOAT_EQ(RectTransform::Of(handle)->anchorMin().x, 0.375f);
    EXPECT_FLOAT_EQ(RectTransform::Of(handle)->anchorMax().x, 0.625f);
    // Three steps allow 0, 0.5 and 1, and a value goes to the nearest.
    bar->SetNumberOfSteps(3);
    bar->SetValue(0.3f);
    EXPECT_FLOAT_EQ(bar->value(), 0.5f);
    bar->SetValue(0.8f);
    EXPECT_FLOAT_EQ(bar->value(), 1);
    // Free values again, as 0.75 is not one of the three steps. At value 1 the handle covers 300
    // to 400, and a page is its size, 0.25.
    bar->SetNumberOfSteps(0);
    ui.Tap({20, 10});  // on the track left of the handle: one page back
    EXPECT_NEAR(bar->value(), 0.75f, 1e-4);
}
