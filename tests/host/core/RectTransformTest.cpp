/*
 * Checks how a rect transform turns anchors, pivot, anchored position and size delta into a
 * rectangle and a local position inside its parent. The fixture builds an engine and a 720 x 1280
 * screen, and most tests hang their objects under that screen. Rectangles are measured from the
 * object's own pivot, while local positions are measured from the parent's pivot. Later tests
 * change a parent, an offset or a single value and check what follows and what stays put.
 */
#include "host/core/RectTransform.h"

#include <limits>

#include <gtest/gtest.h>

#include "host/core/Engine.h"
#include "host/core/GameObject.h"

using namespace host;

namespace {

void ExpectNear(const Vector2& actual, const Vector2& expected) {
    EXPECT_NEAR(actual.x, expected.x, 1e-4f);
    EXPECT_NEAR(actual.y, expected.y, 1e-4f);
}

// The type of the first argument picks this overload, so a braced expected value needs no type
// name.
void ExpectNear(const Vector3& actual, const Vector3& expected) {
    EXPECT_NEAR(actual.x, expected.x, 1e-4f);
    EXPECT_NEAR(actual.y, expected.y, 1e-4f);
    EXPECT_NEAR(actual.z, expected.z, 1e-4f);
}

class RectTransformTest : public ::testing::Test {
  protected:
    // A 720 x 1280 screen with its pivot in the middle, like a canvas.
    RectTransformTest() {
        screen = RectTransform::Of(GameObject::CreateWithRect("Screen"));
        screen->SetSizeDelta({720, 1280});
    }

    // Without a parent the object goes under the screen, so its anchors are fractions of 720 x
    // 1280.
    RectTransform* Make(const char* name, const RectLayout& layout, Transform* parent = nullptr) {
        RectTransform* rt = RectTransform::Of(GameObject::CreateWithRect(name, parent ? parent : screen));
        rt->SetLayout(layout);
        return rt;
    }

    // As a member, the engine is built before the constructor body runs, so it already exists when
    // the screen object is created.
    Engine engine;
    RectTransform* screen = nullptr;
};

}  // namespace

TEST_F(RectTransformTest, AnObjectCreatedWithARectHasOneRectTransformWithDefaults) {
    GameObject* plain = GameObject::Create("Plain");
    GameObject* ui = GameObject::CreateWithRect("Button", plain->transform());
    ASSERT_TRUE(ui);
    RectTransform* rt = RectTransform::Of(ui);
    ASSERT_TRUE(rt);
    // The rect transform takes the place of the plain transform; a second one beside it would make
    // the count below 2.
    EXPECT_EQ(ui->transform(), rt);
    EXPECT_EQ(ui->GetComponents<Transform>().size(), 1u);
    EXPECT_EQ(ui->GetComponent<RectTransform>(), rt);
    EXPECT_EQ(rt->parent(), plain->transform());
    EXPECT_EQ(RectTransform::Of(plain), nullptr);
    EXPECT_EQ(RectTransform::Of(nullptr), nullptr);
    EXPECT_EQ(rt->layout(), RectLayout{});
    // Under a plain parent the size is the size delta, around the pivot.
    EXPECT_EQ(rt->rect(), (Rect{-50, -50, 100, 100}));
    ExpectNear(rt->transform()->localPosition(), {0, 0, 0});
}

TEST_F(RectTransformTest, AnchorsPlaceAndSizeTheRectangleInsideItsParent) {
    struct Case {
        const char* what;
        // Values come in the order anchor min, anchor max, pivot, anchored position, size delta.
        RectLayout layout;
        Rect rect;
        Vector2 localPosition;
    };
    // For the top bar, the anchors span the full width, so the width is 720 + 0 and the height 0 +
    // 100. The pivot (0.5, 1) puts the rectangle at (-360, -100), and the anchor point (0, 640)
    // plus (0, -10) gives the position (0, 630).
    const Case cases[] = {
        {"centred",
         {{0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f}, {10, 20}, {100, 50}},
         {-50, -25, 100, 50},
         {10, 20}},
        {"stretched with a margin",
         {{0, 0}, {1, 1}, {0.5f, 0.5f}, {0, 0}, {-40, -40}},
         {-340, -620, 680, 1240},
         {0, 0}},
        {"top bar", {{0, 1}, {1, 1}, {0.5f, 1}, {0, -10}, {0, 100}}, {-360, -100, 720, 100}, {0, 630}},
        {"bottom-left corner", {{0, 0}, {0, 0}, {0, 0}, {16, 16}, {64, 64}}, {0, 0, 64, 64}, {-344, -624}},
        {"right half", {{0.5f, 0}, {1, 1}, {1, 0.5f}, {0, 0}, {0, 0}}, {-360, -640, 360, 1280}, {360, 0}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        RectTransform* rt = Make(c.what, c.layout);
        EXPECT_EQ(rt->rect(), c.rect);
        ExpectNear(rt->localPosition(), {c.localPosition.x, c.localPosition.y, 0});
        EXPECT_EQ(rt->parentRect(), (Rect{-360, -640, 720, 1280}));
    }
}

TEST_F(RectTransformTest, ChangingAParentsRectangleReplacesItsChildren) {
    RectTransform* panel = Make("Panel", {{0, 0}, {1, 1}, {0.5f, 0.5f}, {0, 0}, {0, 0}});
    RectTransform* corner = Make("Corner", {{1, 1}, {1, 1}, {1, 1}, {0, 0}, {20, 20}}, panel);
    // Passes x and y back unchanged so that only z differs from what the layout gave.
    corner->SetLocalPosition({corner->localPosition().x, corner->localPosition().y, 3});
    ExpectNear(corner->localPosition(), {360, 640, 3});
    // The change has to pass through two levels: the stretched panel takes the new size, and the
    // corner follows the panel's top right.
    screen->SetSizeDelta({1000, 500});
    EXPECT_EQ(panel->rect(), (Rect{-500, -250, 1000, 500}));
    // Its z is its own.
    ExpectNear(corner->localPosition(), {500, 250, 3});
    ExpectNear(corner->position(), {500, 250, 3});
    // The panel covers the same area, but its origin moves to its bottom left, so the corner's
    // local position becomes the full size, 1000 x 500.
    panel->SetPivot({0, 0});
    ExpectNear(panel->localPosition(), {-500, -250, 0});
    ExpectNear(corner->localPosition(), {1000, 500, 3});
}

TEST_F(RectTransformTest, OffsetsMoveOneCornerAndKeepTheOther) {
    RectTransform* rt = Make("Box", {{0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f}, {0, 0}, {100, 100}});
    ExpectNear(rt->offsetMin(), {-50, -50});
    ExpectNear(rt->offsetMax(), {50, 50});
    // The box now runs from (-10, -30) to (50, 50), hence the size 60 x 80 below.
    rt->SetOffsetMin({-10, -30});
    ExpectNear(rt->offsetMin(), {-10, -30});
    ExpectNear(rt->offsetMax(), {50, 50});
    EXPECT_EQ(rt->rect().size(), Vector2(60, 80));
    rt->SetOffsetMax({70, 50});
    ExpectNear(rt->offsetMin(), {-10, -30});
    ExpectNear(rt->offsetMax(), {70, 50});
}

TEST_F(RectTransformTest, NonFiniteValuesAreRefusedWhereTheyEnter) {
    RectTransform* rt = Make("Box", {});
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const float inf = std::numeric_limits<float>::infinity();
    // Refusal is per component: x keeps its old 0 while the finite y of 5 is taken.
    rt->SetAnchoredPosition({nan, 5});
    rt->SetSizeDelta({inf, 30});
    RectLayout layout = rt->layout();
    layout.pivot = {nan, nan};
    rt->SetLayout(layout);
    EXPECT_EQ(rt->anchoredPosition(), Vector2(0, 5));
    EXPECT_EQ(rt->sizeDelta(), Vector2(100, 30));
    EXPECT_EQ(rt->pivot(), Vector2(0.5f, 0.5f));
}
