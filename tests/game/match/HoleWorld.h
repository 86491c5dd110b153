// A small world for the hole tests: the shipped tables and layer settings, an engine with
// physics and input on a stepped clock, a ground, holes built like the hole model and
// swallowable objects placed by hand.
#pragma once

#include <gtest/gtest.h>

#include <string>

#include "framework/core/EventControl.h"
#include "game/match/BaseBuilding.h"
#include "game/match/BasePlayer.h"
#include "game/match/BuildingPool.h"
#include "game/match/CommonData.h"
#include "game/match/ConfigMgr.h"
#include "game/match/GameComponents.h"
#include "game/match/HoleDataMgr.h"
#include "game/match/MultiLanguageMgr.h"
#include "game/match/PlayerPool.h"
#include "game/match/Robot.h"
#include "game/match/SceneMgr.h"
#include "host/audio/AudioSystem.h"
#include "host/content/ProjectSettings.h"
#include "host/content/Resources.h"
#include "host/core/Engine.h"
#include "host/core/GameObject.h"
#include "host/core/Random.h"
#include "host/core/Transform.h"
#include "host/input/Input.h"
#include "host/physics/Collider.h"
#include "host/physics/PhysicsWorld.h"
#include "host/physics/Rigidbody.h"
#include "support/LogCapture.h"

namespace holetest {

// Run cuts its span into steps of this length, so a test sees the same frames however fast the
// machine is.
constexpr float kFrame = 1.0f / 60.0f;

class HoleWorld : public ::testing::Test {
  protected:
    // The initialiser list saves the old content root before the body replaces it, and engine,
    // declared earlier, is already built by then. The order in the body matters: the root comes
    // first, because the tables and the layer settings are read from under it, and the settings
    // are reset before NameToLayer looks up the ground's layer.
    HoleWorld() : previousRoot_(host::Resources::ContentRoot()) {
        host::Resources::SetContentRoot(GULPAN_CONTENT_DIR);
        host::ProjectSettings::Reset();
        Gulpan::RegisterGameComponents();
        Gulpan::MultiLanguageMgr::LType = Gulpan::LanguageType::Chinese;
        Gulpan::MultiLanguageMgr::Init("Excel/language");
        Gulpan::ConfigMgr::Init();
        Gulpan::CommonData::Reset();
        Gulpan::CommonData::SceneName = "City";
        Gulpan::HoleDataMgr::UserData = Gulpan::UserData::CreateNew();
        Gulpan::BuildingPool::Reset();
        // These statics outlive a test, so holes of an earlier one have to go before MakeHole adds
        // new ones.
        Gulpan::PlayerPool::_playerBuffer.clear();
        Gulpan::PlayerPool::Player = nullptr;
        engine.AddSubsystem<host::AudioSystem>(host::AudioMode::Null);
        engine.AddSubsystem<host::PhysicsWorld>();
        engine.AddSubsystem<host::InputSystem>();
        // A fixed seed gives every test the same random sequence.
        host::Random::InitState(7);
        ground = host::GameObject::Create("Ground");
        ground->SetLayer(host::LayerMask::NameToLayer("Ground"));
        auto* box = ground->AddComponent<host::BoxCollider>();
        // Two high and centred at -1, the box spans y from -2 to 0: its top is at height 0, where
        // objects and holes are placed. It reaches 200 from the origin each way.
        box->SetSize({400, 2, 400});
        box->SetCenter({0, -1, 0});
    }
    // This body runs before the members are destroyed, so the shared lists let go of their holes
    // and buildings while the engine still exists.
    ~HoleWorld() override {
        Gulpan::PlayerPool::_playerBuffer.clear();
        Gulpan::PlayerPool::Player = nullptr;
        Gulpan::BuildingPool::Reset();
        host::Resources::SetContentRoot(previousRoot_);
        host::ProjectSettings::Reset();
    }

    // A hole shaped like the hole model: mouth, trigger volume, tube and crown, scaled to its
    // radius, with component T, on layer, its game started.
    template <class T>
    T* MakeHole(const std::string& name, int layer, host::Vector3 at, int level = 1) {
        // The children are in place before T is added, so whatever T looks up below its root is
        // there to be found.
        host::GameObject* root = host::GameObject::Create(name);
        host::GameObject::Create("Gulpan", root->transform());
        host::GameObject* trigger = host::GameObject::Create("ColliderTrigger", root->transform());
        auto* volume = trigger->AddComponent<host::BoxCollider>();
        volume->SetIsTrigger(true);
        volume->SetSize({1.3f, 1.0f, 1.3f});
        volume->SetCenter({0, 0.5f, 0});
        host::GameObject* tube = host::GameObject::Create("Tongzi", root->transform());
        auto* walls = tube->AddComponent<host::TubeCollider>();
        walls->SetRadius(1);
        walls->SetHeight(4);
        walls->SetThickness(0.3f);
        // A height of 4 around a centre 2 down puts the tube's upper rim at the root's height and
        // its lower end 4 below.
        walls->SetCenter({0, -2, 0});
        host::GameObject* crown = host::GameObject::Create("Huangguan", root->transform());
        crown->SetActive(false);
        T* hole = root->AddComponent<T>();
        root->transform()->SetPosition(at);
        hole->SetLayer(layer);
        // The hole is listed before SetHole runs. Only T exactly equal to Gulpan::Player also
        // becomes PlayerPool::Player, and a second such hole replaces the first there.
        Gulpan::PlayerPool::_playerBuffer.push_back(hole);
        if constexpr (std::is_same_v<T, Gulpan::Player>) Gulpan::PlayerPool::Player = hole;
        hole->SetHole(level);
        return hole;
    }

    // A swallowable object of a kind code, resting on the ground like a prepared building.
    Gulpan::BaseBuilding* MakeObject(const std::string& name, host::Vector3 at, host::Vector3 size) {
        host::GameObject* o = host::GameObject::Create(name);
        o->transform()->SetPosition(at);
        o->SetTag("building");
        auto* box = o->AddComponent<host::BoxCollider>();
        box->SetSize(size);
        // Half the height up puts the box's underside at the object's position: a size.y of 3
        // gives a centre of 1.5 and a bottom at 0.
        box->SetCenter({0, size.y / 2, 0});
        auto* building = o->AddComponent<Gulpan::BaseBuilding>();
        auto* body = o->AddComponent<host::Rigidbody>();
        // The mass is read from the building, so the building has to be added before this line.
        body->SetMass(building->Mass);
        body->SetIsKinematic(true);
        body->SetDrag(1);
        return building;
    }

    void Run(float seconds) { engine.RunFor(seconds, kFrame); }

    host::Engine engine;
    host::GameObject* ground = nullptr;
    testsupport::LogCapture log_;

  private:
    // The root to put back at the end, so that later tests in the same process find it unchanged.
    std::filesystem::path previousRoot_;
};

}  // namespace holetest
