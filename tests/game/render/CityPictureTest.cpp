// The City mid-match from the match camera, drawn offscreen at 720 x 1280. The checks find
// their places through the camera (holes from their world positions), so that they hold when
// the map's layout changes. GULPAN_CITY_PICTURE=<file.png> keeps the picture for looking.
#include <gtest/gtest.h>

#include <cstdlib>

#include "framework/core/EventControl.h"
#include "framework/ui/UiManager.h"
#include "framework/ui/UiRoot.h"
#include "game/match/BasePlayer.h"
#include "game/match/BuildingPool.h"
#include "game/match/CommonData.h"
#include "game/match/ConfigMgr.h"
#include "game/match/GameComponents.h"
#include "game/match/GreyShaderController.h"
#include "game/match/HoleDataMgr.h"
#include "game/match/MatchRunner.h"
#include "game/match/MultiLanguageMgr.h"
#include "game/match/Player.h"
#include "game/match/PlayerPool.h"
#include "host/content/ContentSceneLoader.h"
#include "host/content/ProjectSettings.h"
#include "host/content/Resources.h"
#include "host/core/Engine.h"
#include "host/core/GameObject.h"
#include "host/core/Random.h"
#include "host/core/Transform.h"
#include "host/input/Input.h"
#include "host/physics/Collider.h"
#include "host/physics/Physics.h"
#include "host/physics/PhysicsWorld.h"
#include "host/render/Camera.h"
#include "host/render/MeshRenderer.h"
#include "host/render/OffscreenContext.h"
#include "host/render/Png.h"
#include "host/render/RenderSettings.h"
#include "host/render/Renderer.h"

using namespace host;

namespace {

constexpr int kW = 720, kH = 1280;

struct Px {
    int r, g, b;
    int sum() const { return r + g + b; }
};

class CityPicture : public ::testing::Test {
  protected:
    // The context outlives the engine, whose renderer frees its GL objects as it goes.
    std::unique_ptr<OffscreenContext> context;
    std::unique_ptr<Engine> engine;
    std::unique_ptr<Gulpan::MatchRunner> runner;
    Renderer* renderer = nullptr;
    Camera* camera = nullptr;
    std::vector<uint8_t> pixels;

    void SetUp() override {
        std::string error;
        context = OffscreenContext::Create(kW, kH, &error);
        ASSERT_TRUE(context) << error;
        Resources::SetContentRoot(GULPAN_CONTENT_DIR);
        ProjectSettings::Reset();
        RenderSettings::Reset();
        Gulpan::RegisterGameComponents();
        Gulpan::MultiLanguageMgr::LType = Gulpan::LanguageType::Chinese;
        Gulpan::MultiLanguageMgr::Init("Excel/language");
        Gulpan::ConfigMgr::Init();
        Gulpan::CommonData::Reset();
        Gulpan::HoleDataMgr::UserData = Gulpan::UserData::CreateNew();
        Gulpan::BuildingPool::Reset();
        Gulpan::PlayerPool::_playerBuffer.clear();
        Gulpan::PlayerPool::Player = nullptr;
        engine = std::make_unique<Engine>();
        engine->AddSubsystem<PhysicsWorld>();
        engine->AddSubsystem<InputSystem>();
        Random::InitState(7);
        engine->SetSceneLoader(std::make_unique<ContentSceneLoader>());
        ASSERT_TRUE(engine->LoadSceneNow("game"));
        engine->Step(1.0f / 60.0f);
        runner = std::make_unique<Gulpan::MatchRunner>(*engine);
        ASSERT_TRUE(runner->Begin(1, 0, 2, 1, true, &error)) << error;
        // Some seconds in, without drawing: the renderer comes later and finds what is there.
        // Towers can stand between the camera and the hole (the game makes them see-through
        // later); play on until the player's mouth is in plain sight.
        for (int i = 0; i < 240; ++i) runner->Step();
        for (int i = 0; i < 1200 && !PlayerInSight(); ++i) runner->Step();
        ASSERT_TRUE(PlayerInSight());
    }
    static bool PlayerInSight() {
        Gulpan::Player* player = Gulpan::PlayerPool::Player.Get();
        Camera* cam = FindObjectOfType<Camera>();
        if (!player || !cam || !player->Gulpan) return false;
        const Vector3 eye = cam->transform()->position();
        const Vector3 centre = player->Gulpan->transform()->position();
        const float radius = player->Gulpan->transform()->lossyScale().x * 0.5f;
        for (Vector3 d : {Vector3(0), Vector3(radius, 0, 0), Vector3(-radius, 0, 0), Vector3(0, 0, radius),
                          Vector3(0, 0, -radius)}) {
            const Vector3 to = centre + d - eye;
            for (const RaycastHit& hit :
                 Physics::RaycastAll(eye, glm::normalize(to), glm::length(to) * 0.97f)) {
                if (hit.collider && hit.collider->gameObject()->CompareTag("building")) return false;
            }
        }
        return true;
    }
    void TearDown() override {
        runner.reset();
        engine.reset();
        Gulpan::PlayerPool::_playerBuffer.clear();
        Gulpan::PlayerPool::Player = nullptr;
        Gulpan::BuildingPool::Reset();
        RenderSettings::Reset();
        context.reset();
    }
    void StartDrawing() {
        renderer = &engine->AddSubsystem<Renderer>();
        ASSERT_TRUE(renderer->ok());
        renderer->SetTargetSize(kW, kH);
        renderer->SetTargetFramebuffer(context->framebuffer());
        // The scene camera under the follow rig.
        camera = FindObjectOfType<Camera>();
        ASSERT_NE(camera, nullptr);
    }
    void Frame() {
        runner->Step();
        pixels = context->ReadPixels();
    }
    Px At(int x, int y) const {
        x = std::clamp(x, 0, kW - 1);
        y = std::clamp(y, 0, kH - 1);
        const size_t i = (static_cast<size_t>(y) * kW + static_cast<size_t>(x)) * 4;
        return {pixels[i], pixels[i + 1], pixels[i + 2]};
    }
    // Top-down pixel coordinates of a world point.
    std::pair<int, int> Screen(const Vector3& world) const {
        const Vector3 s = camera->WorldToScreenPoint(world);
        return {static_cast<int>(s.x), kH - 1 - static_cast<int>(s.y)};
    }
    bool OnScreen(const Vector3& world, int margin = 20) const {
        auto [x, y] = Screen(world);
        return camera->WorldToViewportPoint(world).z > 0 && x >= margin && y >= margin && x < kW - margin &&
               y < kH - margin;
    }
    struct Mouth {
        Vector3 centre;
        float radius;
    };
    static std::vector<Mouth> Mouths() {
        std::vector<Mouth> out;
        for (Gulpan::BasePlayer* hole : Gulpan::PlayerPool::_playerBuffer) {
            GameObject* g = hole->Gulpan.Get();
            if (!g || !g->activeInHierarchy()) continue;
            out.push_back({g->transform()->position(), g->transform()->lossyScale().x * 0.5f});
        }
        return out;
    }
    // Where the ray through a pixel meets the ground.
    Vector3 GroundAt(int x, int y) const {
        const Ray ray = camera->ScreenPointToRay(Vector3(x + 0.5f, kH - 1 - y + 0.5f, 0));
        const float t = -ray.origin.y / ray.direction.y;
        return ray.origin + ray.direction * t;
    }
    bool InAMouth(int x, int y, float slack) const {
        const Vector3 p = GroundAt(x, y);
        for (const Mouth& m : Mouths()) {
            if (glm::length(Vector2(p.x - m.centre.x, p.z - m.centre.z)) < m.radius * slack) return true;
        }
        return false;
    }
    void Keep(const char* suffix) const {
        if (const char* file = std::getenv("GULPAN_CITY_PICTURE"))
            Png::Write(std::string(file) + suffix, kW, kH, pixels);
    }
};

bool Magenta(Px p) {
    return p.r > 120 && p.b > 120 && p.g < 60;
}

}  // namespace

TEST_F(CityPicture, MidMatchTheCityShowsGroundBuildingsBlackMouthsShadowsAndFog) {
    ASSERT_NO_FATAL_FAILURE(StartDrawing());
    Frame();
    Keep(".png");
    const RenderStats stats = renderer->Stats();
    EXPECT_LE(stats.drawCalls, 30);
    EXPECT_GT(stats.instances, 30);

    // Black mouths: the player's hole is in the middle of the view; most of its mouth is black
    // (a falling building may cover some of it).
    Gulpan::Player* player = Gulpan::PlayerPool::Player.Get();
    ASSERT_NE(player, nullptr);
    const std::vector<Mouth> mouths = Mouths();
    int seenMouths = 0;
    for (const Mouth& m : mouths) {
        if (!OnScreen(m.centre, 60)) continue;
        ++seenMouths;
        int black = 0, taps = 0;
        for (int k = 0; k < 16; ++k) {
            const float a = 6.2831853f * static_cast<float>(k) / 16;
            auto [x, y] = Screen(m.centre + Vector3(std::sin(a), 0, std::cos(a)) * (m.radius * 0.8f));
            ++taps;
            black += At(x, y).sum() < 12;
        }
        EXPECT_GE(black * 2, taps) << "a mouth at " << m.centre.x << ", " << m.centre.z;
    }
    EXPECT_GE(seenMouths, 1);

    // Ground and buildings: the picture is mostly lit ground in low-saturation greys and
    // greens, with many pixels of the buildings' pastel colours.
    int greyish = 0, coloured = 0, black = 0, total = 0;
    for (int y = 0; y < kH; y += 4) {
        for (int x = 0; x < kW; x += 4) {
            const Px p = At(x, y);
            const int hi = std::max({p.r, p.g, p.b}), lo = std::min({p.r, p.g, p.b});
            ++total;
            if (hi < 12) {
                ++black;
            } else if (hi - lo < 28 && hi > 50) {
                ++greyish;
            } else if (hi - lo >= 40) {
                ++coloured;
            }
        }
    }
    EXPECT_GT(greyish, total / 5) << "ground";
    EXPECT_GT(coloured, total / 50) << "buildings in their colours";
    EXPECT_LT(black, total / 10) << "only the mouths are black";

    // Shadows: with the shadow distance at 0 the same frame has no shadows; a good share of
    // the picture is then brighter.
    const std::vector<uint8_t> shadowed = pixels;
    const float distance = QualitySettings::shadowDistance();
    QualitySettings::SetShadowDistance(0);
    renderer->Render();
    pixels = context->ReadPixels();
    int darker = 0;
    for (size_t i = 0; i < pixels.size(); i += 16)
        darker += shadowed[i] + 20 < pixels[i] && shadowed[i + 1] + 20 < pixels[i + 1];
    EXPECT_GT(darker, static_cast<int>(pixels.size() / 16 / 50)) << "shadows on the ground";
    QualitySettings::SetShadowDistance(distance);

    // Fog: the far (top) part of the picture changes more when the fog goes than the near one.
    ASSERT_TRUE(RenderSettings::fog()) << "the map sets its fog";
    renderer->Render();
    const std::vector<uint8_t> fogged = context->ReadPixels();
    RenderSettings::SetFog(false);
    renderer->Render();
    pixels = context->ReadPixels();
    auto change = [&](int y0, int y1) {
        long sum = 0, n = 0;
        for (int y = y0; y < y1; y += 2)
            for (int x = 0; x < kW; x += 2) {
                const size_t i = (static_cast<size_t>(y) * kW + static_cast<size_t>(x)) * 4;
                sum += std::abs(fogged[i] - pixels[i]) + std::abs(fogged[i + 2] - pixels[i + 2]);
                ++n;
            }
        return static_cast<double>(sum) / static_cast<double>(n);
    };
    const double far = change(0, kH / 8), near = change(kH * 7 / 8, kH);
    EXPECT_GT(far, near + 8) << "fog towards the far edge";
    EXPECT_GT(far, 8);
}

TEST_F(CityPicture, WhatIsBelowTheGroundShowsThroughTheMouthsOnlyAndAFallingObjectShowsInOne) {
    // A bright bar buried under the player's hole, longer than the mouth is wide.
    Gulpan::Player* player = Gulpan::PlayerPool::Player.Get();
    ASSERT_NE(player, nullptr);
    const Vector3 at = player->transform()->position();
    GameObject* bar = GameObject::Create("Buried");
    bar->transform()->SetPosition(Vector3(at.x, -2.5f, at.z));
    bar->transform()->SetLocalScale(Vector3(30, 1.5f, 1.5f));
    auto* r = bar->AddComponent<MeshRenderer>();
    r->primitive = PrimitiveShape::Box;
    r->color = {1, 0, 1, 1};
    r->shadowCastingMode = ShadowCastingMode::Off;
    ASSERT_NO_FATAL_FAILURE(StartDrawing());
    Frame();
    Keep("-buried.png");
    int inside = 0, outside = 0;
    for (int y = 0; y < kH; y += 2) {
        for (int x = 0; x < kW; x += 2) {
            if (!Magenta(At(x, y))) continue;
            if (InAMouth(x, y, 1.05f)) {
                ++inside;
            } else {
                ++outside;
            }
        }
    }
    EXPECT_GT(inside, 20) << "seen through the mouth";
    EXPECT_EQ(outside, 0) << "hidden where the ground is";
    DestroyImmediate(bar);

    // Something the bot swallows: keep playing until an object has sunk into a mouth on screen,
    // then it shows there, not black.
    bool found = false;
    for (int frame = 0; frame < 600 && !found; ++frame) {
        Frame();
        for (MeshRenderer* m : FindObjectsOfType<MeshRenderer>()) {
            if (m->cutOut != CutOut::None || !m->model.size()) continue;
            const Vector3 p = m->transform()->position();
            if (p.y > -0.3f || p.y < -2.5f || !OnScreen(p)) continue;
            for (const Mouth& mouth : Mouths()) {
                if (glm::length(Vector2(p.x - mouth.centre.x, p.z - mouth.centre.z)) > mouth.radius * 0.4f)
                    continue;
                auto [x, y] = Screen(p + Vector3(0, 0.3f, 0));
                const Px px = At(x, y);
                if (px.sum() < 12) continue;  // might be hidden behind the tube's rim this frame
                found = true;
                Keep("-falling.png");
                EXPECT_GT(px.sum(), 30);
            }
            if (found) break;
        }
    }
    EXPECT_TRUE(found) << "no swallowed object seen in a mouth";
}

TEST_F(CityPicture, TheGreyEffectTurnsTheCameraPictureGrey) {
    ASSERT_NO_FATAL_FAILURE(StartDrawing());
    auto* grey = camera->gameObject()->GetComponent<Gulpan::GreyShaderController>();
    ASSERT_NE(grey, nullptr);
    grey->ActiveGrey(true);
    grey->grayScaleAmount = 1;
    // Only the camera's picture goes grey: the UI canvas (the rivals' arrows) stays out of it.
    NembraEngine::UiRoot* ui = NembraEngine::UiManager::Instance()->UiRoot();
    ASSERT_TRUE(ui && ui->UiCanvas());
    ui->UiCanvas()->gameObject()->SetActive(false);
    Frame();
    Keep("-grey.png");
    int coloured = 0;
    for (size_t i = 0; i < pixels.size(); i += 64)
        coloured += std::max({pixels[i], pixels[i + 1], pixels[i + 2]}) -
                        std::min({pixels[i], pixels[i + 1], pixels[i + 2]}) >
                    3;
    EXPECT_EQ(coloured, 0);
    ASSERT_NE(grey->curMaterial, nullptr);
    EXPECT_FLOAT_EQ(grey->curMaterial->GetFloat("_LuminosityAmount"), 1);
    grey->ActiveGrey(false);
    EXPECT_EQ(grey->curMaterial, nullptr);  // dropped when switched off
    Frame();
    coloured = 0;
    for (size_t i = 0; i < pixels.size(); i += 64)
        coloured += std::max({pixels[i], pixels[i + 1], pixels[i + 2]}) -
                        std::min({pixels[i], pixels[i + 1], pixels[i + 2]}) >
                    30;
    EXPECT_GT(coloured, 100);
}

TEST_F(CityPicture, ARivalBehindThePlayerShowsAsAnArrowInItsColourOnTheBottomEdge) {
    ASSERT_NO_FATAL_FAILURE(StartDrawing());
    Gulpan::Player* player = Gulpan::PlayerPool::Player.Get();
    ASSERT_NE(player, nullptr);
    // One rival far behind the player; the others out of the picture's way (a swallowed hole
    // shows no arrow).
    Gulpan::BasePlayer* rival = nullptr;
    for (Gulpan::BasePlayer* hole : Gulpan::PlayerPool::_playerBuffer) {
        if (hole == player) continue;
        if (!rival) {
            rival = hole;
            continue;
        }
        hole->SetDead(true);
    }
    ASSERT_NE(rival, nullptr);
    rival->transform()->SetPosition(player->transform()->position() + Vector3(0, 0, -80));
    ASSERT_FALSE(OnScreen(rival->transform()->position(), 0));
    Frame();
    Frame();
    Keep("-arrow.png");

    // The arrow's tip is on the bottom edge and its body above it, in the rival's colour.
    const Color c = rival->SkinColor;
    const Px skin{int(c.r * 255), int(c.g * 255), int(c.b * 255)};
    auto near = [&](Px p) {
        return std::abs(p.r - skin.r) + std::abs(p.g - skin.g) + std::abs(p.b - skin.b) < 60;
    };
    int inArrow = 0, elsewhere = 0;
    for (int y = kH - 64; y < kH; ++y)
        for (int x = 328; x < 392; ++x) inArrow += near(At(x, y)) ? 1 : 0;
    for (int y = kH - 64; y < kH; ++y)
        for (int x = 40; x < 104; ++x) elsewhere += near(At(x, y)) ? 1 : 0;
    EXPECT_GT(inArrow, 150) << "skin " << skin.r << "," << skin.g << "," << skin.b;
    EXPECT_LT(elsewhere, inArrow / 4) << "the colour is the arrow's, not the ground's";
}
