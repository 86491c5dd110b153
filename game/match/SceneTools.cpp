/*
 * Prepares a map once in Awake and then serves requests from the lists built there. Awake gathers
 * the spawn points, walks the whole tree, gives each matching object a building component and a
 * rigid body, and hands the tree to BuildingPool. GetCreatePosition uses up the spawn points one
 * by one, while OffShadowCast goes over the buildings kept in _buildBuffer.
 */
#include "game/match/SceneTools.h"

#include "framework/core/Log.h"
#include "game/match/BaseBuilding.h"
#include "game/match/BuildingPool.h"
#include "game/match/LayerMgr.h"
#include "game/match/SceneMgr.h"
#include "host/core/GameObject.h"
#include "host/core/Random.h"
#include "host/core/Transform.h"
#include "host/physics/Collider.h"
#include "host/physics/Rigidbody.h"
#include "host/render/MeshRenderer.h"

namespace Gulpan {

using NembraEngine::Log;

bool SceneTools::IsBuildingName(const std::string& name) {
    if (name.empty()) return false;
    const char c = name[0];
    return (c >= '1' && c <= '6') || c == '8';
}

namespace {
// Depth first, each parent before its children and tr itself included.
void Collect(host::Transform* tr, std::vector<host::Transform*>& out) {
    out.push_back(tr);
    for (int i = 0; i < tr->childCount(); ++i) Collect(tr->GetChild(i), out);
}
}  // namespace

void SceneTools::Awake() {
    if (SceneMgr* mgr = SceneMgr::Existing()) mgr->SceneTools = this;
    for (auto& area : BuildingAreaList) {
        // Destroyed at once, not at the end of the frame, so the walk below no longer meets these
        // objects.
        if (host::GameObject* o = area.Get()) host::DestroyImmediate(o);
    }
    BuildingAreaList.clear();
    _createPositions.clear();
    _buildBuffer.clear();
    CreatePlayerPosition = transform()->Find("CreatePlayerPosition");
    if (host::Transform* group = CreatePlayerPosition.Get()) {
        for (int i = 0; i < group->childCount(); ++i) _createPositions.emplace_back(group->GetChild(i));
    }
    Building = transform()->Find("building");
    SphereBoundary = transform()->Find("SphereBoundary");

    std::vector<host::Transform*> all;
    Collect(transform(), all);
    for (host::Transform* tr : all) {
        host::GameObject* o = tr->gameObject();
        if (!IsBuildingName(o->name()) || !o->GetComponent<host::BoxCollider>()) continue;
        BaseBuilding* building = o->GetComponent<BaseBuilding>();
        if (!building) building = o->AddComponent<BaseBuilding>();
        if (!building) continue;
        // Done before Mass is copied to the body, so a mass worked out here reaches the physics.
        building->Prepare();
        _buildBuffer.emplace_back(building);
        host::Rigidbody* body = o->GetComponent<host::Rigidbody>();
        if (!body) body = o->AddComponent<host::Rigidbody>();
        o->SetLayer(LayerMgr::Building);
        o->SetTag("building");
        if (body) {
            body->SetMass(building->Mass);
            // A kinematic body ignores gravity and forces, so the building stands still, and mass
            // and drag count only once the flag is cleared.
            body->SetIsKinematic(true);
            body->SetDrag(1);
        }
    }
    // Comes last, when the buildings in the tree already have their components.
    BuildingPool::InitPool(all);
}

void SceneTools::Start() {
    Log::Info("SceneTools: ", BuildingPool::Sum);
}

host::Transform* SceneTools::GetCreatePosition(const host::Vector3& position) {
    host::Transform* group = CreatePlayerPosition.Get();
    if (!group) return nullptr;
    // Moving the group carries its child points along, so this must precede reading a point's
    // position. Points handed out earlier move too; callers should copy the position at once.
    group->SetPosition(position);
    // Destroyed points go first, because the one drawn below is used without a null test.
    std::erase_if(_createPositions, [](const host::Ref<host::Transform>& p) { return !p; });
    if (_createPositions.empty()) {
        // A scene with too few points: reuse one rather than leave a hole nowhere.
        if (group->childCount() == 0) return nullptr;
        Log::Warning("SceneTools: every spawn point is taken; one is used again");
        _createPositions.emplace_back(group->GetChild(host::Random::Range(0, group->childCount())));
    }
    const int i = host::Random::Range(0, static_cast<int>(_createPositions.size()));
    host::Transform* point = _createPositions[static_cast<size_t>(i)].Get();
    _createPositions.erase(_createPositions.begin() + i);
    // A shift of up to 1 in x and z keeps holes that reuse a point from landing on exactly the
    // same spot.
    const float r1 = host::Random::Range(-1.0f, 1.0f);
    const float r2 = host::Random::Range(-1.0f, 1.0f);
    point->SetPosition(point->position() + host::Vector3(r1, 0, r2));
    return point;
}

void SceneTools::OffShadowCast(int level) {
    for (auto& ref : _buildBuffer) {
        BaseBuilding* building = ref.Get();
        if (!building) continue;
        auto* renderer = building->gameObject()->GetComponent<host::MeshRenderer>();
        if (!renderer) continue;
        // At level 12 a building with High 5 loses its shadow and one with High 8 keeps it; at
        // level 15 High 8 loses it too and High 11 keeps it. Levels 1 to 9 change nothing.
        if (level <= 0 || (level > 9 && building->High <= 6) || (level > 14 && building->High <= 10))
            renderer->shadowCastingMode = host::ShadowCastingMode::Off;
    }
}

}  // namespace Gulpan
