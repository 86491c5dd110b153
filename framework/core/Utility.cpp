/*
 * Answers two kinds of question about the pointer: whether it is over UI, and what a ray through a
 * screen point hits. The UI test is delegated to a replaceable query function held in one static
 * slot. The ray helpers with a camera go through Cast, which builds the ray and calls the full
 * GetRaycastHit, where the physics call is made. The mouse variants fill in the main camera and
 * the current mouse position first.
 */
#include "framework/core/Utility.h"

#include <cmath>
#include <utility>

#include "host/input/Input.h"
#include "host/render/Camera.h"

namespace NembraEngine {
namespace {
Utility::PointerOverUiQuery& Query() {
    // A local static is built on first use, so the slot is ready even if it is set during static
    // initialisation elsewhere.
    static Utility::PointerOverUiQuery query;
    return query;
}

bool Cast(const host::Camera* camera, const host::Vector3& screenPoint, float maxDistance, int mask,
          host::RaycastHit& hit) {
    // The mouse variants pass host::Camera::main() on unchecked, so a null camera becomes a miss
    // here.
    if (!camera) return false;
    // A distance from outside may be anything: NaN sees nothing, negative distances neither.
    if (std::isnan(maxDistance) || maxDistance < 0) return false;
    // The mask is final by now, so false keeps it from being converted twice: layer 8 is already
    // 256, and a second conversion would find 256 out of range and return 0.
    return Utility::GetRaycastHit(camera->ScreenPointToRay(screenPoint), maxDistance, hit, mask, false);
}

host::Vector3 MousePoint() {
    const host::Vector2 mouse = host::Input::mousePosition();
    return {mouse.x, mouse.y, 0};
}
}  // namespace

void Utility::SetPointerOverUiQuery(PointerOverUiQuery query) {
    Query() = std::move(query);
}

bool Utility::PointerOverUiObject(int pointerId, host::Vector2 screenPoint) {
    // Copied: the query may replace itself.
    PointerOverUiQuery query = Query();
    // Until a query is set, the pointer counts as not over UI.
    return query ? query(pointerId, screenPoint) : false;
}

bool Utility::IsPointerOver() {
    // Touches take precedence over the mouse, and just the first one is tested. Without touches,
    // the UI is asked only when GetMouseButtonDown(0) is true; otherwise the answer is false.
    if (host::Input::touchCount() > 0) {
        const host::Touch touch = host::Input::GetTouch(0);
        return PointerOverUiObject(touch.fingerId, touch.position);
    }
    if (host::Input::GetMouseButtonDown(0))
        return PointerOverUiObject(kMousePointerId, host::Input::mousePosition());
    return false;
}

int Utility::MaskOf(int layerMask, bool bOperation) {
    if (!bOperation) return layerMask;
    // With bOperation, layerMask is a layer number: 5 becomes 32, and a number outside 0 to 31
    // gives the empty mask 0. The unsigned 1 lets layer 31 reach the top bit without signed
    // overflow.
    return layerMask >= 0 && layerMask < 32 ? static_cast<int>(1u << layerMask) : 0;
}

host::Transform* Utility::GetRaycastHitTarget(const host::Camera* camera, const host::Vector3& screenPoint,
                                              float maxDistance) {
    host::RaycastHit hit;
    return Cast(camera, screenPoint, maxDistance, host::Physics::kDefaultRaycastLayers, hit) ? hit.transform()
                                                                                             : nullptr;
}

host::Transform* Utility::GetRaycastHitTarget(const host::Camera* camera, const host::Vector3& screenPoint,
                                              float maxDistance, int layerMask, bool bOperation) {
    host::RaycastHit hit;
    return Cast(camera, screenPoint, maxDistance, MaskOf(layerMask, bOperation), hit) ? hit.transform()
                                                                                      : nullptr;
}

host::Vector3 Utility::GetRaycastHitPoint(const host::Camera* camera, const host::Vector3& screenPoint,
                                          float maxDistance) {
    host::Vector3 point{0, 0, 0};
    // The bool is dropped here, so a miss and a hit exactly at the origin look the same; callers
    // who must tell them apart need the overload with the point parameter.
    GetRaycastHitPoint(camera, screenPoint, maxDistance, point);
    return point;
}

host::Vector3 Utility::GetRaycastHitPoint(const host::Camera* camera, const host::Vector3& screenPoint,
                                          float maxDistance, int layerMask, bool bOperation) {
    host::Vector3 point{0, 0, 0};
    GetRaycastHitPoint(camera, screenPoint, maxDistance, point, layerMask, bOperation);
    return point;
}

bool Utility::GetRaycastHitPoint(const host::Camera* camera, const host::Vector3& screenPoint,
                                 float maxDistance, host::Vector3& point) {
    host::RaycastHit hit;
    const bool found = Cast(camera, screenPoint, maxDistance, host::Physics::kDefaultRaycastLayers, hit);
    // The caller's point is overwritten on a miss too, so no earlier value remains in it.
    point = found ? hit.point : host::Vector3{0, 0, 0};
    return found;
}

bool Utility::GetRaycastHitPoint(const host::Camera* camera, const host::Vector3& screenPoint,
                                 float maxDistance, host::Vector3& point, int layerMask, bool bOperation) {
    host::RaycastHit hit;
    const bool found = Cast(camera, screenPoint, maxDistance, MaskOf(layerMask, bOperation), hit);
    point = found ? hit.point : host::Vector3{0, 0, 0};
    return found;
}

host::RaycastHit Utility::GetRaycastHit(const host::Ray& ray, float maxDistance) {
    host::RaycastHit hit;
    // The returned hit is the only sign of success, as the bool is not passed on.
    GetRaycastHit(ray, maxDistance, hit);
    return hit;
}

host::RaycastHit Utility::GetRaycastHit(const host::Ray& ray, float maxDistance, int layerMask,
                                        bool bOperation) {
    host::RaycastHit hit;
    GetRaycastHit(ray, maxDistance, hit, layerMask, bOperation);
    return hit;
}

bool Utility::GetRaycastHit(const host::Ray& ray, float maxDistance, host::RaycastHit& hit) {
    return GetRaycastHit(ray, maxDistance, hit, host::Physics::kDefaultRaycastLayers, false);
}

bool Utility::GetRaycastHit(const host::Ray& ray, float maxDistance, host::RaycastHit& hit, int layerMask,
                            bool bOperation) {
    // Reset first, so a reused hit does not carry an old result through the early return below.
    hit = host::RaycastHit{};
    // Repeated from Cast because callers with their own ray come here directly. NaN needs its own
    // test, since NaN < 0 is false.
    if (std::isnan(maxDistance) || maxDistance < 0) return false;
    return host::Physics::Raycast(ray, &hit, maxDistance, MaskOf(layerMask, bOperation));
}

host::Transform* Utility::GetRaycastHitTargetByMousePoint(float distance) {
    // Null means no main camera, an unusable distance or simply no hit.
    return GetRaycastHitTarget(host::Camera::main(), MousePoint(), distance);
}

host::Transform* Utility::GetRaycastHitTargetByMousePoint(float distance, int layerMask, bool bOperation) {
    return GetRaycastHitTarget(host::Camera::main(), MousePoint(), distance, layerMask, bOperation);
}

host::Vector3 Utility::GetRaycastHitPointByMousePoint(float distance) {
    return GetRaycastHitPoint(host::Camera::main(), MousePoint(), distance);
}

host::Vector3 Utility::GetRaycastHitPointByMousePoint(float distance, int layerMask, bool bOperation) {
    // Each of those misses gives the zero point here.
    return GetRaycastHitPoint(host::Camera::main(), MousePoint(), distance, layerMask, bOperation);
}

}  // namespace NembraEngine
