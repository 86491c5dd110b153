// Colliders: the shapes a scene object takes part in physics with. A collider on an object
// with a Rigidbody moves with that body; one without is static (moving its transform moves it,
// as a kinematic shape would). Colliders on children of a body are not merged into the body:
// each object's colliders belong to the Rigidbody on that same object, or to none.
// Relies on PhysicsWorld, which mirrors every enabled collider on an active object.
#pragma once

#include "host/core/Component.h"
#include "host/core/Math.h"

class btCollisionShape;

namespace host {

class Rigidbody;
struct ShapeEntry;  // the world's record of a collider

class Collider : public Component {
  public:
    // The Rigidbody on this object, enabled or not; nullptr when it is static.
    Rigidbody* attachedRigidbody() const;

    bool isTrigger() const { return isTrigger_; }
    void SetIsTrigger(bool trigger);
    // Offset of the shape in the object's own space (scaled with it).
    Vector3 center() const { return center_; }
    void SetCenter(const Vector3& center);

    // World-space box around the shape, from the transform as it is now.
    void WorldBounds(Vector3& min, Vector3& max) const;

    void OnEnable() override;
    void OnDisable() override;

    // The shape in the object's own units with scale applied; the world owns it.
    virtual btCollisionShape* MakeShape(const Vector3& scale) const = 0;

  protected:
    Collider() = default;
    // Tells the world that the shape or its kind changed.
    void Changed();

  private:
    friend class PhysicsWorld;
    bool isTrigger_ = false;
    ShapeEntry* worldEntry_ = nullptr;  // the world's record while in it
    Vector3 center_{0, 0, 0};
};

// A box of size (full edge lengths) around center.
class BoxCollider : public Collider {
  public:
    Vector3 size() const { return size_; }
    // Negative or non-finite edges are refused with one line.
    void SetSize(const Vector3& size);

    btCollisionShape* MakeShape(const Vector3& scale) const override;

  private:
    Vector3 size_{1, 1, 1};
};

// An open tube standing on the y axis: a ring of box walls from center.y - height/2 to
// center.y + height/2, with the given inner radius and wall thickness. It is one shape (one
// body in the world), so that a hole's tube costs one object however many walls it has; its
// inside is free, which a closed shape (cylinder, capsule) could not give.
class TubeCollider : public Collider {
  public:
    float radius() const { return radius_; }
    void SetRadius(float radius);
    float height() const { return height_; }
    void SetHeight(float height);
    float thickness() const { return thickness_; }
    void SetThickness(float thickness);
    int segments() const { return segments_; }
    // 3 to 64 walls.
    void SetSegments(int segments);

    btCollisionShape* MakeShape(const Vector3& scale) const override;

  private:
    float radius_ = 0.5f;
    float height_ = 1.0f;
    float thickness_ = 0.1f;
    int segments_ = 16;
};

}  // namespace host
