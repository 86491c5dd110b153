// Scene objects: a name, an own active flag, a layer (0-31), a tag, a transform and
// components. Objects are owned by the engine; code keeps Ref<GameObject> across frames.
#pragma once

#include <memory>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

#include "host/core/Component.h"
#include "host/core/Object.h"
#include "host/core/Transform.h"

namespace host {

class Scene;

class GameObject : public Object {
  public:
    // A new active object at the root of the active scene (or under parent, at the origin of
    // the parent's space).
    static GameObject* Create(const std::string& name, Transform* parent = nullptr);
    // The same with a RectTransform, for UI objects.
    static GameObject* CreateWithRect(const std::string& name, Transform* parent = nullptr);
    // First active object with that name, or path "A/B/C" from a root, in loaded scenes.
    static GameObject* Find(std::string_view nameOrPath);
    static GameObject* FindWithTag(std::string_view tag);

    ~GameObject() override;

    const std::string& name() const { return name_; }
    void SetName(std::string name);
    Transform* transform() const { return transform_; }

    bool activeSelf() const { return activeSelf_; }
    bool activeInHierarchy() const { return activeInHierarchy_; }
    void SetActive(bool active);

    int layer() const { return layer_; }
    void SetLayer(int layer);
    const std::string& tag() const { return tag_; }
    void SetTag(std::string tag) { tag_ = std::move(tag); }
    bool CompareTag(std::string_view tag) const { return tag_ == tag; }

    // The scene the object's root belongs to.
    Scene* scene() const;

    template <class T, class... Args>
    T* AddComponent(Args&&... args) {
        static_assert(std::is_base_of_v<Component, T>);
        return static_cast<T*>(AddComponent(MakeComponent<T>(std::forward<Args>(args)...)));
    }
    // A component made elsewhere; made by MakeComponent<T>, it is walked only in the phases
    // it implements.
    Component* AddComponent(std::unique_ptr<Component> component);

    // Components waiting for destruction are not found.
    template <class T>
    T* GetComponent() const {
        for (auto& c : components_) {
            if (c->IsDestroying()) continue;
            if (auto* p = dynamic_cast<T*>(c.get())) return p;
        }
        return nullptr;
    }
    template <class T>
    std::vector<T*> GetComponents() const {
        std::vector<T*> out;
        for (auto& c : components_) {
            if (c->IsDestroying()) continue;
            if (auto* p = dynamic_cast<T*>(c.get())) out.push_back(p);
        }
        return out;
    }
    template <class T>
    T* GetComponentInChildren(bool includeInactive = false) const;
    template <class T>
    std::vector<T*> GetComponentsInChildren(bool includeInactive = false) const;
    template <class T>
    T* GetComponentInParent() const;
    // By plain class name ("BoxCollider"); nullptr when absent.
    Component* GetComponent(std::string_view typeName) const;
    const std::vector<std::unique_ptr<Component>>& components() const { return components_; }

  private:
    friend class Engine;
    friend struct EngineState;
    friend class Component;
    friend class Transform;
    explicit GameObject(std::string name);

    // Recomputes active-in-hierarchy for this subtree and runs enable/disable hooks.
    void RefreshActive(bool parentActive);
    void RemoveComponentNow(Component* component);

    std::string name_;
    std::string tag_ = "Untagged";
    int layer_ = 0;
    bool activeSelf_ = true;
    bool activeInHierarchy_ = false;
    bool dying_ = false;        // its destruction is under way
    Scene* scene_ = nullptr;    // set on roots; children follow their root
    Engine* engine_ = nullptr;  // the engine that owns it
    size_t engineSlot_ = 0;     // its place in the engine's object list
    Transform* transform_ = nullptr;
    std::vector<std::unique_ptr<Component>> components_;
};

// Deferred to the end of the frame (or delay seconds of game time later).
void Destroy(Object* object, float delay = 0.0f);
// At once; for the few places that cannot wait for the end of the frame.
void DestroyImmediate(Object* object);
// Moves the object's root to the scene that survives scene loads.
void DontDestroyOnLoad(GameObject* object);

// Active objects' components of a type in loaded scenes, roots in scene order, depth first.
template <class T>
T* FindObjectOfType(bool includeInactive = false);
template <class T>
std::vector<T*> FindObjectsOfType(bool includeInactive = false);

// --- templates ---

// Hierarchy steps for the templates below, so that this header needs no complete Transform.
namespace detail {
int ChildCount(const GameObject* object);
GameObject* Child(const GameObject* object, int index);
GameObject* Parent(const GameObject* object);
}  // namespace detail

template <class T>
T* GameObject::GetComponentInChildren(bool includeInactive) const {
    if (!includeInactive && !activeInHierarchy_) return nullptr;
    if (auto* c = GetComponent<T>()) return c;
    for (int i = 0, n = detail::ChildCount(this); i < n; ++i) {
        if (auto* c = detail::Child(this, i)->GetComponentInChildren<T>(includeInactive)) return c;
    }
    return nullptr;
}

template <class T>
std::vector<T*> GameObject::GetComponentsInChildren(bool includeInactive) const {
    std::vector<T*> out;
    if (!includeInactive && !activeInHierarchy_) return out;
    for (auto* c : GetComponents<T>()) out.push_back(c);
    for (int i = 0, n = detail::ChildCount(this); i < n; ++i) {
        auto sub = detail::Child(this, i)->GetComponentsInChildren<T>(includeInactive);
        out.insert(out.end(), sub.begin(), sub.end());
    }
    return out;
}

template <class T>
T* GameObject::GetComponentInParent() const {
    for (const GameObject* o = this; o; o = detail::Parent(o)) {
        if (auto* c = o->GetComponent<T>()) return c;
    }
    return nullptr;
}

std::vector<GameObject*> LoadedRootObjects();

template <class T>
T* FindObjectOfType(bool includeInactive) {
    for (GameObject* root : LoadedRootObjects()) {
        if (auto* c = root->GetComponentInChildren<T>(includeInactive)) return c;
    }
    return nullptr;
}

template <class T>
std::vector<T*> FindObjectsOfType(bool includeInactive) {
    std::vector<T*> out;
    for (GameObject* root : LoadedRootObjects()) {
        auto sub = root->GetComponentsInChildren<T>(includeInactive);
        out.insert(out.end(), sub.begin(), sub.end());
    }
    return out;
}

}  // namespace host
