/*
 * Maintains the transform tree and derives world values from local ones on demand. Setters write
 * local values and call MarkDirty, which walks down the subtree; getters walk up the parent chain,
 * recompute what is flagged and clear that one bit. SetParent moves a node between a parent's
 * children and a scene's roots through DetachFromParent and AttachTo, so a detach must come before
 * each attach.
 */
#include "host/core/Transform.h"

#include <algorithm>
#include <limits>

#include <fmt/format.h>
#include <glm/gtc/matrix_transform.hpp>

#include "host/core/EngineInternal.h"
#include "host/core/GameObject.h"
#include "host/core/HostLog.h"
#include "host/core/Scene.h"

namespace host {

namespace detail {
uint32_t& SiblingSlot(Transform* item) {
    return item->siblingSlot_;
}
uint32_t& SiblingSlot(GameObject* item) {
    // A root is listed by its object but keeps its slot in its transform. One field serves both
    // lists because a transform is either a child or a root.
    return SiblingSlot(item->transform());
}
}  // namespace detail

Transform* Transform::root() {
    Transform* t = this;
    while (t->parent_) t = t->parent_;
    return t;
}

Transform* Transform::GetChild(int index) const {
    if (index < 0 || index >= childCount()) return nullptr;
    return children_.At(static_cast<size_t>(index));
}

int Transform::GetSiblingIndex() const {
    Transform* self = const_cast<Transform*>(this);
    if (parent_) return static_cast<int>(parent_->children_.IndexOf(self));
    Scene* s = gameObject()->scene();
    // IndexOf returns the stored slot without checking membership, so Contains has to come first.
    if (!s || !s->roots_.Contains(gameObject())) return 0;
    return static_cast<int>(s->roots_.IndexOf(gameObject()));
}

void Transform::SetSiblingIndex(int index) {
    // Negative values become 0, and MoveTo limits large ones to the end. The index counts without
    // the moved item: in A, B, C, moving A to 1 gives B, A, C.
    size_t at = static_cast<size_t>(std::max(index, 0));
    if (parent_) {
        parent_->children_.MoveTo(this, at);
    } else if (Scene* s = gameObject()->scene()) {
        s->roots_.MoveTo(gameObject(), at);
    }
    // Only the order changed, so the cached world values stay valid and the version is raised
    // without MarkDirty.
    ++version_;
}

void Transform::SetAsLastSibling() {
    SetSiblingIndex(std::numeric_limits<int>::max());
}

Transform* Transform::Find(std::string_view path) const {
    const Transform* t = this;
    while (!path.empty()) {
        size_t slash = path.find('/');
        std::string_view part = path.substr(0, slash);
        const Transform* next = nullptr;
        // The first child with the name wins and there is no backtracking: with two children "A",
        // the path "A/B" is searched in the first one only.
        for (Transform* c : t->children_.Items()) {
            if (c->gameObject()->name() == part) {
                next = c;
                break;
            }
        }
        if (!next) return nullptr;
        t = next;
        if (slash == std::string_view::npos) break;
        path.remove_prefix(slash + 1);
    }
    // An empty path never leaves this transform and gives nullptr.
    return t == this ? nullptr : const_cast<Transform*>(t);
}

bool Transform::IsChildOf(const Transform* ancestor) const {
    // The walk starts at this transform, so it counts as its own child; SetParent relies on that
    // to refuse parenting to itself.
    for (const Transform* t = this; t; t = t->parent_) {
        if (t == ancestor) return true;
    }
    return false;
}

void Transform::DetachFromParent() {
    if (parent_) {
        parent_->children_.Remove(this);
        parent_ = nullptr;
    } else if (GameObject* g = gameObject(); g && g->scene_) {
        g->scene_->roots_.Remove(g);
        g->scene_ = nullptr;
    }
}

void Transform::AttachTo(Transform* newParent, Scene* scene) {
    if (newParent) {
        parent_ = newParent;
        newParent->children_.PushBack(this);
    } else if (scene) {
        scene->roots_.PushBack(gameObject());
        gameObject()->scene_ = scene;
    }
}

void Transform::SetParent(Transform* newParent, bool worldPositionStays) {
    if (newParent == parent_) return;
    if (newParent && newParent->IsChildOf(this)) {
        HostLog::Error(fmt::format("[engine] cannot parent '{}' under its own descendant '{}'", name(),
                                   newParent->name()));
        return;
    }
    // World values depend on the parent chain, so they are read before the transform is detached.
    Vector3 worldPos{}, worldScale{};
    Quaternion worldRot{};
    if (worldPositionStays) {
        worldPos = position();
        worldRot = rotation();
        worldScale = lossyScale();
    }
    // Read before detaching, which clears the scene of a root object.
    Scene* oldScene = gameObject()->scene();

    DetachFromParent();
    Scene* target = oldScene;
    // An object that had neither parent nor scene becomes a root of the active scene.
    if (!newParent && !target && Engine::Current()) target = Engine::Current()->activeScene();
    AttachTo(newParent, newParent ? nullptr : target);
    if (worldPositionStays) {
        if (parent_) {
            localPosition_ = parent_->InverseTransformPoint(worldPos);
            localRotation_ = glm::normalize(glm::inverse(parent_->rotation()) * worldRot);
            Vector3 ps = parent_->lossyScale();
            // A parent scale near 0 cannot be divided out, so that axis takes the world scale as
            // it is. Otherwise a world scale of 6 under a parent scale of 2 gives 3.
            auto safe = [](float v) { return std::abs(v) < 1e-8f ? 1.0f : v; };
            localScale_ = worldScale / Vector3(safe(ps.x), safe(ps.y), safe(ps.z));
        } else {
            localPosition_ = worldPos;
            localRotation_ = worldRot;
            localScale_ = worldScale;
        }
    }
    MarkDirty();
    GameObject* g = gameObject();
    // A move in or out of a doomed subtree changes whether this one is doomed.
    EngineState::MarkDoomed(g, parent_ && parent_->gameObject()->IsDestroying());
    // The new parent may change whether this object is active in the hierarchy; a root counts as
    // having an active parent.
    g->RefreshActive(parent_ ? parent_->gameObject()->activeInHierarchy() : true);
}

void Transform::SetLocalPosition(const Vector3& p) {
    localPosition_ = p;
    MarkDirty();
}

void Transform::SetLocalRotation(const Quaternion& q) {
    // Kept at unit length, since InverseTransformDirection uses the conjugate as the inverse.
    localRotation_ = glm::normalize(q);
    MarkDirty();
}

void Transform::SetLocalScale(const Vector3& s) {
    localScale_ = s;
    MarkDirty();
}

void Transform::MarkDirty() {
    // The whole subtree: renderers watch each transform's version.
    ++version_;
    // A node that is already dirty is not skipped: its version must still rise for watchers. The
    // cost therefore grows with the subtree on each change.
    dirty_ = kAll;
    for (Transform* c : children_.Items()) c->MarkDirty();
}

const Matrix4x4& Transform::localToWorldMatrix() const {
    if (dirty_ & kMatrix) {
        // Read from right to left: scale, then rotation, then translation, and the parent's matrix
        // last.
        Matrix4x4 local = glm::translate(Matrix4x4(1.0f), localPosition_) * glm::mat4_cast(localRotation_) *
                          glm::scale(Matrix4x4(1.0f), localScale_);
        world_ = parent_ ? parent_->localToWorldMatrix() * local : local;
        dirty_ &= static_cast<uint8_t>(~kMatrix);
    }
    return world_;
}

const Matrix4x4& Transform::worldToLocalMatrix() const {
    if (dirty_ & kInverse) {
        // The matrix is fetched through its getter, which brings it up to date first.
        worldInverse_ = glm::inverse(localToWorldMatrix());
        dirty_ &= static_cast<uint8_t>(~kInverse);
    }
    return worldInverse_;
}

Vector3 Transform::position() const {
    // The fourth column of the matrix holds the translation.
    return Vector3(localToWorldMatrix()[3]);
}

void Transform::SetPosition(const Vector3& p) {
    localPosition_ = parent_ ? parent_->InverseTransformPoint(p) : p;
    MarkDirty();
}

Quaternion Transform::rotation() const {
    if (dirty_ & kRotation) {
        worldRotation_ = parent_ ? glm::normalize(parent_->rotation() * localRotation_) : localRotation_;
        dirty_ &= static_cast<uint8_t>(~kRotation);
    }
    return worldRotation_;
}

void Transform::SetRotation(const Quaternion& q) {
    localRotation_ = parent_ ? glm::normalize(glm::inverse(parent_->rotation()) * q) : glm::normalize(q);
    MarkDirty();
}

Vector3 Transform::lossyScale() const {
    if (dirty_ & kScale) {
        // Multiplied axis by axis without regard to rotation, so it only approximates the scale
        // under a rotated parent with unequal axes.
        worldScale_ = parent_ ? parent_->lossyScale() * localScale_ : localScale_;
        dirty_ &= static_cast<uint8_t>(~kScale);
    }
    return worldScale_;
}

Vector3 Transform::TransformPoint(const Vector3& p) const {
    return Vector3(localToWorldMatrix() * Vector4(p, 1.0f));
}

Vector3 Transform::InverseTransformPoint(const Vector3& p) const {
    return Vector3(worldToLocalMatrix() * Vector4(p, 1.0f));
}

Vector3 Transform::InverseTransformDirection(const Vector3& d) const {
    // Only rotation is undone, so the length of the direction is kept whatever the scale.
    return glm::conjugate(rotation()) * d;
}

void Transform::Rotate(const Vector3& eulerDegrees) {
    // The turn is multiplied on the right, which applies it in the transform's own axes.
    SetLocalRotation(localRotation_ * math::Euler(eulerDegrees));
}

void Transform::LookAt(const Vector3& target, const Vector3& up) {
    SetRotation(math::LookRotation(target - position(), up));
}

}  // namespace host
