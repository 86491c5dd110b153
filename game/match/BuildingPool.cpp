#include "game/match/BuildingPool.h"

#include <algorithm>

#include "game/match/BaseBuilding.h"
#include "game/match/Player.h"
#include "game/match/SceneMgr.h"
#include "host/core/GameObject.h"
#include "host/core/Transform.h"
#include "host/physics/Collider.h"

namespace Gulpan {

void BuildingPool::InitPool(const std::vector<host::Transform*>& array) {
    BuildingBuffer.clear();
    for (host::Transform* tr : array) {
        if (!tr || !tr->gameObject()->CompareTag("building")) continue;
        if (!tr->gameObject()->GetComponent<host::BoxCollider>()) continue;
        AddBuilding(tr);
    }
}

void BuildingPool::AddBuilding(host::Transform* tr) {
    if (!tr) return;
    auto same = [tr](const host::Ref<host::Transform>& e) { return e.Get() == tr; };
    if (std::any_of(BuildingBuffer.begin(), BuildingBuffer.end(), same)) return;
    BuildingBuffer.emplace_back(tr);
}

void BuildingPool::RemoveBuilding(host::Transform* tr) {
    auto it = std::find_if(BuildingBuffer.begin(), BuildingBuffer.end(),
                           [tr](const host::Ref<host::Transform>& e) { return e.Get() == tr; });
    if (it != BuildingBuffer.end()) BuildingBuffer.erase(it);
}

std::vector<host::Ref<BaseBuilding>> BuildingPool::GetEateBuildings(int size) {
    std::vector<host::Ref<BaseBuilding>> out;
    // Without a player's hole (a robot alone in a test) no height limit applies.
    const BasePlayer* player = SceneMgr::Existing() ? SceneMgr::Existing()->Player() : nullptr;
    const float heightLimit = player ? static_cast<float>(player->HoleLevel + 5) : 1e30f;
    size_t kept = 0;
    for (size_t i = 0; i < BuildingBuffer.size(); ++i) {
        host::Transform* tr = BuildingBuffer[i].Get();
        if (!tr || !tr->gameObject()->activeInHierarchy()) continue;  // dropped from the pool
        BuildingBuffer[kept++] = BuildingBuffer[i];
        auto* building = tr->gameObject()->GetComponent<BaseBuilding>();
        if (!building) continue;
        if (building->EatedSize <= static_cast<float>(size) && tr->position().y < heightLimit)
            out.emplace_back(building);
    }
    BuildingBuffer.resize(kept);
    return out;
}

void BuildingPool::Reset() {
    BuildingBuffer.clear();
    Sum = 0;
}

}  // namespace Gulpan
