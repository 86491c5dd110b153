/*
 * Builds scene objects, looks them up by name, path or tag, and keeps their components and active
 * state in step with the engine. Creation and destruction are handed to the current engine, which
 * owns the objects. An active change flows down from SetActive through RefreshActive: an object's
 * own component hooks first, then its children, then the subsystems. Hooks may change the very
 * hierarchy being walked, so Ref handles and the current flags are rechecked after they run.
 * Lookups share one walk over the loaded roots, the active scene before the kept one.
 */
#include "host/core/GameObject.h"

#include <algorithm>

#include <fmt/format.h>

#include "host/core/EngineInternal.h"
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
// Takes the first match in list order; components waiting for destruction are passed over, and a
// null object gives nullptr.
const Component* FirstComponent(const GameObject* object, bool (*test)(const Component*)) {
    if (!object) return nullptr;
    for (auto& c : object->components()) {
        if (!c->IsDestroying() && test(c.get())) return c.get();
    }
    return nullptr;
}
}  // namespace detail

GameObject::GameObject(std::string name) : Object(Kind::GameObject), name_(std::move(name)) {}

// Popping from the back fixes the order of destruction, which a vector's own destructor does not
// promise. It relies on the transform being the first entry of components_.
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
    return engine->CreateObject(name, parent);
}

GameObject* GameObject::CreateWithRect(const std::string& name, Transform* parent) {
    Engine* engine = Engine::Current();
    if (!engine) {
        HostLog::Error(fmt::format("[engine] cannot create '{}': no engine is running", name));
        return nullptr;
    }
    GameObject* object = engine->CreateObject(name, std::make_unique<RectTransform>(), parent);
    // The cast holds because the transform handed to the engine one line earlier is a
    // RectTransform.
    static_cast<RectTransform*>(object->transform())->Refresh();
    return object;
}

namespace {
// First active object in the subtree, parents before children, that the test accepts.
template <class Test>
GameObject* FindActive(GameObject* object, const Test& test) {
    // An inactive object rules out its whole subtree, since nothing below it can be active in the
    // hierarchy.
    if (!object->activeInHierarchy()) return nullptr;
    if (test(*object)) return object;
    Transform* t = object->transform();
    for (int i = 0, n = t->childCount(); i < n; ++i) {
        if (auto* found = FindActive(t->GetChild(i)->gameObject(), test)) return found;
    }
    return nullptr;
}

// Loaded roots in order (active scene, then the kept one) without copying them.
template <class Visit>
GameObject* ForEachLoadedRoot(const Visit& visit) {
    Engine* engine = Engine::Current();
    if (!engine) return nullptr;
    for (Scene* scene : {engine->activeScene(), engine->keptScene()}) {
        // The root list is walked in place, so a visitor must not add, remove or move roots. A
        // non-null result ends the walk across both scenes.
        for (GameObject* root : scene->GetRootGameObjects()) {
            if (GameObject* found = visit(root)) return found;
        }
    }
    return nullptr;
}
}  // namespace

// A plain name matches at any depth, a path only from a root. "Canvas/Panel/Button" has its slash
// at 6, giving root name "Canvas" and rest "Panel/Button"; "Canvas/" leaves rest empty and yields
// the root itself. When a root has the right name but not the path, the search goes on to the next
// root.
GameObject* GameObject::Find(std::string_view nameOrPath) {
    Engine* engine = Engine::Current();
    if (nameOrPath.empty() || !engine) return nullptr;
    size_t slash = nameOrPath.find('/');
    // A name no object has is answered from the name index without a walk.
    if (!EngineState::Of(*engine).NameKnown(nameOrPath.substr(0, slash))) return nullptr;
    if (slash != std::string_view::npos) {
        std::string_view rootName = nameOrPath.substr(0, slash);
        std::string_view rest = nameOrPath.substr(slash + 1);
        return ForEachLoadedRoot([&](GameObject* root) -> GameObject* {
            if (!root->activeInHierarchy() || root->name() != rootName) return nullptr;
            Transform* t = rest.empty() ? root->transform() : root->transform()->Find(rest);
            return t && t->gameObject()->activeInHierarchy() ? t->gameObject() : nullptr;
        });
    }
    return ForEachLoadedRoot([&](GameObject* root) {
        return FindActive(root, [&](const GameObject& g) { return g.name() == nameOrPath; });
    });
}

// Tags have no index, so a tag nobody carries costs a walk over all active objects.
GameObject* GameObject::FindWithTag(std::string_view tag) {
    return ForEachLoadedRoot([&](GameObject* root) {
        return FindActive(root, [&](const GameObject& g) { return g.CompareTag(tag); });
    });
}

void GameObject::SetName(std::string name) {
    if (engine_) {
        EngineState& state = EngineState::Of(*engine_);
        // The index must drop the old name while name_ still holds it, and take the new one before
        // it is moved away.
        state.NameRemoved(name_);
        state.NameAdded(name);
    }
    name_ = std::move(name);
}

void GameObject::SetActive(bool active) {
    if (activeSelf_ == active) return;
    // Set before the refresh, which reads it. Under an inactive parent only this flag changes: the
    // combined state stays false and no hook runs.
    activeSelf_ = active;
    Transform* parent = transform_->parent();
    RefreshActive(parent ? parent->gameObject()->activeInHierarchy() : true);
}

void GameObject::SetLayer(int layer) {
    if (layer < 0 || layer > 31) {
        HostLog::Error(fmt::format("[engine] layer {} of '{}' is outside 0..31", layer, name_));
        return;
    }
    if (layer == layer_) return;
    int previous = layer_;
    // Stored before the notification, so that subsystems read the new layer from the object and
    // get the old one as an argument. Children keep their own layers.
    layer_ = layer;
    if (engine_) EngineState::Of(*engine_).Notify([&](FrameSubsystem& s) { s.LayerChanged(this, previous); });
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
    // A component added to an object already marked for destruction shares the mark, so it gets
    // neither Awake nor OnEnable here.
    c->destroying_ = destroying_;
    components_.push_back(std::move(component));
    if (engine_) EngineState::Of(*engine_).Register(c);
    if (activeInHierarchy_ && !IsDestroying()) {
        Ref<Component> alive(c);
        // Marked before the call: if Awake switches the object off and on again, RefreshActive
        // must not run Awake a second time.
        c->awoken_ = true;
        Engine::Guard("Awake", c, [c] { c->Awake(); });
        // Awake may have destroyed or disabled the component, switched the object off, or caused
        // OnEnable already through a nested RefreshActive; enableCalled_ prevents a second call.
        if (alive && c->enabled_ && activeInHierarchy_ && !c->enableCalled_ && !c->IsDestroying() && engine_)
            EngineState::Of(*engine_).CallEnable(c);
        if (!alive) return nullptr;
    }
    return c;
}

// Compares the name exactly, so a base class name does not find a derived component, unlike the
// template version.
Component* GameObject::GetComponent(std::string_view typeName) const {
    for (auto& c : components_) {
        if (!c->IsDestroying() && c->TypeName() == typeName) return c.get();
    }
    return nullptr;
}

void GameObject::RefreshActive(bool parentActive) {
    bool now = parentActive && activeSelf_;
    // An unchanged combined state ends the descent, as the children's state depends on this one
    // only.
    if (now == activeInHierarchy_) return;
    activeInHierarchy_ = now;
    Ref<GameObject> self(this);
    EngineState* state = engine_ ? &EngineState::Of(*engine_) : nullptr;
    // Hooks may add components; walk by index over the ones present now. A hook that
    // switches the object back stops the walk: the rest waits for the next switch.
    size_t count = components_.size();
    for (size_t i = 0; i < count && i < components_.size() && self && activeInHierarchy_ == now; ++i) {
        Component* c = components_[i].get();
        // Components waiting for destruction are not woken or enabled, but on the way down they
        // still get their OnDisable.
        if (c->IsDestroying() && now) continue;
        if (now) {
            if (!c->awoken_) {
                c->awoken_ = true;
                Engine::Guard("Awake", c, [c] { c->Awake(); });
            }
            if (self && c->enabled_ && activeInHierarchy_ && !c->enableCalled_ && state) state->CallEnable(c);
        } else {
            // OnDisable goes only to components whose OnEnable ran; routines are stopped either
            // way.
            if (c->enableCalled_ && state) state->CallDisable(c);
            c->StopAllRoutines();
        }
    }
    if (!self || activeInHierarchy_ != now) return;
    // Copied as Refs because the hooks below may destroy, add or reparent children; one that has
    // moved to another parent is skipped.
    std::vector<Ref<Transform>> children;
    const auto& items = transform_->children_.Items();
    children.reserve(items.size());
    for (Transform* t : items) children.emplace_back(t);
    for (auto& child : children) {
        // Passes the current flag rather than now, so if a child's hook switches this object back,
        // the remaining children follow the newer state.
        if (child && child->parent() == transform_) child->gameObject()->RefreshActive(activeInHierarchy_);
    }
    // Comes after the recursion, so subsystems hear of children before their parent. A switch
    // overturned meanwhile is not reported by this outer call.
    if (self && activeInHierarchy_ == now && state)
        state->Notify([&](FrameSubsystem& s) { s.ActiveChanged(this); });
}

// Erasing deletes the component, as the list owns it, and shifts later ones down. No hooks or
// unregistering happen here, so the caller must have done both.
void GameObject::RemoveComponentNow(Component* component) {
    auto it = std::find_if(components_.begin(), components_.end(),
                           [&](const std::unique_ptr<Component>& c) { return c.get() == component; });
    if (it != components_.end()) components_.erase(it);
}

void Destroy(Object* object, float delay) {
    if (object && Engine::Current()) EngineState::Of(*Engine::Current()).RequestDestroy(object, delay);
}

void DestroyImmediate(Object* object) {
    if (object && Engine::Current()) EngineState::Of(*Engine::Current()).DestroyNow(object);
}

void DontDestroyOnLoad(GameObject* object) {
    if (object && Engine::Current()) EngineState::Of(*Engine::Current()).KeepAcrossScenes(object);
}

// Returns a copy, so callers may change the scenes while looping over it, but the raw pointers do
// not notice an object's destruction.
std::vector<GameObject*> LoadedRootObjects() {
    std::vector<GameObject*> roots;
    ForEachLoadedRoot([&](GameObject* root) -> GameObject* {
        roots.push_back(root);
        return nullptr;
    });
    return roots;
}

}  // namespace host
