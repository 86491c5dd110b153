/*
 * Turns collider settings into Bullet shapes and keeps the current PhysicsWorld in step with them.
 * Setters store an accepted value and call Changed, which asks the world to rebuild the whole
 * object, while enabling and disabling add the collider to the world or take it out. MakeShape is
 * where the stored sizes become geometry, and WorldBounds calls it too, for a temporary shape.
 */
#include "host/physics/Collider.h"

#include <algorithm>
#include <cmath>
#include <memory>

#include <btBulletDynamicsCommon.h>
#include <fmt/format.h>

#include "host/core/GameObject.h"
#include "host/core/HostLog.h"
#include "host/physics/PhysicsWorld.h"
#include "host/physics/Rigidbody.h"

namespace host {

btCollisionShape* MakeTubeShape(float radius, float height, float thickness, int segments,
                                const Vector3& scale);

namespace {
bool Finite(const Vector3& v) {
    return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z);
}
// Zero passes; NaN and infinity fail before the sign is tested. It only logs, so the setter must
// return on false to keep the old value.
bool CheckLength(float value, const char* what, const Component* c) {
    if (std::isfinite(value) && value >= 0) return true;
    HostLog::Error(fmt::format("[physics] {} {} of '{}' must be finite and not negative; kept as it was",
                               what, value, c->name()));
    return false;
}
}  // namespace

Rigidbody* Collider::attachedRigidbody() const {
    return gameObject() ? gameObject()->GetComponent<Rigidbody>() : nullptr;
}

void Collider::SetIsTrigger(bool trigger) {
    // Skips a needless rebuild; the other setters don't compare, so setting an equal value there
    // still rebuilds.
    if (trigger == isTrigger_) return;
    isTrigger_ = trigger;
    Changed();
}

void Collider::SetCenter(const Vector3& center) {
    if (!Finite(center)) {
        HostLog::Error(fmt::format("[physics] center of '{}' must be finite; kept as it was", name()));
        return;
    }
    center_ = center;
    Changed();
}

void Collider::OnEnable() {
    if (PhysicsWorld* world = PhysicsWorld::Current()) world->AddCollider(this);
}

void Collider::OnDisable() {
    if (PhysicsWorld* world = PhysicsWorld::Current()) world->RemoveCollider(this);
}

void Collider::Changed() {
    // A disabled or inactive collider is not in the world, so the new value just waits in its
    // field until OnEnable.
    if (!isActiveAndEnabled()) return;
    if (PhysicsWorld* world = PhysicsWorld::Current()) world->Rebuild(gameObject());
}

void Collider::WorldBounds(Vector3& min, Vector3& max) const {
    const Transform* t = transform();
    const Vector3 s = t->lossyScale();
    // A mirrored object has a negative scale, which would make a box edge negative and collapse it
    // to the minimum in MakeShape, hence the absolute values. The world never sees this shape, so
    // it is freed here.
    std::unique_ptr<btCollisionShape> shape(MakeShape({std::abs(s.x), std::abs(s.y), std::abs(s.z)}));
    const Vector3 origin = t->TransformPoint(center_);
    const Quaternion q = t->rotation();
    btTransform pose(btQuaternion(q.x, q.y, q.z, q.w), btVector3(origin.x, origin.y, origin.z));
    btVector3 lo, hi;
    shape->getAabb(pose, lo, hi);
    min = {lo.x(), lo.y(), lo.z()};
    max = {hi.x(), hi.y(), hi.z()};
}

void BoxCollider::SetSize(const Vector3& size) {
    // The first bad edge ends the check, so one line is logged and all three old edges stay.
    if (!CheckLength(size.x, "size.x", this) || !CheckLength(size.y, "size.y", this) ||
        !CheckLength(size.z, "size.z", this))
        return;
    size_ = size;
    Changed();
}

btCollisionShape* BoxCollider::MakeShape(const Vector3& scale) const {
    // An edge of 2 at scale 3 gives a half extent of 3. Zero is an accepted edge, so the floor
    // keeps the box from going completely flat.
    btVector3 half(std::max(size_.x * scale.x * 0.5f, 1e-4f), std::max(size_.y * scale.y * 0.5f, 1e-4f),
                   std::max(size_.z * scale.z * 0.5f, 1e-4f));
    // A smallest half extent of 0.5 keeps the 0.04 margin; one of 0.05 lowers it to 0.01.
    auto* box = new btBoxShape(half);
    // Bullet keeps the margin inside the box; small boxes need a smaller one.
    box->setMargin(std::min(0.04f, half[half.minAxis()] * 0.2f));
    return box;
}

void TubeCollider::SetRadius(float radius) {
    if (!CheckLength(radius, "radius", this)) return;
    radius_ = radius;
    Changed();
}

void TubeCollider::SetHeight(float height) {
    if (!CheckLength(height, "height", this)) return;
    height_ = height;
    Changed();
}

void TubeCollider::SetThickness(float thickness) {
    if (!CheckLength(thickness, "thickness", this)) return;
    thickness_ = thickness;
    Changed();
}

void TubeCollider::SetSegments(int segments) {
    // Clamped without a log line, unlike the lengths: 2 becomes 3 and 100 becomes 64.
    segments_ = std::clamp(segments, 3, 64);
    Changed();
}

btCollisionShape* TubeCollider::MakeShape(const Vector3& scale) const {
    return MakeTubeShape(radius_, height_, thickness_, segments_, scale);
}

}  // namespace host
