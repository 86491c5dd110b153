/*
 * Forwards the game's ray queries and gravity calls to whichever PhysicsWorld is current, so
 * callers need not hold one. With no world, queries find nothing, gravity reads as a default and
 * setting it has no effect. Layer pairs go to PhysicsSettings instead and need no world here. Hits
 * and collisions carry a collider, from which their accessors look up the object, transform or
 * body.
 */
#include "host/physics/Physics.h"

#include "host/content/ProjectSettings.h"
#include "host/core/GameObject.h"
#include "host/physics/Collider.h"
#include "host/physics/PhysicsWorld.h"

namespace host {

GameObject* Collision::gameObject() const {
    return collider ? collider->gameObject() : nullptr;
}

Transform* Collision::transform() const {
    return collider ? collider->transform() : nullptr;
}

Transform* RaycastHit::transform() const {
    return collider ? collider->transform() : nullptr;
}

// Null also for a real hit when the collider is static, so check it before use.
Rigidbody* RaycastHit::rigidbody() const {
    return collider ? collider->attachedRigidbody() : nullptr;
}

bool Physics::Raycast(const Vector3& origin, const Vector3& direction, RaycastHit* hit, float maxDistance,
                      int layerMask, QueryTriggers triggers) {
    PhysicsWorld* world = PhysicsWorld::Current();
    // Without a world this returns false before hit is touched, so the caller's struct keeps its
    // old contents.
    return world && world->Raycast(origin, direction, hit, maxDistance, layerMask, triggers);
}

bool Physics::Raycast(const Ray& ray, RaycastHit* hit, float maxDistance, int layerMask,
                      QueryTriggers triggers) {
    return Raycast(ray.origin, ray.direction, hit, maxDistance, layerMask, triggers);
}

std::vector<RaycastHit> Physics::RaycastAll(const Vector3& origin, const Vector3& direction,
                                            float maxDistance, int layerMask, QueryTriggers triggers) {
    PhysicsWorld* world = PhysicsWorld::Current();
    return world ? world->RaycastAll(origin, direction, maxDistance, layerMask, triggers)
                 : std::vector<RaycastHit>{};
}

std::vector<RaycastHit> Physics::RaycastAll(const Ray& ray, float maxDistance, int layerMask,
                                            QueryTriggers triggers) {
    return RaycastAll(ray.origin, ray.direction, maxDistance, layerMask, triggers);
}

void Physics::IgnoreLayerCollision(int layerA, int layerB, bool ignore) {
    PhysicsSettings::SetIgnoreLayerCollision(layerA, layerB, ignore);
}

bool Physics::GetIgnoreLayerCollision(int layerA, int layerB) {
    return PhysicsSettings::GetIgnoreLayerCollision(layerA, layerB);
}

Vector3 Physics::gravity() {
    PhysicsWorld* world = PhysicsWorld::Current();
    // The fallback is fixed: after SetGravity with no world, this still returns -9.81 on y.
    return world ? world->gravity() : Vector3(0, -9.81f, 0);
}

void Physics::SetGravity(const Vector3& gravity) {
    if (PhysicsWorld* world = PhysicsWorld::Current()) world->SetGravity(gravity);
}

}  // namespace host
