/*
 * Builds small maps out of host objects and checks what SceneTools makes of them once they become
 * active. Each test creates an inactive root, fills it, attaches SceneTools and then activates the
 * root, after which the results are read from the objects, from the static BuildingPool or from
 * calls on the component. Between them the tests cover which objects turn into buildings, how
 * shadows go off with a growing number, and how spawn points are handed out.
 */
#include "HoleWorld.h"

#include <set>

#include "game/match/LayerMgr.h"
#include "game/match/SceneTools.h"
#include "host/render/MeshRenderer.h"

using namespace holetest;
using namespace Gulpan;

namespace {
class SceneToolsTest : public HoleWorld {
  protected:
    // A size.x of 0 leaves the collider out, which is how a test gets an object with a name but no
    // box. A positive high replaces size.y, so {4, 0, 4} with 6 gives a box of 4 by 6 by 4.
    host::GameObject* Child(host::GameObject* root, const std::string& name, host::Vector3 size,
                            float high = 0) {
        host::GameObject* o = host::GameObject::Create(name, root->transform());
        if (size.x > 0)
            o->AddComponent<host::BoxCollider>()->SetSize({size.x, high > 0 ? high : size.y, size.z});
        o->AddComponent<host::MeshRenderer>();
        return o;
    }
};
}  // namespace

TEST_F(SceneToolsTest, OnlyNamedObjectsWithABoxColliderBecomeKinematicBuildingsOnTheBuildingLayer) {
    host::GameObject* root = host::GameObject::Create("Map");
    // The root stays inactive until the children and SceneTools are attached, so that activation
    // finds the whole map in place.
    root->SetActive(false);
    host::GameObject* shop = Child(root, "3011_1", {4, 3.5f, 4});
    host::GameObject* seven = Child(root, "7001_1", {1, 1, 1});
    host::GameObject* bare = Child(root, "3012_1", {0, 0, 0});
    root->AddComponent<SceneTools>();
    root->SetActive(true);
    ASSERT_TRUE(shop->GetComponent<BaseBuilding>());
    auto* body = shop->GetComponent<host::Rigidbody>();
    ASSERT_TRUE(body);
    EXPECT_TRUE(body->isKinematic());
    EXPECT_FLOAT_EQ(body->mass(), 4);
    EXPECT_FLOAT_EQ(body->drag(), 1);
    EXPECT_EQ(shop->layer(), LayerMgr::Building);
    EXPECT_TRUE(shop->CompareTag("building"));
    EXPECT_FALSE(seven->GetComponent<BaseBuilding>());
    EXPECT_FALSE(bare->GetComponent<BaseBuilding>());
    EXPECT_EQ(BuildingPool::BuildingBuffer.size(), 1u);
    // Only "3011_1" joined the pool, so the sum is column 3 of the row found under "3011", the
    // part of the name before the underscore.
    EXPECT_EQ(BuildingPool::Sum, std::atoi((*ConfigMgr::ScoreConfig.Find("3011"))[3].c_str()));
}

TEST_F(SceneToolsTest, ShadowsOfSmallBuildingsGoOffAsThePlayerGrowsAndNeverComeBack) {
    host::GameObject* root = host::GameObject::Create("Map");
    root->SetActive(false);
    host::GameObject* low = Child(root, "3011_1", {4, 0, 4}, 6);
    host::GameObject* middle = Child(root, "4006_1", {9, 0, 9}, 10);
    host::GameObject* tall = Child(root, "5002_1", {12, 0, 12}, 18);
    auto* tools = root->AddComponent<SceneTools>();
    root->SetActive(true);
    auto casts = [](host::GameObject* o) {
        return o->GetComponent<host::MeshRenderer>()->shadowCastingMode != host::ShadowCastingMode::Off;
    };
    // The boxes are 6, 10 and 18 high. At 9 the lowest still casts, at 10 it stops, and 15 takes
    // the middle one while the tallest stays.
    tools->OffShadowCast(9);
    EXPECT_TRUE(casts(low));
    tools->OffShadowCast(10);
    EXPECT_FALSE(casts(low));
    EXPECT_TRUE(casts(middle));
    tools->OffShadowCast(15);
    EXPECT_FALSE(casts(middle));
    EXPECT_TRUE(casts(tall));
    tools->OffShadowCast(1);
    EXPECT_FALSE(casts(low)) << "never switched back on";
    // A value of -1 takes the shadow even from the tallest box, which 15 had left alone.
    tools->OffShadowCast(-1);
    EXPECT_FALSE(casts(tall));
}

TEST_F(SceneToolsTest, EachSpawnPointIsHandedOutOnceNearTheRequestedArea) {
    host::GameObject* root = host::GameObject::Create("Map");
    root->SetActive(false);
    host::GameObject* group = host::GameObject::Create("CreatePlayerPosition", root->transform());
    for (int i = 0; i < 7; ++i)
        host::GameObject::Create("P" + std::to_string(i), group->transform())
            ->transform()
            ->SetLocalPosition({i * 5.0f, 0, 0});
    auto* tools = root->AddComponent<SceneTools>();
    root->SetActive(true);
    std::set<host::Transform*> seen;
    for (int i = 0; i < 7; ++i) {
        host::Transform* p = tools->GetCreatePosition({100, 0, 50});
        ASSERT_TRUE(p);
        EXPECT_TRUE(seen.insert(p).second) << "handed out twice";
        EXPECT_NEAR(p->position().z, 50, 1.0f);
        // The points lie 5 apart, from x 0 to 30. Around a request at x 100 they land between 100
        // and 130, with 1 of slack at either end.
        EXPECT_GE(p->position().x, 99.0f);
        EXPECT_LE(p->position().x, 131.0f);
    }
    // Too few points: one is used again, with a warning, rather than nothing.
    EXPECT_TRUE(tools->GetCreatePosition({0, 0, 0}));
    EXPECT_TRUE(log_.Contains("every spawn point is taken"));
}
