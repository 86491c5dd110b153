#include "host/core/GameObject.h"

#include <algorithm>

#include <fmt/format.h>

#include "host/core/Engine.h"
#include "host/core/HostLog.h"
#include "host/core/RectTransform.h"
#include "host/core/Scene.h"

namespace host {

namespace detail {
int ChildCount(const GameObject* object) {
    return object->transform()->childCount();
}
GameObject* Child(const GameObject* object, int index) {
    return object->transform()->GetChild(index)->gameObject();
}
GameObject* Parent(const GameObject* object) {
    Transform* p = object->transform()->parent();
    return p ? p->gameObject() : nullptr;
}
}  // namespace detail

GameObject::GameObject(std::string name) : name_(std::move(name)) {}

GameObject::~GameObject() {
    // Transform last: other components may still look at it while they go.
    while (!components_.empty()) components_.pop_back();
}

GameObject* GameObject::Create(const std::string& name, Transform* parent) {
    Engine* engine = Engine::Current();
    if (!engine) {
        HostLog::Error(fmt::format("[engine] cannot create '{}': no engine is running", name));
        return nullptr;
    }
    GameObject* object = engine->CreateObject(name);
    if (parent) object->transform()->SetParent(parent, false);
    return object;
}

GameObject* GameObject::CreateWithRect(const std::string& name, Transform* parent) {
    Engine* engine = Engine::Current();
    if (!engine) {
        HostLog::Error(fmt::format("[engine] cannot create '{}': no engine is running", name));
        return nullptr;
    }
    GameObject* object = engine->CreateObject(name, true);
    if (parent) object->transform()->SetParent(parent, false);
    static_cast<RectTransform*>(object->transform())->Refresh();
    return object;
}

namespace {
// First active object in the subtree, parents before children, that the test accepts.
template <class Test>
GameObject* FindActive(GameObject* object, const Test& test) {
    if (!object->activeInHierarchy()) return nullptr;
    if (test(*object)) return object;
    Transform* t = object->transform();
    for (int i = 0; i < t->childCount(); ++i) {
        if (auto* found = FindActive(t->GetChild(i)->gameObject(), test)) return found;
    }
    return nullptr;
}
}  // namespace

GameObject* GameObject::Find(std::string_view nameOrPath) {
    if (nameOrPath.empty()) return nullptr;
    auto roots = LoadedRootObjects();
    size_t slash = nameOrPath.find('/');
    if (slash != std::string_view::npos) {
        std::string_view rootName = nameOrPath.substr(0, slash);
        std::string_view rest = nameOrPath.substr(slash + 1);
        for (GameObject* root : roots) {
            if (!root->activeInHierarchy() || root->name() != rootName) continue;
            Transform* t = rest.empty() ? root->transform() : root->transform()->Find(rest);
            if (t && t->gameObject()->activeInHierarchy()) return t->gameObject();
        }
        return nullptr;
    }
    for (GameObject* root : roots) {
        if (auto* found = FindActive(root, [&](const GameObject& g) { return g.name() == nameOrPath; }))
            return found;
    }
    return nullptr;
}

GameObject* GameObject::FindWithTag(std::string_view tag) {
    for (GameObject* root : LoadedRootObjects()) {
        if (auto* found = FindActive(root, [&](const GameObject& g) { return g.CompareTag(tag); }))
            return found;
    }
    return nullptr;
}

void GameObject::SetActive(bool active) {
    if (activeSelf_ == active) return;
    activeSelf_ = active;
    Transform* parent = transform_->parent();
    RefreshActive(parent ? parent->gameObject()->activeInHierarchy() : true);
}

void GameObject::SetLayer(int layer) {
    if (layer < 0 || layer > 31) {
        HostLog::Error(fmt::format("[engine] layer {} of '{}' is outside 0..31", layer, name_));
        return;
    }
    layer_ = layer;
}

Scene* GameObject::scene() const {
    const GameObject* root = this;
    while (root->transform_->parent()) root = root->transform_->parent()->gameObject();
    return root->scene_;
}

Component* GameObject::AddComponent(std::unique_ptr<Component> component) {
    if (!component) return nullptr;
    Component* c = component.get();
    c->gameObject_ = this;
    components_.push_back(std::move(component));
    Engine* engine = Engine::Current();
    if (engine && c->WantsFrameCalls()) engine->RegisterComponent(c);
    if (activeInHierarchy_ && !IsDestroying()) {
        Ref<Component> alive(c);
        c->awoken_ = true;
        Engine::Guard("Awake", c, [c] { c->Awake(); });
        if (alive && c->enabled_ && activeInHierarchy_ && !c->enableCalled_ && !c->IsDestroying()) {
            c->enableCalled_ = true;
            Engine::Guard("OnEnable", c, [c] { c->OnEnable(); });
        }
        if (!alive) return nullptr;
    }
    return c;
}

Component* GameObject::GetComponent(std::string_view typeName) const {
    for (auto& c : components_) {
        if (!c->IsDestroying() && c->TypeName() == typeName) return c.get();
    }
    return nullptr;
}

void GameObject::RefreshActive(bool parentActive) {
    bool now = parentActive && activeSelf_;
    if (now == activeInHierarchy_) return;
    activeInHierarchy_ = now;
    Ref<GameObject> self(this);
    // Hooks may add components; walk by index over the ones present now.
    size_t count = components_.size();
    for (size_t i = 0; i < count && i < components_.size() && self; ++i) {
        Component* c = components_[i].get();
        if (c->IsDestroying() && now) continue;
        if (now) {
            if (!c->awoken_) {
                c->awoken_ = true;
                Engine::Guard("Awake", c, [c] { c->Awake(); });
            }
            if (self && c->enabled_ && activeInHierarchy_ && !c->enableCalled_) {
                c->enableCalled_ = true;
                Engine::Guard("OnEnable", c, [c] { c->OnEnable(); });
            }
        } else {
            if (c->enableCalled_) {
                c->enableCalled_ = false;
                Engine::Guard("OnDisable", c, [c] { c->OnDisable(); });
            }
            c->StopAllRoutines();
        }
    }
    if (!self || activeInHierarchy_ != now) return;
    std::vector<Ref<Transform>> children;
    for (Transform* t : transform_->children_) children.emplace_back(t);
    for (auto& child : children) {
        if (child && child->parent() == transform_) child->gameObject()->RefreshActive(activeInHierarchy_);
    }
}

void GameObject::RemoveComponentNow(Component* component) {
    auto it = std::find_if(components_.begin(), components_.end(),
                           [&](const std::unique_ptr<Component>& c) { return c.get() == component; });
    if (it != components_.end()) components_.erase(it);
}

void Destroy(Object* object, float delay) {
    if (object && Engine::Current()) Engine::Current()->RequestDestroy(object, delay);
}

void DestroyImmediate(Object* object) {
    if (object && Engine::Current()) Engine::Current()->DestroyNow(object);
}

void DontDestroyOnLoad(GameObject* object) {
    if (object && Engine::Current()) Engine::Current()->KeepAcrossScenes(object);
}

std::vector<GameObject*> LoadedRootObjects() {
    Engine* engine = Engine::Current();
    return engine ? engine->LoadedRoots() : std::vector<GameObject*>{};
}

}  // namespace host
