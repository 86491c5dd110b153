// The see-through camera: buildings between the camera and its target are made see-through
// and opaque again once out of the way; what it decides is kept for the renderer.
#include "framework/ui/SCameraTransparent.h"

#include <gtest/gtest.h>

#include <filesystem>

#include "host/content/ProjectSettings.h"
#include "host/core/Engine.h"
#include "host/core/GameObject.h"
#include "host/physics/Collider.h"
#include "host/physics/PhysicsWorld.h"
#include "host/render/Material.h"
#include "host/render/MeshRenderer.h"
#include "support/LogCapture.h"

using host::GameObject;
using host::Vector3;
using NembraEngine::SCameraTransparent;

namespace {

class SCameraTransparentTest : public ::testing::Test {
  protected:
    SCameraTransparentTest() {
        // The settings are shared beyond this fixture, so the destructor's Reset has to pair with
        // this Load.
        host::ProjectSettings::Load(std::filesystem::path(GULPAN_BINARY_DIR) / "no-project-settings");
        engine.AddSubsystem<host::PhysicsWorld>();
        player = GameObject::Create("Player");
        GameObject* cam = GameObject::Create("Camera", player->transform());
        // The player stands at the origin, so the line of sight runs from (0, 10, -10) down to (0,
        // 0, 0), and points with y equal to -z lie on it.
        cam->transform()->SetLocalPosition({0, 10, -10});
        see = cam->AddComponent<SCameraTransparent>();
    }
    ~SCameraTransparentTest() override { host::ProjectSettings::Reset(); }

    GameObject* Block(const char* name, Vector3 at, const char* tag) {
        GameObject* g = GameObject::Create(name);
        g->SetTag(tag);
        g->transform()->SetPosition(at);
        g->AddComponent<host::BoxCollider>()->SetSize({2, 2, 2});
        // The block gets one renderer on itself and one on a child, which lets a test check that
        // the whole building changes and not just the object that carries the collider. The child
        // comes first in the hierarchy, so GetChild(0) finds it.
        GameObject* part = GameObject::Create("Part", g->transform());
        part->AddComponent<host::MeshRenderer>();
        g->AddComponent<host::MeshRenderer>();
        return g;
    }
    void Frame() { engine.Step(0.02f); }

    // Members are destroyed in reverse order, so the capture outlives the engine and still takes
    // what is logged while the engine shuts down.
    testsupport::LogCapture log;
    host::Engine engine;
    GameObject* player = nullptr;
    SCameraTransparent* see = nullptr;
};

}  // namespace

TEST_F(SCameraTransparentTest, DefaultsAreTheContentsValues) {
    EXPECT_EQ(see->TranShader, "Mobile/Diffuse Alpha");
    EXPECT_EQ(see->DistancePercent, 80);
    EXPECT_EQ(see->RayOffset, Vector3(0, 0, 0));
    EXPECT_FLOAT_EQ(see->color.r * 255, 112);
    EXPECT_FLOAT_EQ(see->color.a * 255, 61);
    Frame();
    EXPECT_EQ(see->_player.Get(), player->transform());
    // Nobody added a collider to the camera object: the component brings its own, and as a
    // trigger.
    ASSERT_TRUE(see->gameObject()->GetComponent<host::BoxCollider>());
    EXPECT_TRUE(see->gameObject()->GetComponent<host::BoxCollider>()->isTrigger());
}

TEST_F(SCameraTransparentTest, ABuildingInTheWayTurnsSeeThroughAndBackWhenItMoves) {
    GameObject* house = Block("House", {0, 5, -5}, "Building");
    // Tree stands 30 % of the way along the same line and is in the way as much as House, which is
    // halfway. Only its tag keeps it opaque.
    GameObject* tree = Block("Tree", {0, 7, -7}, "Untagged");
    // The 80 % point of the line is (0, 2, -2), which is just the near edge of this cube of size 2
    // around (0, 1, -1). A larger block, or one nearer to the camera, would come within reach.
    GameObject* far = Block("Far", {0, 1, -1}, "Building");  // past 80 % of the way
    Frame();
    Frame();
    auto* houseRenderer = house->GetComponent<host::MeshRenderer>();
    auto* partRenderer = house->transform()->GetChild(0)->gameObject()->GetComponent<host::MeshRenderer>();
    EXPECT_EQ(see->ShaderOf(houseRenderer), "Mobile/Diffuse Alpha");
    EXPECT_EQ(see->ShaderOf(partRenderer), "Mobile/Diffuse Alpha");
    EXPECT_EQ(partRenderer->material()->color(), see->color);
    EXPECT_EQ(partRenderer->material()->shader(), "Mobile/Diffuse Alpha");
    // Renderers without a material of their own share the default one, so the change has to go to
    // a material that belongs to the renderer alone.
    EXPECT_EQ(host::Material::Default()->shader(), "Mobile/Diffuse") << "shared materials stay";
    // House has two renderers but one entry: the list remembers the building's own renderer, and
    // the child's follows from it.
    ASSERT_EQ(see->_currentRends.size(), 1u);
    EXPECT_EQ(see->_currentRends[0].Get(), houseRenderer);
    EXPECT_EQ(see->ShaderOf(tree->GetComponent<host::MeshRenderer>()), "Mobile/Diffuse");
    EXPECT_EQ(see->ShaderOf(far->GetComponent<host::MeshRenderer>()), "Mobile/Diffuse");

    // Moved 50 units aside, the house leaves the line but still exists, so its remembered renderer
    // can be restored.
    house->transform()->SetPosition({50, 5, -5});
    Frame();
    Frame();
    EXPECT_EQ(see->ShaderOf(houseRenderer), "Mobile/Diffuse");
    EXPECT_EQ(partRenderer->material()->shader(), "Mobile/Diffuse");
    // Its own colour back: a building once seen through does not stay tinted.
    EXPECT_EQ(partRenderer->material()->color(), (host::Color{1, 1, 1, 1}));
    EXPECT_TRUE(see->_currentRends.empty());
}

TEST_F(SCameraTransparentTest, ARememberedBuildingDestroyedMeanwhileIsSkipped) {
    GameObject* house = Block("House", {0, 5, -5}, "Building");
    Frame();
    Frame();
    ASSERT_EQ(see->_currentRends.size(), 1u);
    // The house goes at once while the list still refers to its renderer. The next frame would
    // normally restore that shader, and must drop the entry instead.
    host::DestroyImmediate(house);
    Frame();
    EXPECT_TRUE(see->_currentRends.empty());
}
