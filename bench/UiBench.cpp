// Costs of a frame of a busy screen at 720 x 1280: a scaled root canvas with a title bar, a
// list of 24 rows (background, icon, coin, badge, label) in a masked scroll area, a ring, a button
// bar and a popup canvas on top: about 100 images and 30 texts, Latin and Chinese. The CPU
// work of building the frame's batches (the renderer without GL: meshes, glyph layout,
// batching) and a whole frame drawn on Mesa's llvmpipe offscreen. LP_NUM_THREADS is pinned to
// 4 unless set. Counters: ui_draw_calls, ui_triangles, images, texts. The "/1" runs draw the
// same screen with the generated atlas's sprites (nine-sliced panels and buttons, icons)
// instead of plain colours.
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <memory>
#include <string>

#include "framework/core/SceneSingleton.h"
#include "framework/ui/PanelRoot.h"
#include "framework/ui/UiManager.h"
#include "framework/ui/UiPanel.h"
#include "game/match/GameComponents.h"
#include "host/content/ProjectSettings.h"
#include "host/content/Resources.h"
#include "host/core/Engine.h"
#include "host/core/GameObject.h"
#include "host/core/HostLog.h"
#include "host/core/RectTransform.h"
#include "host/platform/Screen.h"
#include "host/render/Camera.h"
#include "host/render/OffscreenContext.h"
#include "host/render/Renderer.h"
#include "host/ui/Canvas.h"
#include "host/ui/Image.h"
#include "host/ui/Mask.h"
#include "host/ui/Text.h"

namespace {

constexpr int kW = 720, kH = 1280;

class Screenful {
  public:
    Screenful(bool gl, bool sprites) : sprites_(sprites) {
        setenv("LP_NUM_THREADS", "4", 0);
        host::HostLog::SetStderrEnabled(false);
        if (gl) {
            context = host::OffscreenContext::Create(kW, kH, &error);
            if (!context) return;
        }
        host::Resources::SetContentRoot(GULPAN_CONTENT_DIR);
        host::Screen::SetResolution(kW, kH);
        engine = std::make_unique<host::Engine>();
        host::RendererOptions options;
        options.null = !gl;
        renderer = &engine->AddSubsystem<host::Renderer>(options);
        renderer->SetTargetSize(kW, kH);
        if (context) renderer->SetTargetFramebuffer(context->framebuffer());
        host::GameObject* cam = host::GameObject::Create("Camera");
        auto* camera = cam->AddComponent<host::Camera>();
        camera->clearFlags = host::CameraClearFlags::SolidColor;
        camera->backgroundColor = {0.45f, 0.7f, 0.9f, 1};
        Build();
        engine->Step(1.0f / 60.0f);  // glyphs into the atlas, textures up
    }
    ~Screenful() {
        engine.reset();
        context.reset();
    }

    std::unique_ptr<host::OffscreenContext> context;
    std::unique_ptr<host::Engine> engine;
    host::Renderer* renderer = nullptr;
    std::string error;
    int images = 0, texts = 0;

  private:
    host::GameObject* root = nullptr;
    bool sprites_ = false;

    host::GameObject* Box(host::Rect r, host::GameObject* parent) {
        host::GameObject* o = host::GameObject::CreateWithRect("Box", parent->transform());
        host::RectLayout layout;
        layout.anchorMin = layout.anchorMax = layout.pivot = {0, 0};
        layout.anchoredPosition = {r.x, r.y};
        layout.sizeDelta = {r.width, r.height};
        host::RectTransform::Of(o)->SetLayout(layout);
        return o;
    }
    // A plain colour, or with sprites on the atlas sprite named (nine-sliced when asked).
    host::Image* Picture(host::Rect r, host::Color c, host::GameObject* parent, const char* sprite = nullptr,
                         bool sliced = false) {
        auto* image = Box(r, parent)->AddComponent<host::Image>();
        image->color = c;
        if (sprites_ && sprite) {
            image->sprite = std::string("Atlas/GulpanAtlas#") + sprite;
            image->color = {1, 1, 1, 1};
            if (sliced) image->type = host::ImageType::Sliced;
        }
        ++images;
        return image;
    }
    host::Text* Label(host::Rect r, const std::string& s, int size, host::GameObject* parent) {
        auto* text = Box(r, parent)->AddComponent<host::Text>();
        text->text = s;
        text->fontSize = size;
        ++texts;
        return text;
    }
    host::GameObject* Canvas(const char* name, int order) {
        host::GameObject* o = host::GameObject::CreateWithRect(name);
        o->AddComponent<host::Canvas>()->sortingOrder = order;
        o->AddComponent<host::CanvasScaler>();
        return o;
    }

    void Build() {
        root = Canvas("Screen", 0);
        host::GameObject* bar =
            Picture({0, 1160, 720, 120}, {1, 0.75f, 0.2f, 1}, root, "PanelWhite", true)->gameObject();
        Label({20, 20, 400, 80}, "关卡 12  Level 12", 40, bar)->bold = true;
        Picture({560, 30, 60, 60}, {1, 0.85f, 0.1f, 1}, bar, "Coin");
        Label({620, 30, 90, 60}, "1280", 32, bar);
        // The list, clipped to its area.
        host::GameObject* view = Box({20, 260, 680, 880}, root);
        view->AddComponent<host::RectMask2D>();
        Picture({0, 0, 680, 880}, {1, 1, 1, 0.8f}, view, "PanelWhite", true);
        for (int i = 0; i < 24; ++i) {
            host::GameObject* row = Picture({10, 780.0f - static_cast<float>(i) * 90, 660, 84},
                                            {0.95f, 0.95f, 1, 1}, view, "PanelInset", true)
                                        ->gameObject();
            Picture({8, 8, 68, 68}, {0.3f, 0.6f, 1, 1}, row, i % 2 ? "Trophy" : "Medal");
            Picture({580, 22, 40, 40}, {1, 0.3f, 0.3f, 1}, row, "Badge");
            Picture({530, 22, 40, 40}, {1, 0.85f, 0.1f, 1}, row, "Coin");
            Label({90, 0, 480, 84},
                  "玩家 Player " + std::to_string(i + 1) + "  得分 " + std::to_string(1000 - i * 37), 28,
                  row);
        }
        host::Image* ring = Picture({300, 150, 120, 120}, {0.2f, 0.9f, 0.4f, 1}, root, "ExpRing");
        ring->type = host::ImageType::Filled;
        ring->SetFillAmount(0.7f);
        for (int i = 0; i < 3; ++i) {
            host::GameObject* button = Picture({30.0f + static_cast<float>(i) * 230, 40, 200, 90},
                                               {1, 0.6f, 0.1f, 1}, root, "ButtonPrimary", true)
                                           ->gameObject();
            Label({0, 0, 200, 90}, i == 0 ? "开始" : i == 1 ? "Shop" : "设置", 36, button)->bold = true;
        }
        // A popup over it all, on its own canvas.
        host::GameObject* popup = Canvas("Popup", 10);
        host::GameObject* panel =
            Picture({110, 400, 500, 360}, {1, 1, 1, 1}, popup, "PanelWhite", true)->gameObject();
        Picture({0, 300, 500, 60}, {0.3f, 0.6f, 1, 1}, panel, "Ribbon", true);
        Label({0, 300, 500, 60}, "恭喜 Congratulations", 32, panel);
        Label({20, 100, 460, 180}, "你吞下了整座城市！ You swallowed the whole city!", 30, panel);
        Picture({150, 20, 200, 70}, {1, 0.6f, 0.1f, 1}, panel, "ButtonGreen", true);
        Label({150, 20, 200, 70}, "OK", 32, panel);
    }
};

void Counters(benchmark::State& state, const Screenful& s) {
    const host::RenderStats& stats = s.renderer->Stats();
    state.counters["ui_draw_calls"] = stats.uiDrawCalls;
    state.counters["ui_triangles"] = stats.uiTriangles;
    state.counters["images"] = s.images;
    state.counters["texts"] = s.texts;
}

// The CPU side alone: meshes, glyph layout and batching, no GL.
void BM_UiFrameBuild(benchmark::State& state) {
    Screenful s(false, state.range(0) != 0);
    for (auto _ : state) s.engine->Step(1.0f / 60.0f);
    Counters(state, s);
}
BENCHMARK(BM_UiFrameBuild)->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);

// A whole frame drawn offscreen (the camera's clear and the canvases); the picture is read
// back each time so that the GL work is waited for (the read-back is in the figure).
void BM_UiFrameRendered(benchmark::State& state) {
    Screenful s(true, state.range(0) != 0);
    if (!s.context) {
        state.SkipWithError(s.error.c_str());
        return;
    }
    for (auto _ : state) {
        s.engine->Step(1.0f / 60.0f);
        benchmark::DoNotOptimize(s.context->ReadPixels());
    }
    Counters(state, s);
}
BENCHMARK(BM_UiFrameRendered)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

}  // namespace

// The widget gallery panel (content UI/Gallery) opened through the UI manager as the game
// opens its screens: buttons, toggles, a slider, fills, a grid, a masked scrolling list and an
// input field in Chinese and Latin. The same two figures as above.
namespace {

class Gallery {
  public:
    explicit Gallery(bool gl) {
        setenv("LP_NUM_THREADS", "4", 0);
        host::HostLog::SetStderrEnabled(false);
        if (gl) {
            context = host::OffscreenContext::Create(kW, kH, &error);
            if (!context) return;
        }
        host::Resources::SetContentRoot(GULPAN_CONTENT_DIR);
        host::ProjectSettings::Load(host::Resources::ContentRoot() / "ProjectSettings");
        Gulpan::RegisterGameComponents();
        host::Screen::SetResolution(kW, kH);
        engine = std::make_unique<host::Engine>();
        host::RendererOptions options;
        options.null = !gl;
        renderer = &engine->AddSubsystem<host::Renderer>(options);
        renderer->SetTargetSize(kW, kH);
        if (context) renderer->SetTargetFramebuffer(context->framebuffer());
        NembraEngine::UiManager::Instance()->Init();
        NembraEngine::UiManager::SetSize({kW, kH});
        NembraEngine::UiPanel* layer = NembraEngine::PanelRoot::WinPanel();
        NembraEngine::UiPanel* panel =
            layer ? layer->NewChildPanel<NembraEngine::UiPanel>("UI/Gallery/GalleryPanel",
                                                                NembraEngine::LoadType::Resources, {})
                  : nullptr;
        if (!panel) {
            error = "the gallery panel did not open";
            return;
        }
        panel->Show();
        engine->Step(1.0f / 60.0f);  // layout, glyphs into the atlas
        opened = true;
    }
    ~Gallery() {
        // The UI manager's singletons and sizes outlive an engine: gone, so the next run
        // builds them afresh.
        NembraEngine::SceneSingletonBuffer::Clear();
        NembraEngine::UiManager::FixedSize = {0, 0};
        engine.reset();
        context.reset();
    }
    Gallery(const Gallery&) = delete;
    Gallery& operator=(const Gallery&) = delete;

    std::unique_ptr<host::OffscreenContext> context;
    std::unique_ptr<host::Engine> engine;
    host::Renderer* renderer = nullptr;
    std::string error;
    bool opened = false;
};

void GalleryCounters(benchmark::State& state, const Gallery& g) {
    const host::RenderStats& stats = g.renderer->Stats();
    state.counters["ui_draw_calls"] = stats.uiDrawCalls;
    state.counters["ui_triangles"] = stats.uiTriangles;
}

void BM_GalleryFrameBuild(benchmark::State& state) {
    Gallery g(false);
    if (!g.opened) {
        state.SkipWithError(g.error.c_str());
        return;
    }
    for (auto _ : state) g.engine->Step(1.0f / 60.0f);
    GalleryCounters(state, g);
}
BENCHMARK(BM_GalleryFrameBuild)->Unit(benchmark::kMicrosecond);

void BM_GalleryFrameRendered(benchmark::State& state) {
    Gallery g(true);
    if (!g.opened) {
        state.SkipWithError(g.error.c_str());
        return;
    }
    for (auto _ : state) {
        g.engine->Step(1.0f / 60.0f);
        benchmark::DoNotOptimize(g.context->ReadPixels());
    }
    GalleryCounters(state, g);
}
BENCHMARK(BM_GalleryFrameRendered)->Unit(benchmark::kMillisecond);

}  // namespace
