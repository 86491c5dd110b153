// The committed City scene loads as the game loads it: through the content scene loader with
// the game's components, after which the scene tools have prepared every named object as a
// swallowable one, know their rest points and hand out spawn points.
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <map>
#include <memory>
#include <set>
#include <sstream>
#include <string>

#include <nlohmann/json.hpp>

#include "game/match/BaseBuilding.h"
#include "game/match/BuildingPool.h"
#include "game/match/ConfigMgr.h"
#include "game/match/GameComponents.h"
#include "game/match/SceneTools.h"
#include "host/content/ContentSceneLoader.h"
#include "host/content/PrefabLoader.h"
#include "host/content/ProjectSettings.h"
#include "host/content/Resources.h"
#include "host/core/Engine.h"
#include "host/core/GameObject.h"
#include "host/core/Transform.h"
#include "host/physics/PhysicsWorld.h"
#include "host/physics/Rigidbody.h"

namespace {

namespace fs = std::filesystem;

class CitySceneLoad : public ::testing::Test {
  protected:
    CitySceneLoad() : previousRoot_(host::Resources::ContentRoot()) {
        host::Resources::SetContentRoot(GULPAN_CONTENT_DIR);
        host::ProjectSettings::Load(fs::path(GULPAN_CONTENT_DIR) / "ProjectSettings");
        Gulpan::RegisterGameComponents();
        Gulpan::ConfigMgr::Init();
        Gulpan::BuildingPool::Reset();
        Gulpan::BuildingPool::Sum = 0;
        engine.AddSubsystem<host::PhysicsWorld>();
        engine.SetSceneLoader(std::make_unique<host::ContentSceneLoader>());
    }
    ~CitySceneLoad() override {
        Gulpan::BuildingPool::Reset();
        Gulpan::BuildingPool::Sum = 0;
        host::ProjectSettings::Reset();
        host::Resources::SetContentRoot(previousRoot_);
    }

    host::Engine engine;

  private:
    fs::path previousRoot_;
};

TEST_F(CitySceneLoad, TheSceneParsesWithTheGamesComponentsAndEveryReferenceFound) {
    std::string error;
    EXPECT_TRUE(host::PrefabLoader::LoadScene(
        (fs::path(GULPAN_CONTENT_DIR) / "Scenes" / "City.json").string(), &error))
        << error;
}

TEST_F(CitySceneLoad, LoadingPreparesEveryNamedObjectAndTheScoresAddUp) {
    // What the file holds, counted apart from the game.
    std::ifstream in(fs::path(GULPAN_CONTENT_DIR) / "Scenes" / "City.json");
    const nlohmann::json scene = nlohmann::json::parse(in);
    std::map<std::string, int> byKind;
    int objects = 0;
    for (const auto& child : scene["objects"][0]["children"]) {
        const std::string name = child["name"];
        if (std::string("1234568").find(name[0]) == std::string::npos) continue;
        ++objects;
        ++byKind[name.substr(0, 4)];
    }
    ASSERT_GE(objects, 1500);
    int sum = 0;
    for (const auto& [code, n] : byKind) {
        const auto* row = Gulpan::ConfigMgr::ScoreConfig.Find(code);
        ASSERT_TRUE(row) << code;
        sum += std::stoi(row->at(3)) * n;
    }

    ASSERT_TRUE(engine.LoadSceneNow("City"));
    host::GameObject* root = host::GameObject::Find("SceneTools");
    ASSERT_TRUE(root);
    auto* tools = root->GetComponent<Gulpan::SceneTools>();
    ASSERT_TRUE(tools);
    EXPECT_EQ(Gulpan::BuildingPool::BuildingBuffer.size(), std::size_t(objects));
    EXPECT_EQ(Gulpan::BuildingPool::Sum, sum);
    ASSERT_TRUE(tools->TrRes1 && tools->TrRes2);
    EXPECT_EQ(tools->TrRes1->gameObject()->name(), "Res1");
    EXPECT_EQ(tools->TrRes2->gameObject()->name(), "Res2");

    // Each is kinematic on the building layer, tagged, with its kind and size from the collider.
    int checked = 0;
    for (const auto& ref : Gulpan::BuildingPool::BuildingBuffer) {
        ASSERT_TRUE(ref);
        host::GameObject* o = ref->gameObject();
        auto* building = o->GetComponent<Gulpan::BaseBuilding>();
        auto* body = o->GetComponent<host::Rigidbody>();
        ASSERT_TRUE(building && body) << o->name();
        EXPECT_EQ(o->layer(), 8) << o->name();
        EXPECT_EQ(o->tag(), "building") << o->name();
        EXPECT_TRUE(body->isKinematic()) << o->name();
        EXPECT_EQ(building->Key, o->name().substr(0, 4));
        EXPECT_GT(building->EatedSize, 0.0f) << o->name();
        ++checked;
    }
    EXPECT_EQ(checked, objects);

    // Twenty holes of a survival match each get their own point near a spawn area.
    std::set<const host::Transform*> handed;
    for (int i = 0; i < 20; ++i) {
        host::Transform* point = tools->GetCreatePosition({0, 0, 0});
        ASSERT_TRUE(point) << "point " << i;
        EXPECT_TRUE(handed.insert(point).second) << "a point handed out twice";
    }
}

}  // namespace
