// The root of every map scene: turns the scene's named objects into swallowable ones, hands
// out the holes' spawn points, switches small buildings' shadows off as the player grows and
// carries the rest points and the island's boundary centre.
#pragma once

#include <string>
#include <vector>

#include "framework/core/BaseBehaviour.h"
#include "host/core/Math.h"
#include "host/core/Ref.h"

namespace host {
class GameObject;
class Transform;
}  // namespace host

namespace Gulpan {

class BaseBuilding;

class SceneTools : public NembraEngine::BaseBehaviour {
  public:
    host::Ref<host::Transform> TrRes1;
    host::Ref<host::Transform> TrRes2;
    std::string TagName = "building";
    host::Ref<host::Transform> CreatePlayerPosition;
    std::vector<host::Ref<host::Transform>> _createPositions;
    host::Ref<host::Transform> Building;
    host::Ref<host::Transform> SphereBoundary;
    std::vector<host::Ref<host::GameObject>> BuildingAreaList;
    std::vector<host::Ref<BaseBuilding>> _buildBuffer;
    host::Ref<BaseBuilding> tmpBuilding;

    // Object names that make a building: a box collider and a first character 1-6 or 8.
    static bool IsBuildingName(const std::string& name);

    // A free spawn point near position, taken out of the free list; nullptr without any point.
    host::Transform* GetCreatePosition(const host::Vector3& position);
    void OffShadowCast(int level);

    void Awake() override;
    void Start() override;
};

}  // namespace Gulpan
