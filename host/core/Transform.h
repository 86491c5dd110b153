// Position, rotation and scale of an object, local to its parent, with ordered children.
// World values (matrix, its inverse, rotation, scale) are derived from the parent chain
// and cached until something up the chain changes; version() tells watchers about changes.
#pragma once

#include <cstdint>
#include <string_view>
#include <vector>

#include "host/core/Component.h"
#include "host/core/Math.h"
#include "host/core/SiblingList.h"

namespace host {

class Transform : public Component {
  public:
    Transform() : Component(Kind::Transform) {}

    Transform* parent() const { return parent_; }
    // worldPositionStays keeps the world position, rotation and (as far as possible) scale;
    // without it the local values are kept and nothing of the world is computed.
    void SetParent(Transform* parent, bool worldPositionStays = true);
    Transform* root();

    int childCount() const { return static_cast<int>(children_.size()); }
    Transform* GetChild(int index) const;
    int GetSiblingIndex() const;
    void SetSiblingIndex(int index);
    void SetAsFirstSibling() { SetSiblingIndex(0); }
    void SetAsLastSibling();
    // A direct child name or a path "A/B/C" below this transform; nullptr when absent.
    Transform* Find(std::string_view path) const;
    bool IsChildOf(const Transform* ancestor) const;

    Vector3 localPosition() const { return localPosition_; }
    void SetLocalPosition(const Vector3& p);
    Quaternion localRotation() const { return localRotation_; }
    void SetLocalRotation(const Quaternion& q);
    Vector3 localEulerAngles() const { return math::ToEuler(localRotation_); }
    void SetLocalEulerAngles(const Vector3& e) { SetLocalRotation(math::Euler(e)); }
    Vector3 localScale() const { return localScale_; }
    void SetLocalScale(const Vector3& s);

    Vector3 position() const;
    void SetPosition(const Vector3& p);
    Quaternion rotation() const;
    void SetRotation(const Quaternion& q);
    Vector3 eulerAngles() const { return math::ToEuler(rotation()); }
    void SetEulerAngles(const Vector3& e) { SetRotation(math::Euler(e)); }
    Vector3 lossyScale() const;

    Vector3 forward() const { return rotation() * math::kForward; }
    Vector3 right() const { return rotation() * math::kRight; }
    Vector3 up() const { return rotation() * math::kUp; }

    const Matrix4x4& localToWorldMatrix() const;
    const Matrix4x4& worldToLocalMatrix() const;
    Vector3 TransformPoint(const Vector3& p) const;
    Vector3 InverseTransformPoint(const Vector3& p) const;
    Vector3 TransformDirection(const Vector3& d) const { return rotation() * d; }
    Vector3 InverseTransformDirection(const Vector3& d) const;

    void Translate(const Vector3& delta) { SetPosition(position() + delta); }
    void Rotate(const Vector3& eulerDegrees);  // about local axes
    void LookAt(const Vector3& target, const Vector3& up = math::kUp);

    // Bumped whenever this transform's world matrix may have changed.
    uint64_t version() const { return version_; }

  protected:
    // Derived transforms call it when a value of theirs moves the world matrix.
    void MarkDirty();

  private:
    friend class GameObject;
    friend class Engine;
    friend struct EngineState;
    friend uint32_t& detail::SiblingSlot(Transform* item);
    enum Dirty : uint8_t { kMatrix = 1, kInverse = 2, kRotation = 4, kScale = 8, kAll = 15 };

    void DetachFromParent();
    // Puts a detached transform under parent (or at the root of scene) with its local values.
    void AttachTo(Transform* parent, class Scene* scene);

    Transform* parent_ = nullptr;
    SiblingList<Transform> children_;
    uint32_t siblingSlot_ = 0;  // index in the parent's children (or the scene's roots)
    Vector3 localPosition_{0, 0, 0};
    Quaternion localRotation_{1, 0, 0, 0};
    Vector3 localScale_{1, 1, 1};
    mutable Matrix4x4 world_{1.0f};
    mutable Matrix4x4 worldInverse_{1.0f};
    mutable Quaternion worldRotation_{1, 0, 0, 0};
    mutable Vector3 worldScale_{1, 1, 1};
    mutable uint8_t dirty_ = kAll;
    uint64_t version_ = 0;
};

}  // namespace host
