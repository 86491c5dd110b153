/*
 * Keeps a body's settings, velocities and pending pushes in its own fields and passes changes on
 * to the current PhysicsWorld, if there is one. Mass and kind changes ask for a rebuild of the
 * object, while drag, gravity and frozen rotation are updated in place. Velocities are read from
 * the world while body_ is set and from the stored fields otherwise. Forces and torques only add
 * up here until the next step takes them, and pose changes go through the transform.
 */
#include "host/physics/Rigidbody.h"

#include <algorithm>
#include <cmath>

#include <fmt/format.h>

#include "host/core/GameObject.h"
#include "host/core/HostLog.h"
#include "host/core/Transform.h"
#include "host/physics/PhysicsWorld.h"

namespace host {
namespace {
bool Finite(const Vector3& v) {
    return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z);
}
bool CheckVector(const Vector3& v, const char* what, const Component* c) {
    if (Finite(v)) return true;
    HostLog::Error(fmt::format("[physics] {} of '{}' must be finite; ignored", what, c->name()));
    return false;
}
// Infinity becomes 1e9, while NaN and negative infinity fail the value > 0 test and become 0.
// Finite values have no upper limit: -2 gives 0, 5e9 stays.
float NonNegative(float value) {
    return std::isfinite(value) ? std::max(value, 0.0f) : (value > 0 ? 1e9f : 0.0f);
}
}  // namespace

void Rigidbody::SetMass(float mass) {
    // NaN has to be caught before the clamp: its comparisons are all false, so it would pass
    // through and be stored.
    if (std::isnan(mass)) {
        HostLog::Error(fmt::format("[physics] mass of '{}' is NaN; kept at {}", name(), mass_));
        return;
    }
    mass = std::clamp(mass, 1e-7f, 1e9f);
    // Compared after clamping, so setting 0 twice stores 1e-7 once and asks for one rebuild. The
    // lower bound also keeps the divisions by mass in AddByMode away from zero.
    if (mass == mass_) return;
    mass_ = mass;
    Changed();
}

void Rigidbody::SetDrag(float drag) {
    drag_ = NonNegative(drag);
    if (PhysicsWorld* world = PhysicsWorld::Current()) world->UpdateBodySettings(this);
}

void Rigidbody::SetAngularDrag(float drag) {
    angularDrag_ = NonNegative(drag);
    if (PhysicsWorld* world = PhysicsWorld::Current()) world->UpdateBodySettings(this);
}

void Rigidbody::SetIsKinematic(bool kinematic) {
    if (kinematic == isKinematic_) return;
    isKinematic_ = kinematic;
    // Bullet ignores a change of kind in place: the body is taken out and put back.
    Changed();
}

void Rigidbody::SetUseGravity(bool gravity) {
    useGravity_ = gravity;
    if (PhysicsWorld* world = PhysicsWorld::Current()) world->UpdateBodySettings(this);
}

void Rigidbody::SetFreezeRotation(bool freeze) {
    freezeRotation_ = freeze;
    if (PhysicsWorld* world = PhysicsWorld::Current()) world->UpdateBodySettings(this);
}

Vector3 Rigidbody::velocity() const {
    PhysicsWorld* world = body_ ? PhysicsWorld::Current() : nullptr;
    return world ? world->BodyVelocity(this, false) : velocity_;
}

void Rigidbody::SetVelocity(const Vector3& velocity) {
    if (!CheckVector(velocity, "velocity", this)) return;
    // Stored even without a body, so velocity() returns it while out of the world.
    velocity_ = velocity;
    if (PhysicsWorld* world = body_ ? PhysicsWorld::Current() : nullptr)
        world->SetBodyVelocity(this, velocity, false);
}

Vector3 Rigidbody::angularVelocity() const {
    PhysicsWorld* world = body_ ? PhysicsWorld::Current() : nullptr;
    return world ? world->BodyVelocity(this, true) : angularVelocity_;
}

void Rigidbody::SetAngularVelocity(const Vector3& velocity) {
    if (!CheckVector(velocity, "angular velocity", this)) return;
    angularVelocity_ = velocity;
    if (PhysicsWorld* world = body_ ? PhysicsWorld::Current() : nullptr)
        world->SetBodyVelocity(this, velocity, true);
}

namespace {
// Force and acceleration last the step; impulse and velocity change act at once.
void AddByMode(ForceMode mode, const Vector3& v, float mass, Vector3& sustained, Vector3& instant) {
    // Everything is reduced to two sums, a force and a velocity change. With mass 2, an
    // acceleration of 3 adds a force of 6, and an impulse of 6 adds a velocity change of 3. The
    // mass at the time of the call counts; a later SetMass does not convert what was already
    // added.
    switch (mode) {
        case ForceMode::Force:
            sustained += v;
            break;
        case ForceMode::Acceleration:
            sustained += v * mass;
            break;
        case ForceMode::Impulse:
            instant += v / mass;
            break;
        case ForceMode::VelocityChange:
            instant += v;
            break;
    }
}
}  // namespace

void Rigidbody::AddForce(const Vector3& force, ForceMode mode) {
    // The vector is checked first because Pushed() also lists the body with the world; a refused
    // vector must not do that.
    if (!CheckVector(force, "force", this) || !Pushed()) return;
    AddByMode(mode, force, mass_, force_, deltaVelocity_);
}

void Rigidbody::AddTorque(const Vector3& torque, ForceMode mode) {
    if (!CheckVector(torque, "torque", this) || !Pushed()) return;
    // Without the inertia at hand, torque per mass stands in for the angular modes.
    AddByMode(mode, torque, mass_, torque_, deltaAngular_);
}

void Rigidbody::MovePosition(const Vector3& position) {
    if (!CheckVector(position, "position", this)) return;
    // Only the transform is written, so this also works while the body is disabled; the world
    // picks the move up at its next sync.
    transform()->SetPosition(position);
}

void Rigidbody::MoveRotation(const Quaternion& rotation) {
    // A zero quaternion describes no rotation and cannot be normalized. Other lengths are passed
    // on as they are.
    if (!std::isfinite(rotation.x) || !std::isfinite(rotation.y) || !std::isfinite(rotation.z) ||
        !std::isfinite(rotation.w) || glm::length(rotation) == 0) {
        HostLog::Error(
            fmt::format("[physics] rotation of '{}' must be finite and not zero; ignored", name()));
        return;
    }
    transform()->SetRotation(rotation);
}

bool Rigidbody::IsSleeping() const {
    PhysicsWorld* world = body_ ? PhysicsWorld::Current() : nullptr;
    // A body outside the world counts as not sleeping.
    return world && world->BodySleeping(this);
}

void Rigidbody::WakeUp() {
    if (PhysicsWorld* world = body_ ? PhysicsWorld::Current() : nullptr) world->WakeBody(this);
}

void Rigidbody::OnEnable() {
    if (PhysicsWorld* world = PhysicsWorld::Current()) world->SetRigidbody(gameObject(), this);
}

void Rigidbody::OnDisable() {
    if (PhysicsWorld* world = PhysicsWorld::Current()) {
        // Pending pushes go first, so none are left to act when the body is enabled again.
        world->DropPushes(this);
        world->SetRigidbody(gameObject(), nullptr);
    }
}

bool Rigidbody::Pushed() {
    // Out of the world there is no next step to push in: the push is dropped.
    PhysicsWorld* world = isActiveAndEnabled() ? PhysicsWorld::Current() : nullptr;
    if (!world) return false;
    world->NotePush(this);
    return true;
}

void Rigidbody::Changed() {
    // Nothing is lost by returning here: the new value is already in its field, and OnEnable hands
    // the body to the world later.
    if (!isActiveAndEnabled()) return;
    if (PhysicsWorld* world = PhysicsWorld::Current()) world->Rebuild(gameObject());
}

}  // namespace host
