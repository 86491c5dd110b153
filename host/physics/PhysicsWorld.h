// The physics subsystem: mirrors every enabled collider on an active object into a Bullet
// world, steps it on the engine's fixed step and calls the trigger and collision hooks.
// Relies on Bullet 3.24 (float build), the engine's subsystem notices and the project's
// layer matrix (PhysicsSettings).
//
// A step, in order:
//   1. changes since the last step: objects whose colliders, body, kind or layer changed are
//      rebuilt (Bullet only takes such changes on re-adding), a new layer matrix rebuilds all
//   2. shapes whose transform moved follow it; a dynamic body whose transform was set goes there
//   3. forces, impulses and velocity changes of the step go to the bodies
//   4. the Bullet step
//   5. dynamic bodies write their pose back to their transforms
//   6. contacts become trigger and collision pairs; exits, then enters, then stays are called
//
// What keeps a city at rest cheap: a collider that does not move (static, or a kinematic
// body at rest) is in Bullet's broadphase only, not in its list of objects, so Bullet's
// per-object passes never see it; pairs of two such shapes are never made. A shape that
// moves joins the list as a kinematic body and leaves it after resting a few steps.
//
// Pairs: a trigger pairs with every collider and trigger its layer meets in the matrix (a
// static trigger sees static colliders too); two solid colliders pair when at least one
// belongs to a dynamic body. A dynamic body is made of the solid colliders on its own object;
// a Rigidbody without any is not simulated. A trigger counts another
// collider inside once their shapes overlap (contact points, not bounding boxes).
// Enter comes in the step the overlap starts, stay in every later step, exit in the first
// step without it. Two sleeping bodies stay in contact without stay calls until one wakes. A collider that
// leaves the world (disabled, its object deactivated or its body switched) ends its pairs: the partner that
// remains gets exit in the next step. When the one that left was destroyed there is nothing to name, and the
// partner gets no exit.
#pragma once

#include <cstddef>
#include <memory>
#include <vector>

#include "host/core/Engine.h"
#include "host/physics/Physics.h"

namespace host {

class Collider;
class Rigidbody;

class PhysicsWorld : public FrameSubsystem {
  public:
    PhysicsWorld();
    ~PhysicsWorld() override;

    // The world of the current engine, or nullptr.
    static PhysicsWorld* Current();

    void PhysicsStep(float fixedDelta) override;
    void ComponentDestroyed(Component* component) override;
    void LayerChanged(GameObject* object, int previousLayer) override;
    void ObjectDestroyed(GameObject* object) override;

    // Takes in the changes made since the last step (step 1 and 2 above); queries call it,
    // so that a collider made or moved this frame is found at once.
    void SyncTransforms();

    Vector3 gravity() const;
    void SetGravity(const Vector3& gravity);

    bool Raycast(const Vector3& origin, const Vector3& direction, RaycastHit* hit, float maxDistance,
                 int layerMask, QueryTriggers triggers);
    std::vector<RaycastHit> RaycastAll(const Vector3& origin, const Vector3& direction, float maxDistance,
                                       int layerMask, QueryTriggers triggers);

    struct Stats {
        size_t colliders = 0;      // in the world
        size_t dynamicBodies = 0;  // of which bodies awake
        size_t awakeBodies = 0;
        size_t movingShapes = 0;   // static or kinematic shapes following their transform
        size_t bulletObjects = 0;  // in Bullet's object list
        size_t pairs = 0;          // trigger and collision pairs of the last step
    };
    Stats stats() const;

    // Called by the components.
    void AddCollider(Collider* collider);
    void RemoveCollider(Collider* collider);
    void SetRigidbody(GameObject* object, Rigidbody* body);
    // The body has forces for the next step; they are cleared after it.
    void NotePush(Rigidbody* body);
    void DropPushes(Rigidbody* body);
    // Something about the object's physics changed: it is rebuilt at the next sync.
    void Rebuild(GameObject* object);
    // In-place updates of a body that keeps its kind.
    void UpdateBodySettings(Rigidbody* body);
    Vector3 BodyVelocity(const Rigidbody* body, bool angular) const;
    void SetBodyVelocity(Rigidbody* body, const Vector3& velocity, bool angular);
    bool BodySleeping(const Rigidbody* body) const;
    void WakeBody(Rigidbody* body);

    struct Impl;

  private:
    std::unique_ptr<Impl> impl_;
};

}  // namespace host
