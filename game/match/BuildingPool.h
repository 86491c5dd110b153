// The swallowable objects of the current map (robots pick targets from it) and the running
// total of their scores, the denominator of the personal mode's progress.
#pragma once

#include <cstdint>
#include <unordered_set>
#include <vector>

#include "host/core/Ref.h"

namespace host {
class Transform;
}

namespace Gulpan {

class BaseBuilding;

class BuildingPool {
  public:
    static inline std::vector<host::Ref<host::Transform>> BuildingBuffer;
    static inline int Sum = 0;

    // Clears the list, then adds every given transform tagged "building" with a box collider.
    static void InitPool(const std::vector<host::Transform*>& array);
    static void AddBuilding(host::Transform* tr);
    static void RemoveBuilding(host::Transform* tr);
    // Every active entry whose object can be taken at this size and lies below the player's
    // hole level plus 5; inactive entries leave the pool on the way.
    static std::vector<host::Ref<BaseBuilding>> GetEateBuildings(int size);
    static void Reset();

  private:
    // Beside BuildingBuffer, entry for entry: each object's BaseBuilding (or none), and the ids
    // in the pool, so that neither a lookup nor an addition walks the objects' components.
    static inline std::vector<host::Ref<BaseBuilding>> buildings_;
    static inline std::unordered_set<uint64_t> ids_;
    static void Resync();
    static void Drop(size_t index);
};

}  // namespace Gulpan
