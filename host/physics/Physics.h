// What physics tells and answers: contact records for collision hooks, ray hits, and the
// static queries and settings of the engine's PhysicsWorld (ray casts, the layer matrix,
// gravity). Relies on PhysicsWorld for the queries and on PhysicsSettings for the matrix.
#pragma once

#include <limits>
#include <vector>

#include "host/core/Math.h"

namespace host {

class Collider;
class GameObject;
class Rigidbody;
class Transform;

struct ContactPoint {
    Vector3 point{0, 0, 0};
    Vector3 normal{0, 1, 0};  // from the other collider towards this one
    float separation = 0;     // negative when the shapes overlap
    Collider* thisCollider = nullptr;
    Collider* otherCollider = nullptr;
};

// One collision as seen from one of its two colliders. Valid during the hook only.
struct Collision {
    Collider* collider = nullptr;       // the other one
    Rigidbody* rigidbody = nullptr;     // the other one's body, if any
    Vector3 relativeVelocity{0, 0, 0};  // the other's velocity minus this one's
    std::vector<ContactPoint> contacts;

    GameObject* gameObject() const;
    Transform* transform() const;
};

struct RaycastHit {
    Collider* collider = nullptr;
    Vector3 point{0, 0, 0};
    Vector3 normal{0, 0, 0};
    float distance = 0;

    Transform* transform() const;
    Rigidbody* rigidbody() const;
};

enum class QueryTriggers { Collide, Ignore };

class Physics {
  public:
    static constexpr int kDefaultRaycastLayers = ~(1 << 2);  // all but "Ignore Raycast"
    static constexpr float kInfinity = std::numeric_limits<float>::infinity();

    // The nearest collider hit by a ray from origin along direction (normalised here) within
    // maxDistance, on a layer of layerMask. False (and hit untouched) without a hit, without
    // a PhysicsWorld, or for a zero or non-finite direction.
    static bool Raycast(const Vector3& origin, const Vector3& direction, RaycastHit* hit = nullptr,
                        float maxDistance = kInfinity, int layerMask = kDefaultRaycastLayers,
                        QueryTriggers triggers = QueryTriggers::Collide);
    static bool Raycast(const Ray& ray, RaycastHit* hit = nullptr, float maxDistance = kInfinity,
                        int layerMask = kDefaultRaycastLayers,
                        QueryTriggers triggers = QueryTriggers::Collide);
    // Every collider hit, nearest first.
    static std::vector<RaycastHit> RaycastAll(const Vector3& origin, const Vector3& direction,
                                              float maxDistance = kInfinity,
                                              int layerMask = kDefaultRaycastLayers,
                                              QueryTriggers triggers = QueryTriggers::Collide);
    static std::vector<RaycastHit> RaycastAll(const Ray& ray, float maxDistance = kInfinity,
                                              int layerMask = kDefaultRaycastLayers,
                                              QueryTriggers triggers = QueryTriggers::Collide);

    // The project's layer matrix; a change applies from the next step to pairs already
    // touching too.
    static void IgnoreLayerCollision(int layerA, int layerB, bool ignore = true);
    static bool GetIgnoreLayerCollision(int layerA, int layerB);

    static Vector3 gravity();
    static void SetGravity(const Vector3& gravity);
};

}  // namespace host
