/*
 * Builds image meshes without drawing them and checks their corners, uvs, colours and covered
 * area. An image's rect, type and sprite decide its pieces; Bounds and Area reduce the mesh to
 * numbers that can be compared. The later tests resolve sprites through an atlas index written to
 * a temporary folder, which gives sizes and borders in place of those set by hand.
 */
#include "host/ui/Image.h"

#include <gtest/gtest.h>

#include <unistd.h>
#include <algorithm>
#include <cmath>
#include <filesystem>
#include <fstream>

#include "host/content/Resources.h"
#include "host/core/Engine.h"
#include "host/core/GameObject.h"
#include "support/LogCapture.h"

using namespace host;

namespace {

// Members are initialised in the order declared, so the engine exists before the object and the
// object before its image. Keep that order.
struct ImageWorld {
    Engine engine;
    GameObject* object = GameObject::CreateWithRect("Img_Icon");
    Image* image = object->AddComponent<Image>();
    ImageWorld() { RectTransform::Of(object)->SetSizeDelta({200, 100}); }  // rect -100..100 x -50..50
};

Rect Bounds(const UiMesh& m) {
    // Starting from inverted infinities lets the first vertex set both corners. A mesh without
    // vertices would give infinite values, so call this with at least one.
    Vector2 lo{INFINITY, INFINITY}, hi{-INFINITY, -INFINITY};
    for (const UiVertex& v : m.vertices) {
        lo = glm::min(lo, v.position);
        hi = glm::max(hi, v.position);
    }
    return {lo.x, lo.y, hi.x - lo.x, hi.y - lo.y};
}

// The area the triangles cover.
float Area(const UiMesh& m) {
    float area = 0;
    // Writing i + 2 < size avoids the unsigned wrap that size - 2 would have on an empty mesh. The
    // absolute value below makes winding irrelevant, but overlapping triangles count twice.
    for (size_t i = 0; i + 2 < m.indices.size(); i += 3) {
        const Vector2 a = m.vertices[m.indices[i]].position, b = m.vertices[m.indices[i + 1]].position,
                      c = m.vertices[m.indices[i + 2]].position;
        area += std::abs((b.x - a.x) * (c.y - a.y) - (c.x - a.x) * (b.y - a.y)) * 0.5f;
    }
    return area;
}

}  // namespace

TEST(ImageTest, ASimpleImageIsOneQuadOverItsRectInItsColourAndTint) {
    ImageWorld w;
    w.image->color = {1, 0.5f, 0, 1};
    w.image->tint = {0.5f, 1, 1, 0.5f};
    UiMesh m = w.image->BuildMesh();
    ASSERT_EQ(m.vertices.size(), 4u);
    EXPECT_EQ(m.indices.size(), 6u);
    EXPECT_EQ(Bounds(m), (Rect{-100, -50, 200, 100}));
    // Colour and tint multiply channel by channel: 1 * 0.5, 0.5 * 1, 0 * 1, 1 * 0.5.
    EXPECT_EQ(m.vertices[0].color, (Color{0.5f, 0.5f, 0, 0.5f}));
    EXPECT_EQ(m.vertices[2].uv, Vector2(1, 1));
}

TEST(ImageTest, NineSliceBordersKeepTheirPixelSize) {
    ImageWorld w;
    w.image->type = ImageType::Sliced;
    w.image->spriteSize = {40, 40};
    w.image->border = {10, 10, 10, 10};
    UiMesh m = w.image->BuildMesh();
    EXPECT_EQ(m.vertices.size(), 9u * 4u);
    // The lower-left corner piece: 10 x 10 pixels, the sprite's corner quarter of its uv.
    EXPECT_EQ(m.vertices[0].position, Vector2(-100, -50));
    EXPECT_EQ(m.vertices[2].position, Vector2(-90, -40));
    // The uv comes from the sprite, 10 / 40, and not from the 200 wide rect.
    EXPECT_FLOAT_EQ(m.vertices[2].uv.x, 0.25f);
    EXPECT_FLOAT_EQ(Area(m), 200 * 100);
    w.image->fillCenter = false;
    EXPECT_EQ(w.image->BuildMesh().vertices.size(), 8u * 4u);
    // A rect smaller than its borders shrinks them together.
    RectTransform::Of(w.object)->SetSizeDelta({10, 10});
    w.image->fillCenter = true;
    // Borders of 10 + 10 do not fit in 10, so they shrink to 5 each. The area stays 10 * 10, where
    // unshrunk corners would overlap and add more.
    EXPECT_FLOAT_EQ(Area(w.image->BuildMesh()), 100);
}

TEST(ImageTest, FillsCoverTheirShareFromTheirOrigin) {
    struct Case {
        FillMethod method;
        int origin;
        float amount;
        Rect bounds;  // of the filled part
    } cases[] = {
        {FillMethod::Horizontal, 0, 0.25f, {-100, -50, 50, 100}},
        {FillMethod::Horizontal, 1, 0.25f, {50, -50, 50, 100}},
        {FillMethod::Vertical, 0, 0.5f, {-100, -50, 200, 50}},
        {FillMethod::Radial360, 0, 0.5f, {-100, -50, 100, 100}},  // from the bottom, clockwise: the left half
        {FillMethod::Radial360, 2, 0.25f, {0, 0, 100, 50}},       // from the top: the upper-right quarter
    };
    for (const Case& c : cases) {
        ImageWorld w;
        w.image->type = ImageType::Filled;
        w.image->fillMethod = c.method;
        w.image->fillOrigin = c.origin;
        w.image->SetFillAmount(c.amount);
        UiMesh m = w.image->BuildMesh();
        const Rect b = Bounds(m);
        EXPECT_NEAR(b.x, c.bounds.x, 0.01) << static_cast<int>(c.method) << " " << c.origin;
        EXPECT_NEAR(b.y, c.bounds.y, 0.01) << static_cast<int>(c.method) << " " << c.origin;
        EXPECT_NEAR(b.width, c.bounds.width, 0.01) << static_cast<int>(c.method) << " " << c.origin;
        EXPECT_NEAR(b.height, c.bounds.height, 0.01) << static_cast<int>(c.method) << " " << c.origin;
        // Bounds alone would accept a wrong shape in the right box, so the area is checked too: a
        // quarter fill covers 20000 * 0.25 = 5000.
        EXPECT_NEAR(Area(m), 200 * 100 * c.amount, 1) << static_cast<int>(c.method) << " " << c.origin;
    }
    // An empty fill yields no vertices at all, so it is kept out of the table, whose Bounds call
    // needs some.
    ImageWorld empty;
    empty.image->type = ImageType::Filled;
    empty.image->SetFillAmount(0);
    EXPECT_TRUE(empty.image->BuildMesh().vertices.empty());
}

TEST(ImageTest, NativeSizeTakesTheSpritesPixels) {
    ImageWorld w;
    RectTransform* rt = RectTransform::Of(w.object);
    // Pulling the anchors apart shows that SetNativeSize brings the maximum back to the minimum;
    // otherwise the size would depend on the parent.
    rt->SetAnchorMax({1, 1});
    w.image->SetNativeSize();
    EXPECT_EQ(rt->sizeDelta(), Vector2(200, 100)) << "no known sprite size: nothing changes";
    w.image->spriteSize = {64, 32};
    w.image->SetNativeSize();
    EXPECT_EQ(rt->rect().size(), Vector2(64, 32));
    EXPECT_EQ(rt->anchorMax(), rt->anchorMin());
    auto* raw = GameObject::CreateWithRect("RawImg_Video")->AddComponent<RawImage>();
    raw->textureSize = {400, 200};
    raw->uvRect = {0, 0, 0.5f, 1};
    // The shown part counts, not the whole texture: 400 * 0.5 = 200 wide, 200 * 1 high.
    raw->SetNativeSize();
    EXPECT_EQ(raw->rectTransform()->rect().size(), Vector2(200, 200));
    EXPECT_EQ(raw->BuildMesh().vertices[2].uv, Vector2(0.5f, 1));
}

namespace {

// An atlas index "Atlas/Sheet" in a content folder of its own: at scale 2, so each sprite's
// native size is half its pixels.
struct AtlasImage : ::testing::Test {
    std::filesystem::path root;
    // Held by pointer so that the world is made after the content root is switched and destroyed
    // before it is switched back.
    std::unique_ptr<ImageWorld> w;
    void SetUp() override {
        // The process id keeps test processes running side by side out of each other's folder.
        root = std::filesystem::temp_directory_path() / ("gulpan-image-" + std::to_string(::getpid()));
        std::filesystem::create_directories(root / "Resources" / "Atlas");
        std::ofstream(root / "Resources" / "Atlas" / "SheetSprites.json") << R"({
 "image": "Sheet.png", "width": 256, "height": 256, "scale": 2,
 "sprites": {
  "Panel": {"x": 0, "y": 0, "w": 80, "h": 40, "border": [20, 10, 20, 10]},
  "Icon": {"x": 100, "y": 0, "w": 64, "h": 32},
  "Pressed": {"x": 100, "y": 100, "w": 40, "h": 40}
 }})";
        Resources::SetContentRoot(root);
        // Clearing the cache after the switch keeps content loaded from the former root from
        // answering for this one; TearDown does the same on the way back.
        Resources::ClearCache();
        w = std::make_unique<ImageWorld>();
    }
    void TearDown() override {
        w.reset();
        Resources::SetContentRoot(GULPAN_CONTENT_DIR);
        Resources::ClearCache();
        std::filesystem::remove_all(root);
    }
};

}  // namespace

TEST_F(AtlasImage, AnAtlasSpriteSetsItsNativeSizeAtHalfItsPixels) {
    RectTransform* rt = RectTransform::Of(w->object);
    w->image->sprite = "Atlas/Sheet#Icon";
    w->image->spriteSize = {999, 999};  // a picture's content size does not hide the index's
    w->image->SetNativeSize();
    // The index wins over the 999 set above: 64 / 2 by 32 / 2.
    EXPECT_EQ(rt->rect().size(), Vector2(32, 16));
    // A pressed picture named the same way takes over, size and all.
    w->image->overrideSprite = "Atlas/Sheet#Pressed";
    w->image->SetNativeSize();
    EXPECT_EQ(rt->rect().size(), Vector2(20, 20));
    // The frame stays in sheet pixels: y is 100 as the index gives it, not halved like the native
    // size.
    EXPECT_EQ(w->image->frame().y, 100);
    w->image->overrideSprite.clear();
    EXPECT_EQ(w->image->frame().y, 0);
}

TEST_F(AtlasImage, ASlicedAtlasSpriteKeepsTheIndexBordersUnlessTheImageGivesItsOwn) {
    w->image->sprite = "Atlas/Sheet#Panel";  // native 40 x 20, borders 10, 5, 10, 5
    w->image->type = ImageType::Sliced;
    UiMesh m = w->image->BuildMesh();
    ASSERT_EQ(m.vertices.size(), 9u * 4u);
    // The lower-left piece keeps the border's size; its uvs reach a quarter across, a quarter up.
    EXPECT_EQ(m.vertices[0].position, Vector2(-100, -50));
    EXPECT_EQ(m.vertices[2].position, Vector2(-90, -45));
    // Uvs are relative to the sprite, not the sheet: 10 / 40 across and 5 / 20 up, both in native
    // units.
    EXPECT_FLOAT_EQ(m.vertices[2].uv.x, 0.25f);
    EXPECT_FLOAT_EQ(m.vertices[2].uv.y, 0.25f);
    EXPECT_FLOAT_EQ(Area(m), 200 * 100);
    w->image->border = {4, 4, 4, 4};
    m = w->image->BuildMesh();
    EXPECT_EQ(m.vertices[2].position, Vector2(-96, -46));
    // The image's own border replaces the index's and is measured against the same native width, 4
    // / 40.
    EXPECT_FLOAT_EQ(m.vertices[2].uv.x, 0.1f);
}

TEST_F(AtlasImage, PreserveAspectKeepsTheSpritesShapeInsideTheRect) {
    w->image->sprite = "Atlas/Sheet#Pressed";  // square
    w->image->preserveAspect = true;
    // The square is limited by the height of 100 and centred in the 200 wide rect, leaving 50 free
    // on either side.
    EXPECT_EQ(Bounds(w->image->BuildMesh()), (Rect{-50, -50, 100, 100}));
    w->image->sprite = "Atlas/Sheet#Icon";  // 2 : 1, as the rect
    EXPECT_EQ(Bounds(w->image->BuildMesh()), (Rect{-100, -50, 200, 100}));
}

TEST_F(AtlasImage, AMissingSpriteDrawsItsColourOverTheRectAndLogsOnce) {
    testsupport::LogCapture log;
    w->image->sprite = "Atlas/Sheet#NoSuchIcon";
    w->image->type = ImageType::Sliced;
    w->image->color = {0.2f, 0.4f, 0.6f, 1};
    // Repeated builds stand for repeated frames: each falls back to one plain quad, even for a
    // sliced image, and the failed lookup is still reported once.
    for (int i = 0; i < 5; ++i) {
        UiMesh m = w->image->BuildMesh();
        ASSERT_EQ(m.vertices.size(), 4u);
        EXPECT_EQ(Bounds(m), (Rect{-100, -50, 200, 100}));
        EXPECT_EQ(m.vertices[0].color, w->image->color);
        EXPECT_TRUE(w->image->frame().picture.empty());
    }
    w->image->SetNativeSize();
    EXPECT_EQ(RectTransform::Of(w->object)->rect().size(), Vector2(200, 100)) << "no size to take";
    EXPECT_EQ(log.Count("NoSuchIcon"), 1);
}
