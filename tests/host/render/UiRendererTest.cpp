#include "host/render/UiRenderer.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <string>

#include "host/content/Resources.h"
#include "host/core/Engine.h"
#include "host/core/GameObject.h"
#include "host/core/RectTransform.h"
#include "host/platform/Screen.h"
#include "host/render/Camera.h"
#include "host/render/ImageEffect.h"
#include "host/render/Material.h"
#include "host/render/MeshRenderer.h"
#include "host/render/OffscreenContext.h"
#include "host/render/Png.h"
#include "host/render/RenderSettings.h"
#include "host/render/Renderer.h"
#include "host/ui/Canvas.h"
#include "host/ui/Image.h"
#include "host/ui/Mask.h"
#include "host/ui/SpriteAtlas.h"
#include "host/ui/Text.h"
#include "support/LogCapture.h"

using namespace host;

namespace {

constexpr int kW = 720, kH = 1280;

struct Rgba {
    int r, g, b, a;
};

// A black camera picture with canvases over it; pixels are read with rows from the bottom,
// as the canvases count them.
struct UiFixture : ::testing::Test {
    std::unique_ptr<OffscreenContext> context;
    std::unique_ptr<Engine> engine;
    Renderer* renderer = nullptr;
    Camera* camera = nullptr;
    GameObject* canvasObject = nullptr;
    std::vector<uint8_t> pixels;
    int width = kW, height = kH;

    void SetUp() override {
        std::string error;
        context = OffscreenContext::Create(kW, kH, &error);
        ASSERT_TRUE(context) << error;
        engine = std::make_unique<Engine>();
        renderer = &engine->AddSubsystem<Renderer>();
        ASSERT_TRUE(renderer->ok());
        renderer->SetTargetSize(kW, kH);
        renderer->SetTargetFramebuffer(context->framebuffer());
        GameObject* cam = GameObject::Create("Cam");
        auto* c = cam->AddComponent<Camera>();
        c->clearFlags = CameraClearFlags::SolidColor;
        c->backgroundColor = {0, 0, 0, 1};
        camera = c;
        canvasObject = MakeCanvas("Canvas", 0);
    }
    void TearDown() override {
        engine.reset();
        context.reset();
    }
    void Resize(int w, int h) {
        ASSERT_TRUE(context->Resize(w, h));
        renderer->SetTargetSize(w, h);
        renderer->SetTargetFramebuffer(context->framebuffer());
        width = w;
        height = h;
    }
    GameObject* MakeCanvas(const char* name, int sortingOrder) {
        GameObject* o = GameObject::CreateWithRect(name);
        o->AddComponent<Canvas>()->sortingOrder = sortingOrder;
        return o;
    }
    // A rect whose lower-left corner sits at (x, y) of its parent's lower-left corner.
    GameObject* Box(Rect r, GameObject* parent = nullptr) {
        GameObject* o = GameObject::CreateWithRect("Box", (parent ? parent : canvasObject)->transform());
        RectLayout layout;
        layout.anchorMin = layout.anchorMax = layout.pivot = {0, 0};
        layout.anchoredPosition = {r.x, r.y};
        layout.sizeDelta = {r.width, r.height};
        RectTransform::Of(o)->SetLayout(layout);
        return o;
    }
    Image* Picture(Rect r, Color color, GameObject* parent = nullptr) {
        auto* image = Box(r, parent)->AddComponent<Image>();
        image->color = color;
        return image;
    }
    Text* Label(Rect r, const std::string& s, int size, Color color, GameObject* parent = nullptr) {
        auto* text = Box(r, parent)->AddComponent<Text>();
        text->text = s;
        text->fontSize = size;
        text->color = color;
        return text;
    }
    void Frame() {
        engine->Step(1.0f / 60.0f);
        pixels = context->ReadPixels();
    }
    Rgba At(int x, int y) const {
        const size_t i =
            (static_cast<size_t>(height - 1 - y) * static_cast<size_t>(width) + static_cast<size_t>(x)) * 4;
        return {pixels[i], pixels[i + 1], pixels[i + 2], pixels[i + 3]};
    }
    // Pixels of the screen rectangle [x0, x1) x [y0, y1) that pass a test.
    template <class F>
    int Count(int x0, int y0, int x1, int y1, F pass) const {
        int n = 0;
        for (int y = y0; y < y1; ++y)
            for (int x = x0; x < x1; ++x) n += pass(At(x, y)) ? 1 : 0;
        return n;
    }
};

bool Green(Rgba p) {
    return p.g == 255 && p.r == 0 && p.b == 0;
}
bool Black(Rgba p) {
    return p.r == 0 && p.g == 0 && p.b == 0;
}

::testing::AssertionResult Near(Rgba p, Rgba want, int tolerance = 2) {
    if (std::abs(p.r - want.r) <= tolerance && std::abs(p.g - want.g) <= tolerance &&
        std::abs(p.b - want.b) <= tolerance)
        return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure()
           << p.r << "," << p.g << "," << p.b << " wanted " << want.r << "," << want.g << "," << want.b;
}

// The screen box around a text's glyph quads.
Rect GlyphBox(const Text& text) {
    const auto result = text.BuildQuads();
    const RectTransform* rt = text.rectTransform();
    Vector2 lo{1e9f, 1e9f}, hi{-1e9f, -1e9f};
    for (const GlyphQuad& q : result.quads)
        for (const UiVertex& v : q.v) {
            const Vector3 p = rt->TransformPoint({v.position.x, v.position.y, 0});
            lo = glm::min(lo, Vector2(p.x, p.y));
            hi = glm::max(hi, Vector2(p.x, p.y));
        }
    return {lo.x, lo.y, hi.x - lo.x, hi.y - lo.y};
}

}  // namespace

TEST_F(UiFixture, AColouredImageCoversExactlyItsRectAtAnyScreenSize) {
    // With a scaler at 720 wide, a 1080-wide screen draws every canvas unit 1.5 pixels wide.
    Picture({100, 200, 300, 150}, {0, 1, 0, 1});
    struct Case {
        int w, h;
        bool scaler;
        float scale;
    };
    for (Case c : {Case{kW, kH, false, 1.0f}, Case{1080, 1920, true, 1.5f}, Case{360, 640, true, 0.5f}}) {
        SCOPED_TRACE(std::to_string(c.w) + " x " + std::to_string(c.h));
        Resize(c.w, c.h);
        if (c.scaler && !canvasObject->GetComponent<CanvasScaler>())
            canvasObject->AddComponent<CanvasScaler>();
        Frame();
        const int x0 = static_cast<int>(100 * c.scale), y0 = static_cast<int>(200 * c.scale);
        const int x1 = static_cast<int>(400 * c.scale), y1 = static_cast<int>(350 * c.scale);
        EXPECT_EQ(Count(x0, y0, x1, y1, Green), (x1 - x0) * (y1 - y0));
        EXPECT_TRUE(Black(At(x0 - 1, y0)));
        EXPECT_TRUE(Black(At(x1, y1 - 1)));
        EXPECT_TRUE(Black(At(x0, y0 - 1)));
        EXPECT_TRUE(Black(At(x1 - 1, y1)));
        EXPECT_EQ(Count(0, 0, c.w, c.h, Green), (x1 - x0) * (y1 - y0));
    }
}

TEST_F(UiFixture, ARadialFillCoversItsShareOfTheRect) {
    Image* ring = Picture({160, 440, 400, 400}, {0, 1, 0, 1});
    ring->type = ImageType::Filled;
    ring->fillMethod = FillMethod::Radial360;
    for (float amount : {0.25f, 0.6f, 0.9f}) {
        ring->SetFillAmount(amount);
        Frame();
        const float share = static_cast<float>(Count(160, 440, 560, 840, Green)) / (400.0f * 400.0f);
        EXPECT_NEAR(share, amount, 0.01f) << amount;
    }
    // Starting at the bottom and going clockwise, a quarter covers the lower-left quadrant.
    ring->SetFillAmount(0.25f);
    Frame();
    EXPECT_TRUE(Green(At(260, 540)));
    EXPECT_TRUE(Black(At(460, 540)));
    EXPECT_TRUE(Black(At(460, 740)));
    EXPECT_TRUE(Black(At(260, 740)));
}

TEST_F(UiFixture, TextInLatinAndChineseShowsCrispGlyphsWhereItsQuadsAre) {
    struct Case {
        const char* text;
        Color color;
        Color background;
    };
    GameObject* panel = Box({40, 500, 640, 200});
    Image* back = panel->AddComponent<Image>();
    Text* label = Label({0, 0, 640, 200}, "", 64, {1, 1, 1, 1}, panel);
    for (Case c :
         {Case{"Hello World", {1, 1, 1, 1}, {0, 0, 0, 1}}, Case{"你好，世界", {0, 0, 0, 1}, {1, 1, 1, 1}},
          Case{"Level 7 关卡", {1, 1, 1, 1}, {0, 0, 0, 1}}}) {
        SCOPED_TRACE(c.text);
        label->text = c.text;
        label->color = c.color;
        back->color = c.background;
        Frame();
        const Rect box = GlyphBox(*label);
        ASSERT_GT(box.width, 100);
        ASSERT_GT(box.height, 30);
        const int bg = c.background.r > 0.5f ? 255 : 0, ink = 255 - bg;
        auto inked = [&](Rgba p) { return std::abs(p.r - ink) < 16; };
        auto plain = [&](Rgba p) { return p.r == bg && p.g == bg && p.b == bg; };
        const int x0 = static_cast<int>(std::floor(box.x)), y0 = static_cast<int>(std::floor(box.y));
        const int x1 = static_cast<int>(std::ceil(box.x + box.width)),
                  y1 = static_cast<int>(std::ceil(box.y + box.height));
        // Ink inside the quads' box, none in the panel around it.
        const int inside = Count(x0, y0, x1, y1, inked);
        EXPECT_GT(inside, (x1 - x0) * (y1 - y0) / 10);
        const int panelInk = Count(40, 500, 680, 700, [&](Rgba p) { return !plain(p); });
        EXPECT_EQ(panelInk, Count(x0, y0, x1, y1, [&](Rgba p) { return !plain(p); }));
        // Crisp: full ink sits right beside the plain background somewhere on most rows.
        int sharpRows = 0;
        for (int y = y0; y < y1; ++y) {
            bool sharp = false;
            for (int x = x0; x + 1 < x1 && !sharp; ++x) {
                const int a = At(x, y).r, b = At(x + 1, y).r;
                sharp = std::abs(a - b) > 200;
            }
            sharpRows += sharp ? 1 : 0;
        }
        EXPECT_GT(sharpRows, (y1 - y0) / 2);
    }
}

TEST_F(UiFixture, AnOutlineOrShadowDrawsDarkCopiesBehindTheGlyphs) {
    Picture({0, 400, 720, 300}, {0.5f, 0.5f, 0.5f, 1});
    Text* label = Label({40, 450, 640, 200}, "Gulp 吞", 72, {1, 1, 1, 1});
    auto dark = [](Rgba p) { return p.r < 20 && p.g < 20 && p.b < 20; };
    auto white = [](Rgba p) { return p.r > 245; };
    Frame();
    EXPECT_EQ(Count(0, 400, kW, 700, dark), 0);
    const int plainWhite = Count(0, 400, kW, 700, white);
    auto* outline = label->gameObject()->AddComponent<Outline>();
    outline->effectColor = {0, 0, 0, 1};
    outline->effectDistance = {2, -2};
    Frame();
    const int outlined = Count(0, 400, kW, 700, dark);
    EXPECT_GT(outlined, 500);
    // The copies go behind: the glyphs themselves stay white.
    EXPECT_NEAR(Count(0, 400, kW, 700, white), plainWhite, plainWhite / 10);
    DestroyImmediate(outline);
    auto* shadow = label->gameObject()->AddComponent<Shadow>();
    shadow->effectColor = {0, 0, 0, 1};
    shadow->effectDistance = {3, -3};
    Frame();
    const int shadowed = Count(0, 400, kW, 700, dark);
    EXPECT_GT(shadowed, 200);
    EXPECT_LT(shadowed, outlined);
}

TEST_F(UiFixture, TextLaidOutBeforeTheAtlasGrowsInTheSameFrameStillShowsItsGlyphs) {
    Text* first = Label({40, 900, 640, 120}, "Hello", 64, {1, 1, 1, 1});
    Frame();
    const std::vector<uint8_t> before = pixels;
    // Many new large glyphs after it: the atlas page grows while the frame is laid out.
    std::string many;
    for (char32_t c = 0x4E00; c < 0x4E00 + 60; ++c) many += utf8::Encode(std::u32string(1, c));
    Text* crowd = Label({0, 0, 720, 880}, many, 72, {1, 1, 1, 1});
    crowd->horizontalOverflow = HorizontalWrapMode::Wrap;
    Frame();
    int differ = 0;
    for (int y = 900; y < 1020; ++y)
        for (int x = 40; x < 680; ++x) {
            const size_t i = (static_cast<size_t>(kH - 1 - y) * kW + static_cast<size_t>(x)) * 4;
            differ += before[i] != pixels[i] ? 1 : 0;
        }
    EXPECT_EQ(differ, 0);
    EXPECT_GT(Count(40, 900, 680, 1020, [](Rgba p) { return p.r > 200; }), 500);
    (void)first;
}

TEST_F(UiFixture, MasksClipTheirChildrenToTheirRect) {
    for (bool rectMask : {true, false}) {
        SCOPED_TRACE(rectMask ? "RectMask2D" : "Mask");
        GameObject* holder = Box({100, 100, 200, 200});
        if (rectMask) {
            holder->AddComponent<RectMask2D>();
        } else {
            holder->AddComponent<Image>()->color = {0, 0, 1, 1};
            holder->AddComponent<Mask>();
        }
        Picture({-50, -50, 400, 400}, {0, 1, 0, 1}, holder);
        Frame();
        EXPECT_EQ(Count(100, 100, 300, 300, Green), 200 * 200);
        EXPECT_EQ(Count(0, 0, kW, kH, Green), 200 * 200);
        EXPECT_TRUE(Black(At(99, 150)));
        EXPECT_TRUE(Black(At(300, 150)));
        EXPECT_TRUE(Black(At(150, 300)));
        DestroyImmediate(holder);
    }
}

TEST_F(UiFixture, GraphicsOutsideTheirMaskOrOffTheScreenAreLeftOut) {
    // A scroll list: ten rows, two of them in view.
    GameObject* view = Box({100, 100, 200, 200});
    view->AddComponent<RectMask2D>();
    for (int i = 0; i < 10; ++i) Picture({0, static_cast<float>(i) * 100, 200, 100}, {0, 1, 0, 1}, view);
    Picture({800, 100, 100, 100}, {0, 1, 0, 1});
    Frame();
    EXPECT_EQ(renderer->Stats().uiTriangles, 2 * 2);
    EXPECT_EQ(renderer->Stats().uiDrawCalls, 1);  // in view and wholly inside the mask: no scissor needed
    EXPECT_EQ(Count(0, 0, kW, kH, Green), 200 * 200);
}

TEST_F(UiFixture, AMaskThatHidesItsGraphicStillClips) {
    GameObject* holder = Box({100, 100, 200, 200});
    holder->AddComponent<Image>()->color = {0, 0, 1, 1};
    holder->AddComponent<Mask>()->showMaskGraphic = false;
    Picture({0, 0, 100, 300}, {0, 1, 0, 1}, holder);
    Frame();
    EXPECT_EQ(Count(100, 100, 200, 300, Green), 100 * 200);
    EXPECT_TRUE(Black(At(250, 150)));  // the mask's own blue is not drawn
    EXPECT_TRUE(Black(At(150, 310)));
}

TEST_F(UiFixture, CanvasGroupAlphaScalesTheColourOfItsWholeSubtree) {
    Picture({0, 0, 720, 1280}, {0, 0, 1, 1});
    GameObject* faded = Box({100, 100, 300, 300});
    faded->AddComponent<CanvasGroup>()->SetAlpha(0.5f);
    Picture({0, 0, 300, 300}, {1, 1, 1, 1}, faded);
    GameObject* inner = Box({0, 0, 100, 100}, faded);
    inner->AddComponent<CanvasGroup>()->SetAlpha(0.5f);
    Picture({0, 0, 100, 100}, {1, 0, 0, 1}, inner);
    Frame();
    EXPECT_TRUE(Near(At(300, 300), {128, 128, 255, 255}));
    EXPECT_TRUE(Near(At(150, 150), {160, 96, 191, 255}, 3));  // quarter red over the half white
    EXPECT_TRUE(Near(At(500, 500), {0, 0, 255, 255}));
    faded->GetComponent<CanvasGroup>()->SetAlpha(0);
    Frame();
    EXPECT_TRUE(Near(At(300, 300), {0, 0, 255, 255}));
    EXPECT_TRUE(Near(At(150, 150), {0, 0, 255, 255}));
}

TEST_F(UiFixture, HigherSortingOrderDrawsOnTopAndLaterSiblingsOverEarlierOnes) {
    GameObject* front = MakeCanvas("Front", 5);
    Picture({100, 100, 200, 200}, {1, 0, 0, 1}, front);
    Picture({100, 100, 200, 200}, {0, 1, 0, 1});  // on the first canvas, made later
    Picture({150, 150, 200, 200}, {0, 0, 1, 1});  // a later sibling over the green
    Frame();
    EXPECT_TRUE(Near(At(120, 120), {255, 0, 0, 255}));
    EXPECT_TRUE(Near(At(320, 320), {0, 0, 255, 255}));
    front->GetComponent<Canvas>()->sortingOrder = -1;
    Frame();
    EXPECT_TRUE(Near(At(120, 120), {0, 255, 0, 255}));
    EXPECT_TRUE(Near(At(200, 200), {0, 0, 255, 255}));
}

TEST_F(UiFixture, InactiveObjectsDisabledGraphicsAndSwitchedOffNestedCanvasesDrawNothing) {
    Image* image = Picture({0, 0, 100, 100}, {0, 1, 0, 1});
    GameObject* nested = Box({200, 0, 100, 100});
    auto* inner = nested->AddComponent<Canvas>();
    Picture({0, 0, 100, 100}, {0, 1, 0, 1}, nested);
    GameObject* hidden = Picture({400, 0, 100, 100}, {0, 1, 0, 1})->gameObject();
    Frame();
    EXPECT_EQ(Count(0, 0, kW, 100, Green), 3 * 100 * 100);
    image->SetEnabled(false);
    inner->SetEnabled(false);
    hidden->SetActive(false);
    Frame();
    EXPECT_EQ(Count(0, 0, kW, 100, Green), 0);
    EXPECT_EQ(renderer->Stats().uiDrawCalls, 0);
}

TEST_F(UiFixture, ManyColourImagesAndTextsDrawInAFewCalls) {
    for (int i = 0; i < 50; ++i)
        Picture({static_cast<float>(i % 10) * 70, static_cast<float>(i / 10) * 70, 60, 60},
                {0.1f * static_cast<float>(i % 10), 0.5f, 1, 1});
    for (int i = 0; i < 3; ++i)
        Label({0, 600 + static_cast<float>(i) * 100, 720, 90}, "Score 1234 分数", 40, {1, 1, 1, 1});
    Frame();
    EXPECT_LE(renderer->Stats().uiDrawCalls, 4);
    EXPECT_GE(renderer->Stats().uiDrawCalls, 2);  // the glyphs sample another texture
    EXPECT_GE(renderer->Stats().drawCalls, renderer->Stats().uiDrawCalls);
    EXPECT_GE(renderer->Stats().uiTriangles, 50 * 2 + 3 * 2 * 10);
    EXPECT_EQ(Count(0, 0, 60, 60, [](Rgba p) { return p.g > 100; }), 60 * 60);
}

TEST_F(UiFixture, GraphicsThatDoNotOverlapBatchAcrossTheHierarchy) {
    // A list: each row a background, an icon and a label, in that order.
    for (int i = 0; i < 10; ++i) {
        GameObject* row =
            Picture({20, 40 + static_cast<float>(i) * 110, 680, 100}, {0.2f, 0.2f, 0.3f, 1})->gameObject();
        Picture({10, 10, 80, 80}, {1, 0.8f, 0, 1}, row);
        Label({100, 0, 580, 100}, "Row " + std::to_string(i) + " 第" + std::to_string(i) + "行", 36,
              {1, 1, 1, 1}, row);
    }
    Frame();
    EXPECT_EQ(renderer->Stats().uiDrawCalls, 2);
    EXPECT_TRUE(Near(At(60, 90), {255, 204, 0, 255}));  // the icon over its background
    EXPECT_GT(Count(120, 40, 700, 140, [](Rgba p) { return p.r > 200 && p.b > 200; }), 100);
}

TEST_F(UiFixture, WhatOverlapsStillDrawsInHierarchyOrderWhenBatchesAreReordered) {
    Picture({100, 500, 520, 200}, {1, 0, 0, 1});
    Label({100, 500, 520, 200}, "WWWWWWWW", 80, {1, 1, 1, 1});
    Picture({100, 500, 260, 200}, {0, 1, 0, 1});  // covers the left half of the text
    Picture({0, 0, 50, 50}, {1, 0, 0, 1});        // would batch with the first if it could
    Frame();
    EXPECT_EQ(Count(100, 500, 360, 700, Green), 260 * 200);
    EXPECT_GT(Count(360, 500, 620, 700, [](Rgba p) { return p.g > 200 && p.b > 200; }), 500);
    EXPECT_EQ(Count(360, 500, 620, 700, [](Rgba p) { return p.g < 30 && p.r == 255; }) +
                  Count(360, 500, 620, 700, [](Rgba p) { return p.g >= 30; }),
              260 * 200);
    EXPECT_EQ(renderer->Stats().uiDrawCalls, 3);
}

// Pictures in a content folder of their own, for the time of a test.
struct SpriteFixture : UiFixture {
    std::filesystem::path root;
    void SetUp() override {
        UiFixture::SetUp();
        root = std::filesystem::temp_directory_path() / ("gulpan-ui-" + std::to_string(::getpid()));
        std::filesystem::create_directories(root / "Resources" / "ui");
        Resources::SetContentRoot(root);
        Resources::ClearCache();
    }
    void TearDown() override {
        UiFixture::TearDown();
        Resources::SetContentRoot(GULPAN_CONTENT_DIR);
        Resources::ClearCache();
        std::filesystem::remove_all(root);
    }
    // A size x size picture: the top half one colour, the bottom half another.
    void Halves(const std::string& name, int size, Rgba top, Rgba bottom) {
        std::vector<uint8_t> rgba(static_cast<size_t>(size * size) * 4);
        for (int y = 0; y < size; ++y)
            for (int x = 0; x < size; ++x) {
                uint8_t* p = &rgba[static_cast<size_t>(y * size + x) * 4];
                const Rgba c = y < size / 2 ? top : bottom;
                p[0] = static_cast<uint8_t>(c.r);
                p[1] = static_cast<uint8_t>(c.g);
                p[2] = static_cast<uint8_t>(c.b);
                p[3] = static_cast<uint8_t>(c.a);
            }
        ASSERT_TRUE(Png::Write(root / "Resources" / "ui" / (name + ".png"), size, size, rgba));
    }
};

TEST_F(SpriteFixture, SpritesAndRawImagesShowTheirPicturesUprightAndRawImagesTheirUvRect) {
    Halves("halves", 8, {255, 0, 0, 255}, {0, 0, 255, 255});
    Image* sprite = Picture({100, 100, 200, 200}, {1, 1, 1, 1});
    sprite->sprite = "ui/halves";
    auto* raw = Box({400, 100, 200, 200})->AddComponent<RawImage>();
    raw->texture = "ui/halves";
    raw->uvRect = {0, 0, 1, 0.5f};  // the lower half only
    Frame();
    EXPECT_TRUE(Near(At(200, 280), {255, 0, 0, 255}));
    EXPECT_TRUE(Near(At(200, 120), {0, 0, 255, 255}));
    // Away from the rows where the filter blends the halves.
    EXPECT_TRUE(Near(At(500, 240), {0, 0, 255, 255}));
    EXPECT_TRUE(Near(At(500, 120), {0, 0, 255, 255}));
    EXPECT_EQ(renderer->Stats().uiDrawCalls, 1);
}

TEST_F(SpriteFixture, DifferentSpritesAndColourImagesShareOneDrawWithoutBleedingIntoEachOther) {
    Halves("a", 16, {255, 0, 0, 255}, {0, 0, 255, 255});
    Halves("b", 16, {0, 255, 0, 255}, {255, 255, 0, 255});
    // Overlapping, alternating: only a shared texture lets them be one draw.
    for (int i = 0; i < 6; ++i) {
        Image* image = Picture({100 + static_cast<float>(i) * 60, 100, 100, 100}, {1, 1, 1, 1});
        if (i % 3 == 0) image->sprite = "ui/a";
        if (i % 3 == 1) image->sprite = "ui/b";
    }
    Frame();
    EXPECT_EQ(renderer->Stats().uiDrawCalls, 1);
    // Each shows its own picture up to its edges (a neighbour's pixels would tint them).
    EXPECT_TRUE(Near(At(101, 198), {255, 0, 0, 255}));
    EXPECT_TRUE(Near(At(101, 101), {0, 0, 255, 255}));
    EXPECT_TRUE(Near(At(159, 198), {255, 0, 0, 255}));
    EXPECT_TRUE(Near(At(161, 198), {0, 255, 0, 255}));
    EXPECT_TRUE(Near(At(219, 101), {255, 255, 0, 255}));
    EXPECT_TRUE(Near(At(221, 150), {255, 255, 255, 255}));  // the colour-only one
    EXPECT_TRUE(Near(At(498, 101), {255, 255, 255, 255}));
}

TEST_F(SpriteFixture, ALargePictureDrawsFromItsOwnTexture) {
    Halves("big", 1100, {255, 0, 0, 255}, {0, 0, 255, 255});
    Halves("small", 8, {0, 255, 0, 255}, {0, 255, 0, 255});
    Picture({0, 0, 720, 640}, {1, 1, 1, 1})->sprite = "ui/big";
    Picture({0, 700, 100, 100}, {1, 1, 1, 1})->sprite = "ui/small";
    Frame();
    EXPECT_TRUE(Near(At(360, 600), {255, 0, 0, 255}));
    EXPECT_TRUE(Near(At(360, 40), {0, 0, 255, 255}));
    EXPECT_TRUE(Near(At(50, 750), {0, 255, 0, 255}));
    EXPECT_EQ(renderer->Stats().uiDrawCalls, 2);
}

// The game's own atlas, read back beside the screen to compare pixels.
struct AtlasFixture : UiFixture {
    host::Picture sheet;
    void SetUp() override {
        UiFixture::SetUp();
        Resources::SetContentRoot(GULPAN_CONTENT_DIR);
        std::string error;
        auto png =
            Png::Read(std::filesystem::path(GULPAN_CONTENT_DIR) / "Resources/Atlas/GulpanAtlas.png", &error);
        ASSERT_TRUE(png) << error;
        sheet = std::move(*png);
    }
    static SpriteFrame Sprite(const std::string& name) {
        return ui::ResolveSprite("Atlas/GulpanAtlas#" + name);
    }
    Image* Icon(Rect r, const std::string& name, Color color = {1, 1, 1, 1}, GameObject* parent = nullptr) {
        Image* image = Picture(r, color, parent);
        image->sprite = "Atlas/GulpanAtlas#" + name;
        return image;
    }
    Rgba Texel(int x, int y) const {
        const size_t i =
            (static_cast<size_t>(y) * static_cast<size_t>(sheet.width) + static_cast<size_t>(x)) * 4;
        return {sheet.rgba[i], sheet.rgba[i + 1], sheet.rgba[i + 2], sheet.rgba[i + 3]};
    }
    // A texel tinted and blended over black, as the renderer draws it.
    static Rgba OverBlack(Rgba t, Color tint) {
        const float a = static_cast<float>(t.a) / 255.0f * tint.a;
        auto ch = [a](int c, float k) {
            return static_cast<int>(std::lround(static_cast<float>(c) * k * a));
        };
        return {ch(t.r, tint.r), ch(t.g, tint.g), ch(t.b, tint.b), 255};
    }
    // Screen pixels of the box at (x0, y0) that show the sprite's texels one to one (rows from
    // the bottom on the screen, from the top in the atlas), where `drawn` says the sprite shows;
    // elsewhere the black background must stay.
    template <class F>
    int Matching(const SpriteFrame& f, int x0, int y0, Color tint, F drawn) const {
        int n = 0;
        for (int j = 0; j < f.h; ++j)
            for (int i = 0; i < f.w; ++i) {
                const Rgba want =
                    drawn(i, j) ? OverBlack(Texel(f.x + i, f.y + f.h - 1 - j), tint) : Rgba{0, 0, 0, 255};
                n += Near(At(x0 + i, y0 + j), want, 2) ? 1 : 0;
            }
        return n;
    }
};

TEST_F(AtlasFixture, AnAtlasIconDrawnAtItsPixelSizeShowsExactlyTheAtlasPixelsTintedByItsColour) {
    const SpriteFrame coin = Sprite("Coin"), check = Sprite("Check");
    ASSERT_FALSE(coin.whole);
    Icon({100, 100, static_cast<float>(coin.w), static_cast<float>(coin.h)}, "Coin");
    const Color red{1, 0, 0, 1};
    Icon({300, 100, static_cast<float>(check.w), static_cast<float>(check.h)}, "Check", red);
    Frame();
    auto everywhere = [](int, int) { return true; };
    EXPECT_EQ(Matching(coin, 100, 100, {1, 1, 1, 1}, everywhere), coin.w * coin.h);
    EXPECT_EQ(Matching(check, 300, 100, red, everywhere), check.w * check.h);
    // The white check mark really is there, tinted: a good share of it is bright red.
    EXPECT_GT(Count(300, 100, 300 + check.w, 100 + check.h, [](Rgba p) { return p.r > 200 && p.g == 0; }),
              check.w * check.h / 10);
    EXPECT_EQ(renderer->Stats().uiDrawCalls, 1);
}

TEST_F(AtlasFixture, FillsAndPreserveAspectWorkOnTheSpritesOwnRect) {
    const SpriteFrame bar = Sprite("BarFill"), coin = Sprite("Coin");
    const float bw = static_cast<float>(bar.w), bh = static_cast<float>(bar.h);
    const float cw = static_cast<float>(coin.w), ch = static_cast<float>(coin.h);
    Image* half = Icon({50, 100, bw, bh}, "BarFill");
    half->type = ImageType::Filled;
    half->fillMethod = FillMethod::Horizontal;
    half->SetFillAmount(0.5f);
    Image* quarter = Icon({200, 100, cw, ch}, "Coin");
    quarter->type = ImageType::Filled;
    quarter->fillMethod = FillMethod::Radial360;
    quarter->fillOrigin = 2;  // from the top, clockwise: the upper-right quarter
    quarter->SetFillAmount(0.25f);
    // Twice as wide as the coin: it keeps its shape in the middle.
    Image* kept = Icon({350, 100, 2 * cw, ch}, "Coin");
    kept->preserveAspect = true;
    Frame();
    EXPECT_EQ(Matching(bar, 50, 100, {1, 1, 1, 1}, [&](int i, int) { return i < bar.w / 2; }), bar.w * bar.h);
    // The pie's edges cut pixels in part; away from them each quarter is all or nothing.
    const int cx = coin.w / 2, cy = coin.h / 2;
    EXPECT_GE(Matching(coin, 200, 100, {1, 1, 1, 1}, [&](int i, int j) { return i >= cx && j >= cy; }),
              coin.w * coin.h - coin.w - coin.h);
    EXPECT_EQ(Matching(coin, 350 + coin.w / 2, 100, {1, 1, 1, 1}, [](int, int) { return true; }),
              coin.w * coin.h);
    EXPECT_EQ(Count(350, 100, 350 + coin.w / 2, 100 + coin.h, Black), coin.w / 2 * coin.h);
    EXPECT_EQ(Count(350 + coin.w * 3 / 2, 100, 350 + 2 * coin.w, 100 + coin.h, Black), coin.w / 2 * coin.h);
}

TEST_F(AtlasFixture, ANineSlicedButtonKeepsItsCornersAtAnySize) {
    const SpriteFrame button = Sprite("ButtonPrimary");
    ASSERT_GT(button.border.x, 0);
    // The border in screen pixels (the canvas is not scaled here): 2 atlas pixels each.
    const int left = static_cast<int>(button.border.x), bottom = static_cast<int>(button.border.y);
    const int right = static_cast<int>(button.border.z), top = static_cast<int>(button.border.w);
    const Rect sizes[] = {{40, 40, 200, 100}, {40, 300, 640, 300}, {300, 700, 90, 80}};
    for (const Rect& r : sizes) {
        Image* b = Icon(r, "ButtonPrimary");
        b->type = ImageType::Sliced;
    }
    Frame();
    // Each corner pixel is the 2 x 2 atlas texels under it, filtered: straight colour averaged,
    // then blended by the averaged alpha.
    auto corner = [&](int sx, int sy, int tx, int ty) {
        Rgba sum{0, 0, 0, 0};
        for (int dy = 0; dy < 2; ++dy)
            for (int dx = 0; dx < 2; ++dx) {
                const Rgba t = Texel(tx + dx, ty + dy);
                sum = {sum.r + t.r, sum.g + t.g, sum.b + t.b, sum.a + t.a};
            }
        const Rgba want = OverBlack({sum.r / 4, sum.g / 4, sum.b / 4, sum.a / 4}, {1, 1, 1, 1});
        return Near(At(sx, sy), want, 3);
    };
    for (const Rect& r : sizes) {
        const int x0 = static_cast<int>(r.x), y0 = static_cast<int>(r.y);
        const int x1 = x0 + static_cast<int>(r.width), y1 = y0 + static_cast<int>(r.height);
        int good = 0;
        for (int j = 0; j < bottom; ++j)
            for (int i = 0; i < left; ++i)
                good += corner(x0 + i, y0 + j, button.x + 2 * i, button.y + button.h - 2 - 2 * j) ? 1 : 0;
        for (int j = 0; j < top; ++j)
            for (int i = 0; i < right; ++i)
                good +=
                    corner(x1 - 1 - i, y1 - 1 - j, button.x + button.w - 2 - 2 * i, button.y + 2 * j) ? 1 : 0;
        EXPECT_EQ(good, left * bottom + right * top) << r.width << " x " << r.height;
        // Rounded: the very corner is empty, the middle is the button's warm colour.
        EXPECT_TRUE(Black(At(x0, y0))) << r.width;
        const Rgba middle = At((x0 + x1) / 2, (y0 + y1) / 2);
        EXPECT_TRUE(middle.r > 200 && middle.b < 120)
            << r.width << ": " << middle.r << "," << middle.g << "," << middle.b;
    }
}

TEST_F(AtlasFixture, AtlasSpritesAndColourImagesDrawInOneCall) {
    const char* names[] = {"Coin", "Star", "Gem", "Settings", "ButtonGreen", "PanelWhite", "Check", "Lock"};
    // Overlapping and alternating, so only a shared texture lets them batch.
    for (int i = 0; i < 32; ++i) {
        Image* image = Picture({static_cast<float>(20 + 20 * i), 200, 60, 60},
                               {1, static_cast<float>(i % 4) / 4.0f, 0.5f, 1});
        if (i % 2 == 0) {
            image->sprite = std::string("Atlas/GulpanAtlas#") + names[(i / 2) % 8];
            image->type = i % 4 == 0 ? ImageType::Sliced : ImageType::Simple;
        }
    }
    Frame();
    EXPECT_EQ(renderer->Stats().uiDrawCalls, 1);
    EXPECT_FALSE(Black(At(45, 230)));
}

TEST_F(AtlasFixture, AMaskWithAPictureClipsItsChildrenToThePicturesShape) {
    // A round mask over a square of green, hidden itself; then a sibling over its corner.
    auto maskAt = [&](Rect r, GameObject* parent = nullptr) {
        Image* shape = Icon(r, "Circle", {1, 1, 1, 1}, parent);
        shape->gameObject()->AddComponent<Mask>()->showMaskGraphic = false;
        return shape->gameObject();
    };
    GameObject* round = maskAt({100, 100, 200, 200});
    Picture({0, 0, 200, 200}, {0, 1, 0, 1}, round);
    Picture({100, 400, 20, 20}, {0, 1, 0, 1});  // after the mask, where no mask is
    // Two masks nested: only where both circles are.
    GameObject* outer = maskAt({400, 100, 200, 200});
    GameObject* inner = maskAt({100, 0, 200, 200}, outer);
    Picture({-100, 0, 400, 200}, {0, 1, 0, 1}, inner);
    Frame();
    // The disc: its middle, none of its corners, about pi r^2 in all.
    EXPECT_TRUE(Green(At(200, 200)));
    for (auto [x, y] : {std::pair{101, 101}, {298, 101}, {101, 298}, {298, 298}})
        EXPECT_TRUE(Black(At(x, y))) << x << "," << y;
    // As much of the square as the picture has solid texels, scaled up.
    const SpriteFrame circle = Sprite("Circle");
    int solid = 0;
    for (int y = 0; y < circle.h; ++y)
        for (int x = 0; x < circle.w; ++x) solid += Texel(circle.x + x, circle.y + y).a >= 128 ? 1 : 0;
    const float want = static_cast<float>(solid) * 200 * 200 / static_cast<float>(circle.w * circle.h);
    EXPECT_GT(want, 0.7f * 200 * 200);
    EXPECT_NEAR(Count(100, 100, 300, 300, [](Rgba p) { return p.g > 128; }), want, want * 0.01f);
    EXPECT_EQ(Count(100, 400, 120, 420, Green), 400) << "the stencil is back to nothing after the mask";
    // The lens where the two circles overlap shows; inside both rectangles but outside one
    // circle, nothing does.
    EXPECT_TRUE(Green(At(550, 200)));
    EXPECT_TRUE(Black(At(590, 290))) << "inside the inner circle only";
    EXPECT_TRUE(Black(At(510, 290))) << "inside the outer circle only";
    EXPECT_GT(Count(500, 100, 600, 300, Green), 3000);
}

TEST_F(AtlasFixture, AMissingSpriteNameDrawsTheColourAndLogsOneLine) {
    testsupport::LogCapture log;
    Image* image = Icon({100, 100, 120, 80}, "NoSuchSprite", {0, 1, 0, 1});
    image->type = ImageType::Sliced;
    for (int i = 0; i < 3; ++i) Frame();
    EXPECT_EQ(Count(100, 100, 220, 180, Green), 120 * 80);
    EXPECT_EQ(log.Count("NoSuchSprite"), 1);
}

// A 3D scene seen from z = -10 looking along +z, with a label in world space at the origin:
// a canvas of 200 x 100 units scaled to 2 x 1 world units, all green, and a text on it.
struct WorldFixture : UiFixture {
    GameObject* label = nullptr;
    Canvas* labelCanvas = nullptr;
    void SetUp() override {
        UiFixture::SetUp();
        RenderSettings::Reset();
        RenderSettings::SetAmbientLight({0.6f, 0.6f, 0.6f, 1});
        camera->transform()->SetPosition({0, 0, -10});
        label = GameObject::CreateWithRect("Lab_Name");
        labelCanvas = label->AddComponent<Canvas>();
        labelCanvas->renderMode = RenderMode::WorldSpace;
        RectLayout layout;  // centred on its position
        layout.sizeDelta = {200, 100};
        RectTransform::Of(label)->SetLayout(layout);
        label->transform()->SetLocalScale({0.01f, 0.01f, 0.01f});
        Picture({0, 0, 200, 100}, {0, 1, 0, 1}, label);
        Label({0, 0, 200, 100}, "Hi 你好", 40, {0, 0, 0, 1}, label)->alignment = TextAnchor::MiddleCenter;
    }
    MeshRenderer* Building(Vector3 at) {
        GameObject* o = GameObject::Create("Building");
        o->transform()->SetPosition(at);  // its foot
        o->transform()->SetLocalScale({6, 6, 1});
        auto* r = o->AddComponent<MeshRenderer>();
        r->primitive = PrimitiveShape::Box;
        r->color = {0, 0, 1, 1};
        return r;
    }
    // Pixels of the label's part of the picture (222 x 111 pixels around the centre) that
    // show its green.
    int LabelGreen() const { return Count(250, 585, 470, 695, Green); }
    int LabelInk() const { return Count(250, 585, 470, 695, Black); }
};

TEST_F(WorldFixture, AWorldSpaceLabelIsHiddenBehindABuildingAndShownInFrontOfIt) {
    Frame();
    // Alone: the label sits where the camera's projection puts it, text and all.
    const int alone = LabelGreen();
    EXPECT_GT(alone, 200 * 90);
    EXPECT_GT(LabelInk(), 300) << "the text over the label";
    EXPECT_EQ(Count(0, 0, 720, 560, Green), 0) << "nothing of it far below the centre";
    EXPECT_GE(renderer->Stats().uiDrawCalls, 1);

    MeshRenderer* building = Building({0, -3, -4});  // between the camera and the label
    Frame();
    EXPECT_EQ(LabelGreen(), 0);
    EXPECT_EQ(LabelInk(), 0);
    const Rgba wall = At(360, 640);
    EXPECT_TRUE(wall.b > 40 && wall.g < wall.b / 3) << wall.r << "," << wall.g << "," << wall.b;

    building->transform()->SetPosition({0, -3, 4});  // behind it
    Frame();
    EXPECT_EQ(LabelGreen(), alone);
    const Rgba beside = At(360, 640 + 120);  // the wall shows around the label
    EXPECT_TRUE(beside.b > 40 && beside.g < beside.b / 3) << beside.r << "," << beside.g << "," << beside.b;
}

TEST_F(WorldFixture, ALabelThatFacesTheCameraTurnsToItAndOneThatDoesNotIsSeenEdgeOn) {
    // The camera looks along -x from the right: the label's plane is edge-on to it.
    camera->transform()->SetPosition({10, 0, 0});
    camera->transform()->SetRotation(math::Euler(0, -90, 0));
    Frame();
    EXPECT_EQ(LabelGreen(), 0);
    labelCanvas->faceCamera = true;
    Frame();
    EXPECT_GT(LabelGreen(), 200 * 90);
    EXPECT_GT(LabelInk(), 300);
    // The text reads left to right: its ink starts in the left half ("Hi" before the rest).
    EXPECT_GT(Count(250, 585, 330, 695, Black), 50);
}

TEST_F(WorldFixture, WorldCanvasesFollowTheCullingMaskAndScreenCanvasesStayOnTop) {
    label->SetLayer(5);
    camera->cullingMask = ~(1 << 5);
    Frame();
    EXPECT_EQ(LabelGreen(), 0);
    camera->cullingMask = -1;
    // A red screen-space bar across the label's middle.
    Picture({0, 630, 720, 20}, {1, 0, 0, 1});
    Frame();
    EXPECT_GT(LabelGreen(), 0);
    EXPECT_EQ(Count(0, 630, 720, 650, [](Rgba p) { return p.r == 255 && p.g == 0; }), 720 * 20);
}

TEST_F(WorldFixture, AMaskInWorldSpaceClipsToTheRectangleItCoversOnTheScreen) {
    // The left half of the label, masked.
    GameObject* view = Box({0, 0, 100, 100}, label);
    view->AddComponent<RectMask2D>();
    Picture({0, 0, 300, 100}, {1, 0, 1, 1}, view);
    Frame();
    EXPECT_GT(Count(250, 585, 355, 695, [](Rgba p) { return p.r == 255 && p.b == 255 && p.g == 0; }),
              100 * 100);
    EXPECT_EQ(Count(365, 585, 720, 695, [](Rgba p) { return p.r == 255 && p.b == 255; }), 0);
}

struct Greyer : Component, ImageEffect {
    Material material{"Hidden/Grayscale"};
    const Material* ImageEffectMaterial() override { return &material; }
};

TEST_F(WorldFixture, ACamerasImageEffectsTakeItsWorldLabelsWithTheScene) {
    camera->gameObject()->AddComponent<Greyer>();
    Frame();
    // The green label comes out grey: drawn before the effect, inside the camera's picture.
    const Rgba p = At(260, 600);
    EXPECT_GT(p.g, 60);
    EXPECT_NEAR(p.r, p.g, 2);
    EXPECT_NEAR(p.b, p.g, 2);
    EXPECT_EQ(LabelGreen(), 0);
}

TEST(UiRendererWithoutGl, CountsTheSameBatchesAndDrawsNothing) {
    Engine engine;
    Screen::SetResolution(kW, kH);
    auto& renderer = engine.AddSubsystem<Renderer>(RendererOptions{true});
    GameObject* canvas = GameObject::CreateWithRect("Canvas");
    canvas->AddComponent<Canvas>();
    for (int i = 0; i < 3; ++i) {
        GameObject* o = GameObject::CreateWithRect("Box", canvas->transform());
        o->AddComponent<Image>();
        GameObject* t = GameObject::CreateWithRect("Label", canvas->transform());
        t->AddComponent<Text>()->text = "Hi";
    }
    engine.Step(1.0f / 60.0f);
    // Image, text, image, text, ... all on one spot: each must draw over the one before.
    EXPECT_EQ(renderer.Stats().uiDrawCalls, 6);
    EXPECT_EQ(renderer.Stats().drawCalls, 6);
    // A world-space label seen by a camera is counted too.
    GameObject* cam = GameObject::Create("Cam");
    cam->AddComponent<Camera>();
    cam->transform()->SetPosition({0, 0, -10});
    GameObject* label = GameObject::CreateWithRect("Lab_Name");
    label->AddComponent<Canvas>()->renderMode = RenderMode::WorldSpace;
    RectTransform::Of(label)->SetLayout(RectLayout{});  // 100 x 100 about its position
    label->transform()->SetLocalScale({0.01f, 0.01f, 0.01f});
    GameObject::CreateWithRect("Img", label->transform())->AddComponent<Image>();
    engine.Step(1.0f / 60.0f);
    EXPECT_EQ(renderer.Stats().uiDrawCalls, 7);
}
