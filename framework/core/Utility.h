// Screen-point ray casts through a camera and the question whether the pointer is over the UI.
// Relies on host physics (ray casts), host cameras and host input.
#pragma once

#include <functional>

#include "host/core/Math.h"
#include "host/physics/Physics.h"

namespace host {
class Camera;
class Transform;
}  // namespace host

namespace NembraEngine {

class Utility {
  public:
    // Whether a UI object lies under a pointer (a finger id, or kMousePointerId) at a screen
    // point. Set by whoever owns the UI event system; without one nothing is over the UI.
    using PointerOverUiQuery = std::function<bool(int pointerId, host::Vector2 screenPoint)>;
    static constexpr int kMousePointerId = -1;
    static void SetPointerOverUiQuery(PointerOverUiQuery query);

    // The first touch if the screen is touched, else the mouse if its primary button went down
    // this frame: whether a UI object lies under it. Otherwise false.
    static bool IsPointerOver();
    // The same as a member, for callers that hold a Utility.
    bool IsPointerOverInstance() const { return IsPointerOver(); }

    // Every ray cast also comes with (layerMask, bOperation): bOperation true takes layerMask as
    // a layer number (the ray sees only that layer), false as a bit mask.
    static host::Transform* GetRaycastHitTarget(const host::Camera* camera, const host::Vector3& screenPoint,
                                                float maxDistance);
    static host::Transform* GetRaycastHitTarget(const host::Camera* camera, const host::Vector3& screenPoint,
                                                float maxDistance, int layerMask, bool bOperation);
    // The hit point, (0, 0, 0) without a hit.
    static host::Vector3 GetRaycastHitPoint(const host::Camera* camera, const host::Vector3& screenPoint,
                                            float maxDistance);
    static host::Vector3 GetRaycastHitPoint(const host::Camera* camera, const host::Vector3& screenPoint,
                                            float maxDistance, int layerMask, bool bOperation);
    static bool GetRaycastHitPoint(const host::Camera* camera, const host::Vector3& screenPoint,
                                   float maxDistance, host::Vector3& point);
    static bool GetRaycastHitPoint(const host::Camera* camera, const host::Vector3& screenPoint,
                                   float maxDistance, host::Vector3& point, int layerMask, bool bOperation);
    // The hit record; an empty one (no collider) without a hit.
    static host::RaycastHit GetRaycastHit(const host::Ray& ray, float maxDistance);
    static host::RaycastHit GetRaycastHit(const host::Ray& ray, float maxDistance, int layerMask,
                                          bool bOperation);
    static bool GetRaycastHit(const host::Ray& ray, float maxDistance, host::RaycastHit& hit);
    static bool GetRaycastHit(const host::Ray& ray, float maxDistance, host::RaycastHit& hit, int layerMask,
                              bool bOperation);
    // Through the main camera at the mouse position.
    static host::Transform* GetRaycastHitTargetByMousePoint(float distance);
    static host::Transform* GetRaycastHitTargetByMousePoint(float distance, int layerMask, bool bOperation);
    static host::Vector3 GetRaycastHitPointByMousePoint(float distance);
    static host::Vector3 GetRaycastHitPointByMousePoint(float distance, int layerMask, bool bOperation);

    // The mask a (layerMask, bOperation) pair stands for; a layer number outside 0..31 sees nothing.
    static int MaskOf(int layerMask, bool bOperation);

  private:
    static bool PointerOverUiObject(int pointerId, host::Vector2 screenPoint);
};

}  // namespace NembraEngine
