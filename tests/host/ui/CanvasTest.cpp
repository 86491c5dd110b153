/*
 * Checks UI geometry from scale factor to hit test: a canvas takes its scale from the screen and
 * its scaler, sizes its root rect by it, and child rects are then placed, hit or measured through
 * that root. Screen size is static state, so ScreenGuard restores it in the tests that hold one.
 * Layout is read back straight after it is set; a frame is stepped just for the canvas loaded from
 * content.
 */
#include <cmath>

#include <gtest/gtest.h>

#include "host/content/Prefab.h"
#include "host/content/PrefabLoader.h"
#include "host/core/Engine.h"
#include "host/core/GameObject.h"
#include "host/platform/Json.h"
#include "host/platform/Screen.h"
#include "host/ui/Canvas.h"
#include "host/ui/Graphic.h"
#include "host/ui/Image.h"
#include "host/ui/Text.h"

using namespace host;

namespace {
// Reads the size when constructed and sets it again when destroyed, even if an ASSERT returns
// early. Declare it before the test's first SetResolution, or it stores the test's own size.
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
        // Against a 720 x 1280 reference the width ratio is 360 / 720 = 0.5 and the height ratio
        // 1. Half way in log space is 2^((-1 + 0) / 2), about 0.707, where a plain average would
        // give 0.75. A match of 7 counts as 1.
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
    // NaN compares false with every number, so a plain range check could let it through; it has to
    // read back as 0.
    image.SetFillAmount(std::nanf(""));
    EXPECT_FLOAT_EQ(image.fillAmount(), 0);
}

TEST(CanvasTest, AScreenCanvasSpansTheScreenSoThatItsUnitsScaleToPixels) {
    ScreenGuard guard;
    ASSERT_TRUE(Screen::SetResolution(360, 640));
    Engine engine;
    GameObject* root = GameObject::CreateWithRect("UiCanvas");
    root->AddComponent<CanvasScaler>();  // 720 x 1280 reference
    auto* canvas = root->AddComponent<Canvas>();
    auto* rect = RectTransform::Of(root);
    EXPECT_EQ(rect->rect().size(), Vector2(720, 1280)) << "the reference size in canvas units";
    GameObject* box = GameObject::CreateWithRect("Btn_Start", root->transform());
    RectLayout layout;
    layout.anchorMin = layout.anchorMax = {0.5f, 0.5f};
    layout.sizeDelta = {200, 100};
    RectTransform::Of(box)->SetLayout(layout);
    // The scale is 360 / 720 = 0.5, so 200 x 100 units become 100 x 50 pixels. Centred on (180,
    // 320), the lower-left corner is (180 - 50, 320 - 25).
    EXPECT_EQ(ui::ScreenRect(*RectTransform::Of(box)), (Rect{130, 295, 100, 50}));

    // The screen turns: the next placement follows it.
    ASSERT_TRUE(Screen::SetResolution(720, 1280));
    // No frame is stepped here, so the root rect is refreshed by hand. At scale 1 the box spans y
    // 590 to 690, which leaves y 580 just below it.
    canvas->UpdateRootRect();
    EXPECT_EQ(ui::ScreenRect(*RectTransform::Of(box)), (Rect{260, 590, 200, 100}));
    EXPECT_TRUE(ui::ContainsScreenPoint(*RectTransform::Of(box), {300, 600}));
    EXPECT_FALSE(ui::ContainsScreenPoint(*RectTransform::Of(box), {300, 580}));
}

TEST(CanvasTest, HitsFollowARectsRotationAndScale) {
    ScreenGuard guard;
    Engine engine;
    GameObject* root = GameObject::CreateWithRect("Canvas");
    root->AddComponent<Canvas>();
    GameObject* box = GameObject::CreateWithRect("Img_Arrow", root->transform());
    RectLayout layout;
    layout.anchorMin = layout.anchorMax = {0, 0};
    layout.anchoredPosition = {300, 300};
    layout.sizeDelta = {200, 20};  // a bar centred at (300, 300)
    auto* rt = RectTransform::Of(box);
    rt->SetLayout(layout);
    EXPECT_TRUE(ui::ContainsScreenPoint(*rt, {390, 300}));
    rt->SetLocalEulerAngles({0, 0, 90});  // stood up
    // The bar reaches 100 along its length but 10 across it, so once upright it misses a point 90
    // to the right and holds one 90 up.
    EXPECT_FALSE(ui::ContainsScreenPoint(*rt, {390, 300}));
    EXPECT_TRUE(ui::ContainsScreenPoint(*rt, {300, 390}));
    rt->SetLocalScale({0.5f, 0.5f, 1});
    EXPECT_FALSE(ui::ContainsScreenPoint(*rt, {300, 390}));
    // Local coordinates undo rotation and scale: 40 pixels up lies along the bar's own x axis, and
    // 40 / 0.5 = 80.
    auto local = ui::ScreenPointToLocal(*rt, {300, 340});
    ASSERT_TRUE(local.has_value());
    EXPECT_NEAR(local->x, 80, 1e-3);
    EXPECT_NEAR(local->y, 0, 1e-3);
    rt->SetLocalEulerAngles({0, 90, 0});  // edge-on to the screen
    // The bar's plane is seen from its edge, so the point has no single place on it and the
    // optional comes back empty.
    EXPECT_FALSE(ui::ScreenPointToLocal(*rt, {300, 300}).has_value());
}

TEST(CanvasTest, ACanvasGroupsAlphaMultipliesDownTheTree) {
    Engine engine;
    GameObject* panel = GameObject::CreateWithRect("Panel");
    GameObject* inner = GameObject::CreateWithRect("Inner", panel->transform());
    auto* outer = panel->AddComponent<CanvasGroup>();
    outer->SetAlpha(0.5f);
    auto* own = inner->AddComponent<CanvasGroup>();
    own->SetAlpha(0.5f);
    EXPECT_FLOAT_EQ(ui::GroupAlpha(inner), 0.25f);
    // Ignoring parents ends the product at this group, which leaves its own 0.5.
    own->ignoreParentGroups = true;
    EXPECT_FLOAT_EQ(ui::GroupAlpha(inner), 0.5f);
    // NaN becomes 1 rather than keeping the earlier 0.5.
    own->SetAlpha(NAN);
    EXPECT_FLOAT_EQ(own->alpha(), 1);
    outer->SetAlpha(7);
    EXPECT_FLOAT_EQ(outer->alpha(), 1);
}

TEST(CanvasTest, AWorldSpaceCanvasFromContentKeepsItsRectInWorldUnitsUnderItsObject) {
    Engine engine;
    RegisterUiComponents();
    Screen::SetResolution(720, 1280);
    std::string error;
    auto prefab = PrefabLoader::Parse(*ParseJson(R"({"name": "Hole", "position": [5, 0, 7], "children": [
        {"name": "PlayerInfo", "position": [0, 2, 0], "rotation": [45, 0, 0], "scale": [0.01, 0.01, 0.01],
         "rect": {"anchoredPosition": [0, 2], "sizeDelta": [400, 100]},
         "components": [{"type": "Canvas", "renderMode": "WorldSpace", "faceCamera": true}]}]})"),
                                      "test", "Hole", &error);
    ASSERT_TRUE(prefab) << error;
    GameObject* hole = Instantiate(prefab);
    ASSERT_TRUE(hole);
    GameObject* info = hole->transform()->GetChild(0)->gameObject();
    auto* canvas = info->GetComponent<Canvas>();
    ASSERT_TRUE(canvas);
    EXPECT_EQ(canvas->renderMode, RenderMode::WorldSpace);
    EXPECT_TRUE(canvas->faceCamera);
    engine.Step(1.0f / 60.0f);  // a screen canvas would take the screen's size here
    const RectTransform* rect = RectTransform::Of(info);
    EXPECT_EQ(rect->rect().size(), Vector2(400, 100));
    EXPECT_FLOAT_EQ(canvas->scaleFactor(), 1);
    // Four world units wide, centred over the hole, two units up.
    const auto corners = ui::WorldCorners(*rect);
    // Corners 0 and 3 share an edge along x, which the turn about x does not shorten: 400 * 0.01 =
    // 4. Corners 0 and 2 are diagonal, so their average is the centre. Its y is 2, not 4: position
    // and anchoredPosition are not added together.
    EXPECT_NEAR(glm::length(corners[3] - corners[0]), 4, 1e-4);
    EXPECT_NEAR((corners[0].x + corners[3].x) / 2, 5, 1e-4);
    EXPECT_NEAR((corners[0].y + corners[2].y) / 2, 2, 1e-4);
}
