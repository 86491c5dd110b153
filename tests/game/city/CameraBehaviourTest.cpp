#include "game/city/CameraBehaviour.h"

#include <limits>

#include "game/match/HoleWorld.h"
#include "game/match/Player.h"
#include "host/core/Transform.h"
#include "host/render/Material.h"
#include "host/render/MeshRenderer.h"

namespace {

using Gulpan::CameraBehaviour;

class CameraBehaviourTest : public holetest::HoleWorld {
  protected:
    CameraBehaviourTest() {
        player = MakeHole<Gulpan::Player>("Player", 10, {0, 0, 0});
        host::GameObject* cam = host::GameObject::Create("SceneCamera");
        cam->transform()->SetPosition({0, 25, -25});
        cam->transform()->SetEulerAngles({45, 0, 0});
        behaviour = cam->AddComponent<CameraBehaviour>();
    }
    // A tower with a body and a roof, its own colour on its material copies.
    host::GameObject* Tower(const std::string& name, host::Vector3 at, const char* tag = "building") {
        host::GameObject* t = host::GameObject::Create(name);
        t->transform()->SetPosition(at);
        t->SetTag(tag);
        auto* box = t->AddComponent<host::BoxCollider>();
        box->SetSize({6, 30, 6});
        box->SetCenter({0, 15, 0});
        t->AddComponent<host::MeshRenderer>()->material()->SetColor({0.9f, 0.8f, 0.7f, 1});
        host::GameObject* roof = host::GameObject::Create("Roof", t->transform());
        roof->AddComponent<host::MeshRenderer>();
        return t;
    }
    static const host::Material& MaterialOf(host::GameObject* o) {
        return *o->GetComponent<host::MeshRenderer>()->material();
    }
    Gulpan::Player* player = nullptr;
    CameraBehaviour* behaviour = nullptr;
};

}  // namespace

TEST_F(CameraBehaviourTest, ABuildingBetweenTheCameraAndTheHoleIsSeenThroughUntilItNoLongerHidesIt) {
    host::GameObject* hiding = Tower("Hiding", {0, 0, -12});
    host::GameObject* aside = Tower("Aside", {30, 0, -12});
    host::GameObject* prop = Tower("Kiosk", {0, 0, -8}, "Untagged");
    Run(0.1f);
    EXPECT_EQ(MaterialOf(hiding).shader(), CameraBehaviour::kSeeThroughShader);
    EXPECT_EQ(MaterialOf(hiding).color(), behaviour->color);
    EXPECT_EQ(MaterialOf(hiding->transform()->Find("Roof")->gameObject()).shader(),
              CameraBehaviour::kSeeThroughShader)
        << "every renderer under the building";
    EXPECT_EQ(MaterialOf(aside).shader(), CameraBehaviour::kOpaqueShader);
    EXPECT_EQ(MaterialOf(prop).shader(), CameraBehaviour::kOpaqueShader) << "only buildings";
    EXPECT_EQ(behaviour->HiddenCount(), 1u);

    // The hole moves away: the tower stands clear and gets its own colour back.
    player->transform()->SetPosition({60, 0, 40});
    Run(0.1f);
    EXPECT_EQ(MaterialOf(hiding).shader(), CameraBehaviour::kOpaqueShader);
    EXPECT_EQ(MaterialOf(hiding).color(), (host::Color{0.9f, 0.8f, 0.7f, 1}));
    EXPECT_EQ(behaviour->HiddenCount(), 0u);
}

TEST_F(CameraBehaviourTest, OnlyTheNearPartOfTheWayIsTestedAndAGoneBuildingIsForgotten) {
    // Just in front of the hole, beyond 80 % of the way: it cannot hide the mouth.
    host::GameObject* near = Tower("NearTheHole", {0, 0, 1});
    host::GameObject* hiding = Tower("Hiding", {0, 0, -12});
    Run(0.1f);
    EXPECT_EQ(MaterialOf(near).shader(), CameraBehaviour::kOpaqueShader);
    EXPECT_EQ(MaterialOf(hiding).shader(), CameraBehaviour::kSeeThroughShader);
    host::Destroy(hiding);
    Run(0.1f);
    EXPECT_EQ(behaviour->HiddenCount(), 0u);
}

TEST_F(CameraBehaviourTest, ABadShareFromContentTestsNothing) {
    host::GameObject* hiding = Tower("Hiding", {0, 0, -12});
    for (float bad : {std::numeric_limits<float>::quiet_NaN(), -5.0f}) {
        behaviour->distancePercent = bad;
        Run(0.1f);
        EXPECT_EQ(MaterialOf(hiding).shader(), CameraBehaviour::kOpaqueShader) << bad;
    }
    behaviour->distancePercent = 80;
    Run(0.1f);
    EXPECT_EQ(MaterialOf(hiding).shader(), CameraBehaviour::kSeeThroughShader);
}
