/*
 * Casts rays from screen points into a small scene and checks what they hit, then checks when the
 * pointer counts as being over the UI. The fixture builds the scene in a real engine and steps it
 * once; the tests then call the static Utility functions with a camera, with a ray, or with the
 * main camera and the mouse. Input fed to the input system is followed by an engine step before
 * Utility is asked about it. The UI query is held statically, outside the engine, so it has to be
 * cleared after each test.
 */
#include "framework/core/Utility.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "host/content/ProjectSettings.h"
#include "host/core/Engine.h"
#include "host/core/GameObject.h"
#include "host/input/Input.h"
#include "host/physics/Collider.h"
#include "host/physics/PhysicsWorld.h"
#include "host/platform/Screen.h"
#include "host/render/Camera.h"
#include "support/LogCapture.h"

using namespace NembraEngine;
using host::Vector3;

namespace {

// A camera straight above the origin looking down; a ground box on layer 0 and a crate on
// layer 8 in the middle of the screen.
class UtilityTest : public ::testing::Test {
  protected:
    void SetUp() override {
        // Project settings are static and outlast the fixture, which is why TearDown resets them.
        host::ProjectSettings::Load(std::filesystem::path(GULPAN_BINARY_DIR) / "no-project-settings");
        engine.AddSubsystem<host::PhysicsWorld>();
        input = &engine.AddSubsystem<host::InputSystem>();
        // At 720 x 1280 the point (360, 640) used as centre is the exact middle of the screen,
        // straight above the crate.
        host::Screen::SetResolution(720, 1280);
        host::GameObject* cam = host::GameObject::Create("Cam");
        cam->SetTag("MainCamera");
        camera = cam->AddComponent<host::Camera>();
        cam->transform()->SetPosition({0, 20, 0});
        // A quarter turn about x swings the view from level to straight down.
        cam->transform()->SetEulerAngles({90, 0, 0});
        // Half the height is added to the centre to get the top: the ground ends at -0.5 + 0.5 = 0
        // and the crate at 1 + 1 = 2. The tests tell the two apart by these heights.
        ground = Box("Ground", {0, -0.5f, 0}, {100, 1, 100}, 0);
        crate = Box("Crate", {0, 1, 0}, {2, 2, 2}, 8);
        engine.Step(0.02f);
    }
    void TearDown() override {
        Utility::SetPointerOverUiQuery(nullptr);
        host::ProjectSettings::Reset();
    }
    host::GameObject* Box(const std::string& name, Vector3 at, Vector3 size, int layer) {
        host::GameObject* g = host::GameObject::Create(name);
        g->SetLayer(layer);
        g->transform()->SetPosition(at);
        g->AddComponent<host::BoxCollider>()->SetSize(size);
        return g;
    }

    // Members are destroyed in reverse order, so the capture outlives the engine and is still
    // there for anything logged during its shutdown.
    testsupport::LogCapture log;
    host::Engine engine;
    host::InputSystem* input = nullptr;
    host::Camera* camera = nullptr;
    host::GameObject* ground = nullptr;
    host::GameObject* crate = nullptr;
    const Vector3 centre{360, 640, 0};
    const Vector3 side{40, 640, 0};  // over the ground beside the crate
};

}  // namespace

TEST_F(UtilityTest, ARayThroughAScreenPointHitsTheColliderUnderIt) {
    EXPECT_EQ(Utility::GetRaycastHitTarget(camera, centre, 100), crate->transform());
    EXPECT_EQ(Utility::GetRaycastHitTarget(camera, side, 100), ground->transform());
    const Vector3 top = Utility::GetRaycastHitPoint(camera, centre, 100);
    EXPECT_NEAR(top.y, 2.0f, 1e-3f);
    EXPECT_NEAR(top.x, 0.0f, 1e-3f);
    // Starts away from the origin so that a value left unwritten would show. The miss further down
    // must overwrite it with zeros, not leave the previous hit in place.
    Vector3 point{9, 9, 9};
    EXPECT_TRUE(Utility::GetRaycastHitPoint(camera, side, 100, point));
    EXPECT_NEAR(point.y, 0.0f, 1e-3f);
    // Out of reach: no hit, the point is the origin.
    EXPECT_EQ(Utility::GetRaycastHitTarget(camera, centre, 10), nullptr);
    // The crate's top is 17.7 from where the ray starts, so a reach of 10 ends well above it.
    EXPECT_FALSE(Utility::GetRaycastHitPoint(camera, centre, 10, point));
    EXPECT_EQ(point, Vector3(0, 0, 0));
    EXPECT_EQ(Utility::GetRaycastHitPoint(camera, centre, 10), Vector3(0, 0, 0));
}

TEST_F(UtilityTest, WithoutACameraOrWithABadDistanceNothingIsHit) {
    EXPECT_EQ(Utility::GetRaycastHitTarget(nullptr, centre, 100), nullptr);
    EXPECT_EQ(Utility::GetRaycastHitPoint(nullptr, centre, 100), Vector3(0, 0, 0));
    // NaN compares false with everything, so a plain "less than zero" test would catch -1 but let
    // NaN through; both have to be refused.
    for (float d : {std::numeric_limits<float>::quiet_NaN(), -1.0f}) {
        EXPECT_EQ(Utility::GetRaycastHitTarget(camera, centre, d), nullptr) << d;
        // Layer 8 is the crate's own, so the null result can come only from the distance.
        EXPECT_EQ(Utility::GetRaycastHitTarget(camera, centre, d, 8, true), nullptr) << d;
    }
    // Infinity is a valid reach, unlike NaN.
    EXPECT_EQ(Utility::GetRaycastHitTarget(camera, centre, std::numeric_limits<float>::infinity()),
              crate->transform());
}

TEST_F(UtilityTest, LayerFormsTakeALayerNumberOrABitMask) {
    struct Case {
        int layerMask;
        // True reads layerMask as one layer number, false as a set of bits. The value 8 thus means
        // layer 8 in the first case, but bit 3, layer 3, in the second.
        bool bOperation;
        host::GameObject* expect;
    };
    // The numbers 40 and -1 must be refused before any shift: shifting a 32-bit value by them is
    // undefined, and on a processor that keeps only the low five bits of the count 40 would turn
    // into 8 and hit the crate.
    const std::vector<Case> cases = {
        {8, true, crate},                              // only layer 8
        {0, true, ground},                             // only layer 0: through the crate to the ground
        {1 << 8, false, crate},                        // the same as masks
        {1 << 0, false, ground}, {8, false, nullptr},  // 8 as a mask is layer 3
        {5, true, nullptr},                            // a layer nobody is on
        {40, true, nullptr},                           // no such layer
        {-1, true, nullptr},     {~0, false, crate},
    };
    for (const Case& c : cases) {
        // The transform, point and record forms are run on the same input and must agree on
        // whether there was a hit and on what.
        host::Transform* hit = Utility::GetRaycastHitTarget(camera, centre, 100, c.layerMask, c.bOperation);
        EXPECT_EQ(hit, c.expect ? c.expect->transform() : nullptr) << c.layerMask << " " << c.bOperation;
        Vector3 point;
        EXPECT_EQ(Utility::GetRaycastHitPoint(camera, centre, 100, point, c.layerMask, c.bOperation),
                  c.expect != nullptr);
        host::RaycastHit record =
            Utility::GetRaycastHit(camera->ScreenPointToRay(centre), 100, c.layerMask, c.bOperation);
        EXPECT_EQ(record.transform(), hit);
    }
    // With only layer 0 let through, the point lies on the ground at y 0, not on the crate's top
    // at y 2.
    EXPECT_NEAR(Utility::GetRaycastHitPoint(camera, centre, 100, 0, true).y, 0.0f, 1e-3f);
}

TEST_F(UtilityTest, HitRecordsAreEmptyWithoutAHit) {
    const host::Ray down = camera->ScreenPointToRay(centre);
    host::RaycastHit hit = Utility::GetRaycastHit(down, 100);
    EXPECT_EQ(hit.transform(), crate->transform());
    // Camera height 20, less 0.3 for the near plane, less the crate's top at 2, leaves 17.7.
    EXPECT_NEAR(hit.distance, 17.7f, 1e-3f);  // from the near plane, 0.3 below the camera
    host::RaycastHit out;
    EXPECT_TRUE(Utility::GetRaycastHit(down, 100, out));
    EXPECT_EQ(out.collider, crate->GetComponent<host::BoxCollider>());
    // Starts above the whole scene and points away from it, so no reach would make it hit.
    const host::Ray up{{0, 30, 0}, {0, 1, 0}};
    EXPECT_EQ(Utility::GetRaycastHit(up, 100).collider, nullptr);
    // The record still holds the crate from the cast above; a miss has to empty it, or a caller
    // that ignores the return value would act on the old hit.
    EXPECT_FALSE(Utility::GetRaycastHit(up, 100, out));
    EXPECT_EQ(out.collider, nullptr);
}

TEST_F(UtilityTest, MousePointFormsUseTheMainCameraAndTheMouse) {
    input->MouseMove({side.x, side.y});
    // The step lets the input system take in the move before the mouse position is asked for.
    engine.Step(0.02f);
    EXPECT_EQ(Utility::GetRaycastHitTargetByMousePoint(100), ground->transform());
    EXPECT_NEAR(Utility::GetRaycastHitPointByMousePoint(100).y, 0.0f, 1e-3f);
    input->MouseMove({centre.x, centre.y});
    engine.Step(0.02f);
    EXPECT_EQ(Utility::GetRaycastHitTargetByMousePoint(100), crate->transform());
    EXPECT_EQ(Utility::GetRaycastHitTargetByMousePoint(100, 0, true), ground->transform());
    EXPECT_NEAR(Utility::GetRaycastHitPointByMousePoint(100, 8, true).y, 2.0f, 1e-3f);
    // Without the tag there is no main camera to be found, although the camera object itself still
    // exists, and the mouse forms report no hit.
    camera->gameObject()->SetTag("Untagged");
    EXPECT_EQ(Utility::GetRaycastHitTargetByMousePoint(100), nullptr);
}

TEST_F(UtilityTest, PointerOverAsksAboutTheFirstTouchElseAMousePressOfThisFrame) {
    std::vector<std::pair<int, host::Vector2>> asked;
    // The query holds references to locals of this test, so it must not stay registered after the
    // test. TearDown clears it even when an assertion returns early.
    Utility::SetPointerOverUiQuery([&](int id, host::Vector2 p) {
        asked.emplace_back(id, p);
        return p.x < 100;
    });
    // Nothing pressed: not over, nobody asked.
    EXPECT_FALSE(Utility::IsPointerOver());
    EXPECT_TRUE(asked.empty());

    input->MouseDown(host::MouseButton::Left, {50, 50});
    engine.Step(0.02f);
    EXPECT_TRUE(Utility::IsPointerOver());
    ASSERT_EQ(asked.size(), 1u);
    EXPECT_EQ(asked[0].first, Utility::kMousePointerId);
    // Held, not pressed this frame.
    engine.Step(0.02f);
    // The button is still down, but the press belongs to the frame before. The unchanged count
    // shows that the query was not even called.
    EXPECT_FALSE(Utility::IsPointerOver());
    EXPECT_EQ(asked.size(), 1u);

    // Touch 7 at x 20 would be answered with true and touch 4 at x 500 with false, so the result
    // shows which of the two was asked about.
    input->TouchDown(4, {500, 50});
    input->TouchDown(7, {20, 50});
    engine.Step(0.02f);
    EXPECT_FALSE(Utility::IsPointerOver());  // the first touch is at x 500
    EXPECT_EQ(asked.back().first, 4);
    EXPECT_TRUE(Utility().IsPointerOverInstance() == Utility::IsPointerOver());

    Utility::SetPointerOverUiQuery(nullptr);
    // Both touches are still down; with no query set the answer is simply false.
    EXPECT_FALSE(Utility::IsPointerOver());
}
