// Rigid bodies: make the colliders of their object move by physics (dynamic) or by their
// transform (kinematic). A dynamic body writes its pose back to the transform after every
// physics step; setting the transform in between moves the body there.
// Relies on PhysicsWorld for the simulation; values given here are kept while the body is
// out of the world (inactive object, disabled) and applied when it comes back.
#pragma once

#include "host/core/Component.h"
#include "host/core/Math.h"

namespace host {

enum class ForceMode {
    Force,           // mass x distance / time^2, over the step
    Acceleration,    // distance / time^2, over the step, whatever the mass
    Impulse,         // mass x distance / time, at once
    VelocityChange,  // distance / time, at once, whatever the mass
};

class Rigidbody : public Component {
  public:
    float mass() const { return mass_; }
    // Clamped to 1e-7 .. 1e9; NaN is refused with one line.
    void SetMass(float mass);
    // Linear drag: each step the velocity is divided by (1 + drag x step). Negative is 0.
    float drag() const { return drag_; }
    void SetDrag(float drag);
    float angularDrag() const { return angularDrag_; }
    void SetAngularDrag(float drag);
    bool isKinematic() const { return isKinematic_; }
    void SetIsKinematic(bool kinematic);
    bool useGravity() const { return useGravity_; }
    void SetUseGravity(bool gravity);
    bool freezeRotation() const { return freezeRotation_; }
    void SetFreezeRotation(bool freeze);

    // The body's velocity as of the last step (what was set, while out of the world).
    Vector3 velocity() const;
    void SetVelocity(const Vector3& velocity);
    Vector3 angularVelocity() const;  // radians per second
    void SetAngularVelocity(const Vector3& velocity);

    // Forces last for the next step only; impulses and velocity changes are applied at its
    // start. Non-finite vectors are refused with one line; a body that is switched off gets
    // none, and one switched off before its step loses them.
    void AddForce(const Vector3& force, ForceMode mode = ForceMode::Force);
    void AddTorque(const Vector3& torque, ForceMode mode = ForceMode::Force);
    // Moves the body to a pose; a kinematic body sweeps there in the next step and pushes
    // what it meets, a dynamic one is placed there.
    void MovePosition(const Vector3& position);
    void MoveRotation(const Quaternion& rotation);

    // Where the last physics step found the body before moving it, and the transform version
    // it left; while the transform still has that version, renderers draw between the two.
    // poseVersion() is 0 when the last step did not move it.
    Vector3 previousPosition() const { return previousPosition_; }
    Quaternion previousRotation() const { return previousRotation_; }
    uint64_t poseVersion() const { return poseVersion_; }

    bool IsSleeping() const;
    void WakeUp();

    void OnEnable() override;
    void OnDisable() override;

  private:
    friend class PhysicsWorld;
    void Changed();
    bool Pushed();

    float mass_ = 1, drag_ = 0, angularDrag_ = 0.05f;
    bool isKinematic_ = false, useGravity_ = true, freezeRotation_ = false;
    Vector3 velocity_{0, 0, 0}, angularVelocity_{0, 0, 0};
    // Applied at the start of the next step, then cleared.
    Vector3 force_{0, 0, 0}, torque_{0, 0, 0}, deltaVelocity_{0, 0, 0}, deltaAngular_{0, 0, 0};
    Vector3 previousPosition_{0, 0, 0};
    Quaternion previousRotation_{1, 0, 0, 0};
    uint64_t poseVersion_ = 0;
    bool pushed_ = false;   // listed with the world for clearing
    void* body_ = nullptr;  // the world's record while in it
};

}  // namespace host
