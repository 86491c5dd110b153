/*
 * Holds the map's swallowable objects in three containers that have to agree: BuildingBuffer,
 * buildings_ with the component at the same index, and ids_ against duplicates. Adding and
 * querying call Resync first, because outside code can edit BuildingBuffer. GetEateBuildings is
 * more than a lookup, since it also compacts the pool.
 */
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
    buildings_.clear();
    ids_.clear();
    for (host::Transform* tr : array) {
        if (!tr || !tr->gameObject()->CompareTag("building")) continue;
        if (!tr->gameObject()->GetComponent<host::BoxCollider>()) continue;
        AddBuilding(tr);
    }
}

void BuildingPool::AddBuilding(host::Transform* tr) {
    if (!tr) return;
    Resync();
    // insert reports false for an id already pooled, so adding an object twice leaves both lists
    // as they were.
    if (!ids_.insert(tr->GetInstanceID()).second) return;
    BuildingBuffer.emplace_back(tr);
    buildings_.emplace_back(tr->gameObject()->GetComponent<BaseBuilding>());
}

void BuildingPool::Resync() {
    // BuildingBuffer is public and may have been edited from outside: build the side lists again.
    if (buildings_.size() == BuildingBuffer.size()) return;
    buildings_.clear();
    ids_.clear();
    for (auto& e : BuildingBuffer) {
        host::Transform* t = e.Get();
        // An entry whose object is gone still gets an empty slot, which keeps the two lists
        // matched index for index.
        buildings_.emplace_back(t ? t->gameObject()->GetComponent<BaseBuilding>() : nullptr);
        if (t) ids_.insert(t->GetInstanceID());
    }
}

void BuildingPool::Drop(size_t index) {
    // The id is read through the entry, so this has to happen before the entry is erased.
    if (host::Transform* t = BuildingBuffer[index].Get()) ids_.erase(t->GetInstanceID());
    BuildingBuffer.erase(BuildingBuffer.begin() + static_cast<std::ptrdiff_t>(index));
    if (index < buildings_.size()) buildings_.erase(buildings_.begin() + static_cast<std::ptrdiff_t>(index));
}

void BuildingPool::RemoveBuilding(host::Transform* tr) {
    auto it = std::find_if(BuildingBuffer.begin(), BuildingBuffer.end(),
                           [tr](const host::Ref<host::Transform>& e) { return e.Get() == tr; });
    if (it != BuildingBuffer.end()) Drop(static_cast<size_t>(it - BuildingBuffer.begin()));
}

std::vector<host::Ref<BaseBuilding>> BuildingPool::GetEateBuildings(int size) {
    std::vector<host::Ref<BaseBuilding>> out;
    // Without a player's hole (a robot alone in a test) no height limit applies.
    const BasePlayer* player = SceneMgr::Existing() ? SceneMgr::Existing()->Player() : nullptr;
    // At HoleLevel 3 the limit is 8: an object at height 7.9 can be offered, one at exactly 8
    // cannot.
    const float heightLimit = player ? static_cast<float>(player->HoleLevel + 5) : 1e30f;
    Resync();
    size_t kept = 0;
    for (size_t i = 0; i < BuildingBuffer.size(); ++i) {
        host::Transform* tr = BuildingBuffer[i].Get();
        if (!tr || !tr->gameObject()->activeInHierarchy()) {  // dropped from the pool
            if (tr) ids_.erase(tr->GetInstanceID());
            continue;
        }
        // Compacts in place: kept never passes i, so no unread entry is overwritten. With A, an
        // inactive B and C, C moves to index 1 and kept ends at 2.
        BuildingBuffer[kept] = BuildingBuffer[i];
        buildings_[kept] = buildings_[i];
        ++kept;
        BaseBuilding* building = buildings_[kept - 1].Get();
        // An entry without the component stays pooled but is not offered as a target.
        if (!building) continue;
        if (building->EatedSize <= static_cast<float>(size) && tr->position().y < heightLimit)
            out.emplace_back(building);
    }
    BuildingBuffer.resize(kept);
    buildings_.resize(kept);
    return out;
}

void BuildingPool::Reset() {
    BuildingBuffer.clear();
    buildings_.clear();
    ids_.clear();
    // InitPool leaves Sum alone; this is where it returns to zero together with the lists.
    Sum = 0;
}

}  // namespace Gulpan
