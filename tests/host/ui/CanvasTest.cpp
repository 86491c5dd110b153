#include <cmath>

#include <gtest/gtest.h>

#include "host/core/Engine.h"
#include "host/core/GameObject.h"
#include "host/platform/Screen.h"
#include "host/ui/Canvas.h"
#include "host/ui/Image.h"

using namespace host;

namespace {
struct ScreenGuard {
    int w = Screen::width(), h = Screen::height();
    ~ScreenGuard() { Screen::SetResolution(w, h); }
};
}  // namespace

TEST(CanvasTest, TheScalerMatchesWidthHeightOrBetweenInLogSpace) {
    ScreenGuard guard;
    Engine engine;
    GameObject* root = GameObject::Create("Canvas");
    auto* canvas = root->AddComponent<Canvas>();
    EXPECT_FLOAT_EQ(canvas->scaleFactor(), 1);  // no scaler
    auto* scaler = root->AddComponent<CanvasScaler>();
    ASSERT_TRUE(Screen::SetResolution(360, 1280));
    struct Case {
        float match, expected;
    } cases[] = {{0, 0.5f}, {1, 1.0f}, {0.5f, std::sqrt(0.5f)}, {7, 1.0f}};
    for (auto c : cases) {
        scaler->matchWidthOrHeight = c.match;
        EXPECT_NEAR(canvas->scaleFactor(), c.expected, 1e-5) << c.match;
    }
    canvas->renderMode = RenderMode::WorldSpace;
    EXPECT_FLOAT_EQ(canvas->scaleFactor(), 1);
}

TEST(CanvasTest, ScreenRefusesSizesOutsideItsRange) {
    ScreenGuard guard;
    ASSERT_TRUE(Screen::SetResolution(405, 720));
    EXPECT_FALSE(Screen::SetResolution(0, 720));
    EXPECT_FALSE(Screen::SetResolution(405, 20000));
    EXPECT_EQ(Screen::width(), 405);
    EXPECT_EQ(Screen::height(), 720);
}

TEST(CanvasTest, AnImageFillIsKeptBetweenZeroAndOne) {
    Image image;
    image.SetFillAmount(0.25f);
    EXPECT_FLOAT_EQ(image.fillAmount(), 0.25f);
    image.SetFillAmount(3);
    EXPECT_FLOAT_EQ(image.fillAmount(), 1);
    image.SetFillAmount(-1);
    EXPECT_FLOAT_EQ(image.fillAmount(), 0);
    image.SetFillAmount(std::nanf(""));
    EXPECT_FLOAT_EQ(image.fillAmount(), 0);
}
