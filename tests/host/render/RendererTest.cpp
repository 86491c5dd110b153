/*
 * Draws small scenes into an offscreen GL framebuffer and checks them by reading pixels back and
 * by the renderer's counters. The fixture builds the context, then the engine, then the renderer
 * and a camera that clears to red; a test adds shapes, calls Frame, which steps the engine and
 * copies the picture into pixels, and looks at single points. Pixel rows count from the top while
 * screen points count from the bottom, so tests that project a world point to read a pixel there
 * flip y. Further tests cover the null renderer, meshes, PNG files and bundles.
 */
#include "host/render/Renderer.h"

#include <gtest/gtest.h>

#include <fstream>

#include "host/content/Bundle.h"
#include "host/content/Resources.h"
#include "host/core/Engine.h"
#include "host/core/GameObject.h"
#include "host/core/Transform.h"
#include "host/physics/Collider.h"
#include "host/physics/PhysicsWorld.h"
#include "host/physics/Rigidbody.h"
#include "host/platform/Screen.h"
#include "host/render/Camera.h"
#include "host/render/ImageEffect.h"
#include "host/render/Material.h"
#include "host/render/Mesh.h"
#include "host/render/MeshRenderer.h"
#include "host/render/OffscreenContext.h"
#include "host/render/Png.h"
#include "host/render/RenderSettings.h"
#include "host/render/Texture.h"
#include "support/BundleWriter.h"

using namespace host;

namespace {

constexpr int kW = 720, kH = 1280;

// Channels are int and not bytes, so a failure message prints them as numbers and not characters.
struct Rgba {
    int r, g, b, a;
};

// A GL context first, so that it outlives the engine and the renderer it owns.
struct RenderFixture : ::testing::Test {
    std::unique_ptr<OffscreenContext> context;
    std::unique_ptr<Engine> engine;
    Renderer* renderer = nullptr;
    Camera* camera = nullptr;
    std::vector<uint8_t> pixels;

    void SetUp() override {
        std::string error;
        context = OffscreenContext::Create(kW, kH, &error);
        ASSERT_TRUE(context) << error;
        engine = std::make_unique<Engine>();
        // Ambient light and fog are static settings that outlive the engine, so what an earlier
        // test set is cleared here.
        RenderSettings::Reset();
        // A neutral ambient keeps the expected channels equal where the colours are.
        RenderSettings::SetAmbientLight({0.6f, 0.6f, 0.6f, 1});
        renderer = &engine->AddSubsystem<Renderer>();
        ASSERT_TRUE(renderer->ok());
        renderer->SetTargetSize(kW, kH);
        renderer->SetTargetFramebuffer(context->framebuffer());
        camera = MakeCamera("Cam", 0, Color{1, 0, 0, 1});
    }
    void TearDown() override {
        // The engine goes first because its renderer may still need the context while it is
        // destroyed.
        engine.reset();
        context.reset();
    }
    Camera* MakeCamera(const std::string& name, float depth, Color clear) {
        GameObject* o = GameObject::Create(name);
        auto* c = o->AddComponent<Camera>();
        c->clearFlags = CameraClearFlags::SolidColor;
        c->backgroundColor = clear;
        c->depth = depth;
        // A box stands on its position, not around it, so a box scaled by 2 at the origin has its
        // centre at height 1, level with this camera.
        o->transform()->SetPosition(Vector3(0, 1, -10));
        return c;
    }
    MeshRenderer* Shape(PrimitiveShape shape, Vector3 at, Vector3 scale, Color color, int layer = 0) {
        GameObject* o = GameObject::Create("Shape");
        o->SetLayer(layer);
        o->transform()->SetPosition(at);
        o->transform()->SetLocalScale(scale);
        auto* r = o->AddComponent<MeshRenderer>();
        r->primitive = shape;
        r->color = color;
        // Unlit grey keeps the expected values exact: its value is the colour's luminance.
        return r;
    }
    void Frame() {
        engine->Step(1.0f / 60.0f);
        pixels = context->ReadPixels();
    }
    Rgba At(int x, int y) const {
        // Four bytes a pixel, rows one after another: (5, 5) starts at (5 * 720 + 5) * 4 = 14420.
        const size_t i = (static_cast<size_t>(y) * kW + static_cast<size_t>(x)) * 4;
        return {pixels[i], pixels[i + 1], pixels[i + 2], pixels[i + 3]};
    }
    // The centre of the picture, where every test puts its shape.
    Rgba Centre() const { return At(kW / 2, kH / 2); }
    Rgba Corner() const { return At(5, 5); }
};

bool Greenish(Rgba p) {
    // The tint is tested by ratio, since light changes the strength: green at 0.6 ambient is about
    // 153, and then red and blue must be under 51.
    return p.g > 60 && p.r < p.g / 3 && p.b < p.g / 3;
}
bool Blueish(Rgba p) {
    return p.b > 60 && p.r < p.b / 3 && p.g < p.b / 3;
}
bool Red(Rgba p) {
    return p.r == 255 && p.g == 0 && p.b == 0;
}

}  // namespace

TEST_F(RenderFixture, ABoxShowsItsColourWhereItStandsAndTheClearColourElsewhere) {
    Shape(PrimitiveShape::Box, {0, 0, 0}, {2, 2, 2}, {0, 1, 0, 1});
    Frame();
    EXPECT_TRUE(Greenish(Centre())) << Centre().r << "," << Centre().g << "," << Centre().b;
    EXPECT_TRUE(Red(Corner()));
    EXPECT_EQ(renderer->Stats().instances, 1);
    EXPECT_GE(renderer->Stats().drawCalls, 1);
}

TEST_F(RenderFixture, EveryPrimitiveDrawsSomething) {
    for (PrimitiveShape s :
         {PrimitiveShape::Box, PrimitiveShape::Cylinder, PrimitiveShape::Cone, PrimitiveShape::Sphere,
          PrimitiveShape::Disc, PrimitiveShape::Ring, PrimitiveShape::Plane}) {
        SCOPED_TRACE(static_cast<int>(s));
        auto* r = Shape(s, {0, 1, 0}, {3, 3, 3}, {0, 1, 0, 1});
        // Flat shapes face the camera from above.
        if (s == PrimitiveShape::Disc || s == PrimitiveShape::Ring || s == PrimitiveShape::Plane)
            r->transform()->SetEulerAngles(Vector3(-90, 0, 0));
        Frame();
        int green = 0;
        for (int y = 0; y < kH; y += 8)
            for (int x = 0; x < kW; x += 8) green += Greenish(At(x, y));
        // The grid takes 90 x 160 points, so 50 hits is a low bar that still tells a drawn shape
        // from stray pixels.
        EXPECT_GT(green, 50);
        // Gone at once, so the next shape is not counted together with this one.
        DestroyImmediate(r->gameObject());
    }
}

TEST_F(RenderFixture, ACameraLeavesOutTheLayersItsMaskDoesNotHold) {
    Shape(PrimitiveShape::Box, {0, 0, 0}, {2, 2, 2}, {0, 1, 0, 1}, 5);
    camera->cullingMask = LayerMask(~(1 << 5));
    Frame();
    EXPECT_TRUE(Red(Centre()));
    EXPECT_EQ(renderer->Stats().instances, 0);
    camera->cullingMask = LayerMask(1 << 5);
    Frame();
    EXPECT_TRUE(Greenish(Centre()));
}

TEST_F(RenderFixture, CamerasDrawByDepthSoTheDeeperOneIsOnTop) {
    Shape(PrimitiveShape::Box, {0, 0, 0}, {2, 2, 2}, {0, 1, 0, 1}, 0);
    Shape(PrimitiveShape::Box, {0, 0, 0}, {2, 2, 2}, {0, 0, 1, 1}, 5);
    // Both boxes stand in the same place, so the cameras' order and not the distance decides the
    // centre.
    camera->cullingMask = LayerMask(1 << 0);
    Camera* over = MakeCamera("Over", 1, Color{0, 0, 0, 1});
    // Clearing depth alone keeps the first camera's colours, and lets the blue box draw over a
    // green one at equal depth.
    over->clearFlags = CameraClearFlags::Depth;
    over->cullingMask = LayerMask(1 << 5);
    Frame();
    EXPECT_TRUE(Blueish(Centre()));
    EXPECT_TRUE(Red(Corner()));  // the second camera kept the first one's picture
    EXPECT_EQ(renderer->Stats().cameras, 2);
    // Drawn first, the blue camera is wiped by the other's clear.
    over->depth = -1;
    Frame();
    EXPECT_TRUE(Greenish(Centre()));
}

TEST_F(RenderFixture, ACameraRectDrawsIntoItsShareOfTheTarget) {
    Shape(PrimitiveShape::Box, {0, 0, 0}, {2, 2, 2}, {0, 1, 0, 1});
    camera->rect = Rect{0.5f, 0, 0.5f, 1};
    Frame();
    // The left half was never drawn into: the framebuffer starts cleared to nothing.
    EXPECT_EQ(At(10, kH / 2).r, 0);
    EXPECT_TRUE(Red(At(kW - 10, 10)));
    // Three quarters across is the middle of the right half, where the box now stands.
    EXPECT_TRUE(Greenish(At(kW * 3 / 4, kH / 2)));
}

TEST_F(RenderFixture, ACameraWithATargetTextureDrawsThereAndLeavesTheScreenAlone) {
    Shape(PrimitiveShape::Box, {0, 0, 0}, {2, 2, 2}, {0, 1, 0, 1});
    auto texture = std::make_shared<RenderTexture>(64, 128);
    camera->targetTexture = texture;
    Frame();
    EXPECT_EQ(Centre().a, 0);  // the screen was not touched
    const std::vector<uint8_t> out = renderer->ReadPixels(*texture);
    ASSERT_EQ(out.size(), 64u * 128u * 4u);
    // Row 64, column 32 is the middle of the 64 x 128 texture, four bytes a pixel.
    const size_t mid = (64 * 64 + 32) * 4;
    EXPECT_TRUE(Greenish({out[mid], out[mid + 1], out[mid + 2], out[mid + 3]}))
        << int(out[mid]) << "," << int(out[mid + 1]) << "," << int(out[mid + 2]);
    EXPECT_EQ(out[0], 255);  // clear colour in a corner
    // The camera takes its size from the texture, not from the screen.
    EXPECT_EQ(camera->pixelWidth(), 64);
}

TEST_F(RenderFixture, AMaterialShowingARenderTextureDrawsWhatItsCameraSaw) {
    // A second camera films a blue box into a texture; a plane in front of the main camera shows it.
    Shape(PrimitiveShape::Box, {100, 0, 0}, {2, 2, 2}, {0, 0, 1, 1});
    // Depth -1 puts this camera before the main one, so the texture is filled before the plane
    // shows it. The clear colour is the same blue as the box but unlit: it would give a grey of
    // 29, while the lit box gives 17.
    Camera* film = MakeCamera("Film", -1, Color{0, 0, 1, 1});
    film->transform()->SetPosition(Vector3(100, 1, -10));
    auto texture = std::make_shared<RenderTexture>(32, 32);
    film->targetTexture = texture;
    auto* screen = Shape(PrimitiveShape::Plane, {0, 1, 0}, {4, 1, 4}, {1, 1, 1, 1});
    screen->transform()->SetEulerAngles(Vector3(-90, 0, 0));
    auto material = std::make_shared<Material>("Shader/UIGrey");
    material->SetMainTexture(texture);
    screen->SetSharedMaterial(material);
    Frame();
    // Grey of the ambient-lit blue box: 0.114 x 0.6.
    EXPECT_NEAR(Centre().r, 17, 2);
    EXPECT_EQ(Centre().r, Centre().b);
}

TEST_F(RenderFixture, AnOwnMaterialCopyLeavesTheSharedOneAndTheOtherRenderersAlone) {
    auto shared = std::make_shared<Material>();
    auto* left = Shape(PrimitiveShape::Box, {-2, 0, 0}, {2, 2, 2}, {1, 1, 1, 1});
    auto* right = Shape(PrimitiveShape::Box, {2, 0, 0}, {2, 2, 2}, {1, 1, 1, 1});
    left->SetSharedMaterial(shared);
    right->SetSharedMaterial(shared);
    // Asking for material() gives this renderer a copy of its own; a colour set on the shared one
    // would reach both boxes.
    right->material()->SetColor({0, 0, 1, 1});
    EXPECT_EQ(shared->color(), (Color{1, 1, 1, 1}));
    EXPECT_EQ(left->sharedMaterial(), shared);
    EXPECT_NE(right->sharedMaterial(), shared);
    EXPECT_EQ(right->material(), right->material());  // made once
    Frame();
    const int y = kH / 2;
    Rgba l = At(kW / 2 - 130, y), r = At(kW / 2 + 130, y);
    EXPECT_GT(l.r, 60);
    EXPECT_EQ(l.r, l.b);
    EXPECT_TRUE(Blueish(r));
}

TEST_F(RenderFixture, AnUnknownShaderDrawsAsTheDiffuseOne) {
    auto* box = Shape(PrimitiveShape::Box, {0, 0, 0}, {2, 2, 2}, {0, 1, 0, 1});
    box->material()->SetShader("No/Such");
    EXPECT_FALSE(Material::IsSupported("No/Such"));
    Frame();
    EXPECT_TRUE(Greenish(Centre()));
}

TEST_F(RenderFixture, InstancingKeepsTheDrawCallsFlatAsInstancesGrow) {
    auto count = [&](int n) {
        // Rows of 20: box 45 stands in column 5 of row 2, at x = -1.5 and z = 0.6.
        for (int i = 0; i < n; ++i)
            Shape(PrimitiveShape::Box, {(i % 20) * 0.3f - 3, 0, (i / 20) * 0.3f}, {0.2f, 0.2f, 0.2f},
                  {0, 1, 0, 1});
        Frame();
        return renderer->Stats();
    };
    const RenderStats few = count(10);
    // The first ten boxes are still there, so this makes 1000. Like boxes are drawn together, so
    // the number of draw calls must not grow with them.
    const RenderStats many = count(990);
    EXPECT_EQ(few.instances, 10);
    EXPECT_EQ(many.instances, 1000);
    EXPECT_EQ(few.drawCalls, many.drawCalls);
    EXPECT_EQ(many.triangles, 1000 * 12);
}

TEST_F(RenderFixture, WhatLiesOutsideTheViewIsCulledAndNotCounted) {
    Shape(PrimitiveShape::Box, {0, 0, 0}, {2, 2, 2}, {0, 1, 0, 1});
    Shape(PrimitiveShape::Box, {0, 0, -30}, {2, 2, 2}, {0, 1, 0, 1});  // behind the camera
    Shape(PrimitiveShape::Box, {500, 0, 0}, {2, 2, 2}, {0, 1, 0, 1});  // far to the side
    Frame();
    EXPECT_EQ(renderer->Stats().instances, 1);
    EXPECT_EQ(renderer->Stats().culled, 2);
}

namespace {
// Notes each callback in order, true for visible and false for invisible. calls must be set before
// the first frame, as the callbacks do not check it.
struct VisibilityProbe : Component {
    std::vector<bool>* calls = nullptr;
    void OnBecameVisible() override { calls->push_back(true); }
    void OnBecameInvisible() override { calls->push_back(false); }
};
}  // namespace

TEST_F(RenderFixture, RenderersHearWhenTheyComeIntoAndLeaveEveryCamerasView) {
    std::vector<bool> calls;
    auto* box = Shape(PrimitiveShape::Box, {500, 0, 0}, {2, 2, 2}, {0, 1, 0, 1});
    box->gameObject()->AddComponent<VisibilityProbe>()->calls = &calls;
    Frame();
    // A renderer that starts out of view hears nothing: the callbacks report changes, not the
    // state.
    EXPECT_TRUE(calls.empty());
    box->transform()->SetPosition(Vector3(0, 0, 0));
    Frame();
    Frame();
    EXPECT_EQ(calls, (std::vector<bool>{true}));
    EXPECT_TRUE(box->isVisible());
    box->transform()->SetPosition(Vector3(0, 0, -50));
    Frame();
    EXPECT_EQ(calls, (std::vector<bool>{true, false}));
    // Switching the renderer off while seen also ends its visibility.
    box->transform()->SetPosition(Vector3(0, 0, 0));
    Frame();
    box->SetEnabled(false);
    Frame();
    EXPECT_EQ(calls, (std::vector<bool>{true, false, true, false}));
}

TEST(NullRenderer, KeepsVisibilityWithoutAnyGl) {
    Engine engine;
    // With null set there is no GL to be ready, so ok() is false, yet the step still culls, counts
    // and tracks visibility.
    auto& renderer = engine.AddSubsystem<Renderer>(RendererOptions{.null = true});
    EXPECT_FALSE(renderer.ok());
    GameObject* cam = GameObject::Create("Cam");
    cam->AddComponent<Camera>();
    cam->transform()->SetPosition(Vector3(0, 1, -10));
    GameObject* o = GameObject::Create("Box");
    auto* r = o->AddComponent<MeshRenderer>();
    r->primitive = PrimitiveShape::Box;
    engine.Step(1.0f / 60.0f);
    EXPECT_TRUE(r->isVisible());
    EXPECT_EQ(renderer.Stats().instances, 1);
    EXPECT_GE(renderer.Stats().drawCalls, 1);
    o->transform()->SetPosition(Vector3(0, 0, -40));
    engine.Step(1.0f / 60.0f);
    EXPECT_FALSE(r->isVisible());
}

TEST(NullRenderer, FindsTheRenderersThatCameOnBeforeIt) {
    Engine engine;
    GameObject* cam = GameObject::Create("Cam");
    cam->AddComponent<Camera>();
    cam->transform()->SetPosition(Vector3(0, 1, -10));
    auto* r = GameObject::Create("Box")->AddComponent<MeshRenderer>();
    r->primitive = PrimitiveShape::Box;
    // Here the scene is made before the renderer, so it must find what exists already and not rely
    // on being told of new objects.
    auto& renderer = engine.AddSubsystem<Renderer>(RendererOptions{.null = true});
    engine.Step(1.0f / 60.0f);
    EXPECT_EQ(renderer.Stats().instances, 1);
    EXPECT_EQ(renderer.Stats().cameras, 1);
}

TEST_F(RenderFixture, WhatLiesBelowTheGroundShowsOnlyThroughAMouthWhichIsBlack) {
    // Seen from above: a ground plane, a mouth on the left, a box under the ground reaching
    // under both the mouth and the solid ground.
    camera->transform()->SetPosition(Vector3(0, 20, 0));
    camera->transform()->SetEulerAngles(Vector3(90, 0, 0));
    auto* ground = Shape(PrimitiveShape::Plane, {0, 0, 0}, {40, 1, 40}, {0.8f, 0.8f, 0.8f, 1});
    ground->cutOut = CutOut::Ground;
    auto* mouth = Shape(PrimitiveShape::Disc, {-3, 0.01f, 0}, {4, 1, 4}, {0, 0, 0, 1});
    mouth->cutOut = CutOut::Mouth;
    // The box spans x from -4.5 to 1.5 and z from -0.5 to 0.5, with its top at y = -1; the mouth
    // is a disc of radius 2 around x = -3.
    Shape(PrimitiveShape::Box, {-1.5f, -2, 0}, {6, 1, 1}, {0, 1, 0, 1});
    Frame();
    const Vector3 inMouth = camera->WorldToScreenPoint(Vector3(-3, -1, 0));
    // 1.5 out from the mouth's centre is inside its radius but past the box's side, so nothing is
    // seen there but black.
    const Vector3 mouthOnly = camera->WorldToScreenPoint(Vector3(-3, 0, 1.5f));
    (void)mouth;
    // x = 1 is over the box but outside the mouth, whose right edge is at x = -1.
    const Vector3 underGround = camera->WorldToScreenPoint(Vector3(1, -1, 0));
    // Screen y runs up and pixel rows run down, hence kH - 1 - y: screen y 0 is row 1279.
    auto at = [&](Vector3 s) { return At(static_cast<int>(s.x), kH - 1 - static_cast<int>(s.y)); };
    EXPECT_TRUE(Greenish(at(inMouth)));
    const Rgba black = at(mouthOnly);
    EXPECT_EQ(black.r + black.g + black.b, 0);
    const Rgba g = at(underGround);
    EXPECT_GT(g.r, 60);
    EXPECT_EQ(g.r, g.g);  // the grey ground, not the box
}

namespace {
// A component that is also an ImageEffect: the camera's object carries it, and the picture goes
// through the material it hands out while it is enabled. It owns the material, so the pointer is
// good as long as the component lives.
struct Greyer : Component, ImageEffect {
    Material material{"Hidden/Grayscale"};
    const Material* ImageEffectMaterial() override { return &material; }
};
}  // namespace

TEST_F(RenderFixture, AnImageEffectOnTheCameraDrawsThePictureThroughItsMaterial) {
    Shape(PrimitiveShape::Box, {0, 0, 0}, {2, 2, 2}, {0, 1, 0, 1});
    auto* effect = camera->gameObject()->AddComponent<Greyer>();
    effect->material.SetFloat("_LuminosityAmount", 1);
    Frame();
    EXPECT_EQ(Centre().r, Centre().g);
    EXPECT_NEAR(Corner().r, 76, 2);  // red's grey: 0.299
    // At 0 the same effect must give the picture back unchanged.
    effect->material.SetFloat("_LuminosityAmount", 0);
    Frame();
    EXPECT_TRUE(Red(Corner()));
    effect->SetEnabled(false);
    Frame();
    EXPECT_TRUE(Greenish(Centre()));
}

TEST_F(RenderFixture, FogTurnsFarThingsTowardsTheFogColour) {
    Shape(PrimitiveShape::Box, {0, 0, 0}, {2, 2, 2}, {0, 1, 0, 1});
    RenderSettings::SetFog(true);
    RenderSettings::SetFogColor({0, 0, 1, 1});
    RenderSettings::SetFogDistances(0, 10);  // the box is about 9 away: nearly all fog
    Frame();
    EXPECT_TRUE(Blueish(Centre()));
    RenderSettings::SetFog(false);
    Frame();
    EXPECT_TRUE(Greenish(Centre()));
}

TEST_F(RenderFixture, TheLightLightsFacesTowardsItAndShadowsFallOnTheGround) {
    camera->transform()->SetPosition(Vector3(0, 20, 0));
    camera->transform()->SetEulerAngles(Vector3(90, 0, 0));
    GameObject* sun = GameObject::Create("Sun");
    auto* light = sun->AddComponent<Light>();
    light->shadowStrength = 1;
    // Ambient 0.6 plus 0.4 from straight above comes to 1 on the ground; in full shadow 0.6 is
    // left, about 153 against 255.
    light->intensity = 0.4f;
    sun->transform()->SetEulerAngles(Vector3(90, 0, 0));  // straight down
    auto* ground = Shape(PrimitiveShape::Plane, {0, 0, 0}, {40, 1, 40}, {1, 1, 1, 1});
    ground->cutOut = CutOut::Ground;
    // A roof high above the ground, off to the side of the view's centre: its shadow lies
    // straight below it.
    auto* roof = Shape(PrimitiveShape::Box, {4, 5, 0}, {2, 0.2f, 2}, {1, 1, 1, 1});
    roof->gameObject()->SetLayer(5);
    camera->cullingMask = LayerMask(~(1 << 5));  // the camera does not see the roof, the light does
    Frame();
    auto at = [&](Vector3 w) {
        const Vector3 s = camera->WorldToScreenPoint(w);
        return At(static_cast<int>(s.x), kH - 1 - static_cast<int>(s.y));
    };
    // The two points mirror each other about the view's centre, so nothing but the shadow should
    // set them apart.
    const Rgba shade = at({4, 0, 0}), lit = at({-4, 0, 0});
    EXPECT_LT(shade.r + 30, lit.r);
    roof->shadowCastingMode = ShadowCastingMode::Off;
    Frame();
    // With casting off the same point must be as bright as the lit one, so the dark patch was the
    // roof's shadow.
    EXPECT_NEAR(at({4, 0, 0}).r, lit.r, 2);
}

TEST(Mesh, AModelFileLoadsWithItsTrianglesColoursAndBounds) {
    Resources::SetContentRoot(GULPAN_CONTENT_DIR);
    Mesh::RegisterLoader();
    auto mesh = Resources::Load<Mesh>("Models/1001");
    ASSERT_TRUE(mesh);
    EXPECT_GT(mesh->triangleCount(), 10u);
    EXPECT_EQ(mesh->normals.size(), mesh->positions.size());
    EXPECT_LE(mesh->bounds.min.y, 0.01f);
    EXPECT_GT(mesh->bounds.max.y, 0.2f);
    bool coloured = false;
    for (const Vector4& c : mesh->colors) coloured = coloured || c.r != c.g || c.g != c.b;
    EXPECT_TRUE(coloured);
    EXPECT_EQ(Resources::Load<Mesh>("Models/1001"), mesh);  // shared
}

TEST(Mesh, BrokenModelFilesAreRefusedWithAReason) {
    auto file = std::filesystem::path(GULPAN_CONTENT_DIR) / "Resources" / "Models" / "1001.glb";
    std::ifstream in(file, std::ios::binary);
    std::vector<uint8_t> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    ASSERT_GT(bytes.size(), 100u);
    struct Case {
        const char* what;
        std::vector<uint8_t> data;
    };
    // Half the file keeps a good header, so the refusal must come from checking lengths and not
    // the opening bytes.
    std::vector<uint8_t> truncated(bytes.begin(),
                                   bytes.begin() + static_cast<std::ptrdiff_t>(bytes.size() / 2));
    std::vector<uint8_t> garbage(bytes.size(), 0x5A);
    std::vector<uint8_t> badIndex = bytes;
    // The last bytes of the binary chunk are indices: point one far outside the vertices.
    badIndex[badIndex.size() - 2] = 0xFF;
    // Two FF bytes make 65535 as a 16-bit index; as the upper half of a 32-bit one the value is
    // larger still.
    badIndex[badIndex.size() - 1] = 0xFF;
    for (const Case& c : {Case{"empty", {}}, Case{"truncated", truncated}, Case{"garbage", garbage},
                          Case{"index out of range", badIndex}}) {
        SCOPED_TRACE(c.what);
        std::string error;
        EXPECT_EQ(Mesh::FromGlb(c.data, "test", &error), nullptr);
        EXPECT_FALSE(error.empty());
    }
}

TEST(Mesh, PrimitivesFitTheUnitCubeAndAreShared) {
    auto box = Mesh::Primitive(PrimitiveShape::Box);
    // The box is centred in x and z but stands on y = 0, so a position is where its foot is.
    EXPECT_EQ(box->bounds.min, Vector3(-0.5f, 0, -0.5f));
    EXPECT_EQ(box->bounds.max, Vector3(0.5f, 1, 0.5f));
    EXPECT_EQ(box->triangleCount(), 12u);
    EXPECT_EQ(Mesh::Primitive(PrimitiveShape::Box), box);
    // The inner radius is part of what tells shared shapes apart, so rings of different width must
    // not share a mesh.
    EXPECT_NE(Mesh::Primitive(PrimitiveShape::Ring, 0.5f), Mesh::Primitive(PrimitiveShape::Ring, 0.9f));
    EXPECT_EQ(Mesh::Primitive(PrimitiveShape::None), nullptr);
    auto ring = Mesh::Primitive(PrimitiveShape::Ring, 0.5f);
    // The inner radius is a share of the outer 0.5: 0.5 * 0.5 = 0.25, less a little for rounding.
    for (const Vector3& p : ring->positions) EXPECT_GE(glm::length(Vector2(p.x, p.z)), 0.25f - 1e-4f);
}

TEST(Png, PixelsSurviveAWriteAndARead) {
    const auto file = std::filesystem::path(GULPAN_BINARY_DIR) / "png_roundtrip.png";
    std::vector<uint8_t> rgba(3 * 2 * 4);
    // 24 bytes from 0 to 230, with alphas below 255, so a writer or reader that dropped or applied
    // alpha would be caught.
    for (size_t i = 0; i < rgba.size(); ++i) rgba[i] = static_cast<uint8_t>(i * 10);
    std::string error;
    ASSERT_TRUE(Png::Write(file, 3, 2, rgba, &error)) << error;
    auto back = Png::Read(file, &error);
    ASSERT_TRUE(back) << error;
    EXPECT_EQ(back->width, 3);
    EXPECT_EQ(back->height, 2);
    EXPECT_EQ(back->rgba, rgba);
    EXPECT_FALSE(Png::Write(file, 4, 2, rgba, &error));  // size does not match the pixels
    // Three bytes are shorter than a PNG signature alone.
    EXPECT_FALSE(Png::Decode({1, 2, 3}, &error));
}

TEST(OffscreenContextTest, RefusesSizesOutOfRange) {
    std::string error;
    EXPECT_EQ(OffscreenContext::Create(0, 10, &error), nullptr);
    EXPECT_FALSE(error.empty());
}

TEST_F(RenderFixture, ATiltedCameraSeesWhatLiesAheadOfItBelow) {
    camera->transform()->SetPosition(Vector3(-7, 30, 30));
    // From height 30, 45 degrees down meets the ground 30 ahead, at z = 60, where the box stands.
    camera->transform()->SetEulerAngles(Vector3(45, 0, 0));
    camera->fieldOfView = 31.5f;
    Shape(PrimitiveShape::Box, {-7, 0, 60}, {2, 2, 2}, {0, 1, 0, 1});
    GameObject* o = GameObject::Create("Model");
    o->transform()->SetPosition(Vector3(-7, 0, 58));
    auto* m = o->AddComponent<MeshRenderer>();
    Resources::SetContentRoot(GULPAN_CONTENT_DIR);
    m->model = "Models/1001";
    Frame();
    EXPECT_EQ(renderer->Stats().culled, 0);
    EXPECT_EQ(renderer->Stats().instances, 2);
}

TEST_F(RenderFixture, ADynamicBodyIsDrawnBetweenItsLastTwoPhysicsSteps) {
    // A fresh engine with physics before the renderer, so that bodies step before drawing.
    engine.reset();
    // The old renderer and camera went with the engine, so both pointers are set anew before use.
    engine = std::make_unique<Engine>();
    engine->AddSubsystem<PhysicsWorld>();
    renderer = &engine->AddSubsystem<Renderer>();
    renderer->SetTargetSize(kW, kH);
    renderer->SetTargetFramebuffer(context->framebuffer());
    camera = MakeCamera("Cam", 0, Color{1, 0, 0, 1});
    camera->transform()->SetPosition(Vector3(0, 20, 0));
    camera->transform()->SetEulerAngles(Vector3(90, 0, 0));
    auto* box = Shape(PrimitiveShape::Box, {0, 0, 0}, {2, 2, 2}, {0, 1, 0, 1});
    box->gameObject()->AddComponent<BoxCollider>();
    auto* body = box->gameObject()->AddComponent<Rigidbody>();
    // Without gravity the body moves along x alone, at 30 units a second or 0.5 a frame, far
    // enough to measure in pixels.
    body->SetUseGravity(false);
    body->SetVelocity(Vector3(30, 0, 0));
    // Gives the first greenish pixel from the left in the middle row, or -1 when there is none.
    auto leftEdge = [&] {
        const int y = kH / 2;
        for (int x = 0; x < kW; ++x)
            if (Greenish(At(x, y))) return x;
        return -1;
    };
    // The box's left edge as seen from above: its top or, right of the centre, its foot.
    auto screenX = [&](float worldX) {
        return std::min(camera->WorldToScreenPoint(Vector3(worldX, 2, 0)).x,
                        camera->WorldToScreenPoint(Vector3(worldX, 0, 0)).x);
    };
    int checked = 0;
    for (int i = 0; i < 12; ++i) {
        Frame();
        const float f = engine->fixedStepFraction();
        // Skips frames with no physics pose yet, and those where the fraction is near 0 or 1:
        // there the blended place lies so close to one of the two poses that the checks could not
        // tell them apart.
        if (body->poseVersion() == 0 || f < 0.2f || f > 0.8f) continue;
        const float then = body->previousPosition().x, now = box->transform()->position().x;
        ASSERT_GT(now, then);
        // With then = 1, now = 1.6 and f = 0.5 the box is drawn at 1.3, and its left edge, half
        // its width of 2 away, at 0.3.
        const float between = then + (now - then) * f;
        EXPECT_NEAR(leftEdge(), screenX(between - 1), 2.0f) << "fraction " << f;
        // A renderer that drew the newest pose would fail here.
        EXPECT_GT(std::abs(leftEdge() - screenX(now - 1)), 4.0f);
        ++checked;
    }
    // Guards against a run in which every frame was skipped and nothing was compared.
    EXPECT_GT(checked, 2);
}

TEST(Mesh, PicturesAndModelsComeOutOfBundlesAsFromTheContentFolder) {
    Resources::SetContentRoot(GULPAN_CONTENT_DIR);
    Mesh::RegisterLoader();
    Texture::RegisterLoader();
    EXPECT_EQ(Resources::DecoderTypeForExtension(".png"), "Texture");
    EXPECT_EQ(Resources::DecoderTypeForExtension(".glb"), "Mesh");
    auto file = std::filesystem::path(GULPAN_CONTENT_DIR) / "Resources" / "Models" / "1001.glb";
    std::ifstream in(file, std::ios::binary);
    const std::string model((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    std::vector<uint8_t> rgba(3 * 2 * 4, 0);
    // Every pixel gets red 200 and full alpha; the first gets a different green below, so a
    // shifted or flipped picture does not match.
    for (size_t i = 0; i < rgba.size(); i += 4) rgba[i] = 200, rgba[i + 3] = 255;
    rgba[1] = 77;  // the first pixel is told apart
    const std::vector<uint8_t> png = Png::Encode(3, 2, rgba);
    testsupport::BundleWriter w;
    // Two good assets and two broken ones share a bundle: the bundle itself loads, and the fault
    // shows when the asset is asked for.
    w.Asset("Picture", "Texture", std::string(png.begin(), png.end()), ".png")
        .Asset("House", "Mesh", model, ".glb")
        .Asset("NotAPicture", "Texture", "hello", ".png")
        .Asset("NotAModel", "Mesh", model.substr(0, model.size() / 2), ".glb");
    std::string error;
    auto bundle = Bundle::LoadFromMemory(w.Bytes(), "art.bundle", &error);
    ASSERT_TRUE(bundle) << error;

    // LoadAsset gives a general asset, so the cast also checks that the decoder made the right
    // type.
    auto picture = std::dynamic_pointer_cast<const Texture>(bundle->LoadAsset("Picture", &error));
    ASSERT_TRUE(picture) << error;
    EXPECT_EQ(picture->width(), 3);
    EXPECT_EQ(picture->height(), 2);
    EXPECT_EQ(picture->pixels(), rgba);
    auto house = std::dynamic_pointer_cast<const Mesh>(bundle->LoadAsset("House", &error));
    ASSERT_TRUE(house) << error;
    auto shipped = Resources::Load<Mesh>("Models/1001");
    ASSERT_TRUE(shipped);
    EXPECT_EQ(house->triangleCount(), shipped->triangleCount());
    // The bundled bytes are those of the shipped file, so both routes must decode to the same
    // vertices.
    EXPECT_EQ(house->positions, shipped->positions);

    for (const char* broken : {"NotAPicture", "NotAModel"}) {
        error.clear();
        EXPECT_FALSE(bundle->LoadAsset(broken, &error)) << broken;
        EXPECT_NE(error.find("render: "), std::string::npos) << broken << ": " << error;
    }
}
