/*
 * Builds live objects from a template in two passes followed by activation. CreateObjects makes
 * the objects and their components depth first and records them in a BuiltTree; SetFields then
 * walks the template in the same order and fills the components, with TreeReadContext looking
 * references up in that record. Two passes are needed because a field may name an object that
 * comes later. BuildInactive runs both and discards the tree on an error or exception, while Build
 * and BuildScene activate the top objects afterwards.
 */
#include "host/content/PrefabBuilder.h"

#include <exception>
#include <vector>

#include <fmt/format.h>

#include "host/content/ComponentRegistry.h"
#include "host/content/ContentErrors.h"
#include "host/content/Prefab.h"
#include "host/core/Engine.h"
#include "host/core/GameObject.h"
#include "host/core/RectTransform.h"

namespace host {
namespace {

using content::Fail;

// objects and components run in parallel: the same index gives an object and its components. tops
// holds Refs because an object may be destroyed by a hook while the tops are being activated.
struct BuiltTree {
    std::vector<GameObject*> objects;                 // by template position; nullptr for a scene's top
    std::vector<std::vector<Component*>> components;  // per object, in template order
    std::vector<Ref<GameObject>> tops;
};

// References of a template are tree positions or, for copies of live objects, outside objects.
class TreeReadContext : public FieldReadContext {
  public:
    // Keeps references, so the context can be made while the tree is still empty, but both tree
    // and prefab must outlive it.
    TreeReadContext(const BuiltTree& tree, const Prefab& prefab)
        : tree_(tree), externals_(prefab.externals()), assets_(prefab.assets()) {}

    std::shared_ptr<const Asset> ResolveAsset(const OrderedJson& value, std::string* error) override {
        auto index = JsonGet<size_t>(value, "$asset");
        if (index && *index < assets_.size()) return assets_[*index];
        Fail(error, "malformed asset reference " + value.dump());
        return nullptr;
    }

    Object* Resolve(const OrderedJson& value, std::string* error) override {
        if (auto external = JsonGet<size_t>(value, "$external")) {
            Object* object = *external < externals_.size() ? externals_[*external].Get() : nullptr;
            if (!object) Fail(error, "the object it names outside the copy is gone");
            return object;
        }
        auto node = JsonGet<size_t>(value, "$node");
        // A scene's top sits at position 0 as nullptr, so a reference to it ends in the error
        // below, as does an index out of range.
        if (node && *node < tree_.objects.size() && tree_.objects[*node]) {
            auto component = JsonGet<size_t>(value, "$component");
            if (!component) return tree_.objects[*node];
            if (*component < tree_.components[*node].size()) return tree_.components[*node][*component];
        }
        Fail(error, "malformed reference " + value.dump());
        return nullptr;
    }

  private:
    const BuiltTree& tree_;
    const std::vector<Ref<Object>>& externals_;
    const std::vector<std::shared_ptr<const Asset>>& assets_;
};

// A top object goes inactive before it gets any component, and its children are created below
// it, so no hook runs until the whole tree is complete.
void CreateObjects(const PrefabObject& def, Transform* parent, bool top, BuiltTree& tree) {
    GameObject* g = def.rect ? GameObject::CreateWithRect(def.name) : GameObject::Create(def.name);
    // The index is kept rather than a reference into the vectors, since creating the children
    // makes them grow and may move their storage.
    size_t index = tree.objects.size();
    tree.objects.push_back(g);
    tree.components.emplace_back();
    if (top) {
        g->SetActive(false);
        // Recorded at once, so a failure further on can still find and discard the partly built
        // tree.
        tree.tops.emplace_back(g);
    }
    if (parent) g->transform()->SetParent(parent, false);
    if (!top) g->SetActive(def.active);
    g->SetLayer(def.layer);
    g->SetTag(def.tag);
    Transform* t = g->transform();
    t->SetLocalPosition(def.position);
    t->SetLocalRotation(def.rotation);
    t->SetLocalScale(def.scale);
    // After the parent's own rectangle is set, so the anchors see it; x and y come from the rectangle.
    if (def.rect) static_cast<RectTransform*>(t)->SetLayout(*def.rect);
    for (const PrefabComponent& c : def.components) {
        std::unique_ptr<Component> component = c.type->Create();
        component->SetEnabled(c.enabled);
        tree.components[index].push_back(g->AddComponent(std::move(component)));
    }
    for (const PrefabObject& child : def.children) CreateObjects(child, t, false, tree);
}

bool SetFields(const PrefabObject& def, size_t& index, const BuiltTree& tree, FieldReadContext& ctx,
               const std::string& path, std::string* error) {
    // index is shared by the whole walk and must advance in the order CreateObjects used; mine
    // keeps this object's position while the children move index on.
    size_t mine = index++;
    for (size_t j = 0; j < def.components.size(); ++j) {
        const PrefabComponent& c = def.components[j];
        std::string inner;
        if (!c.type->Read(*tree.components[mine][j], c.fields, ctx, &inner))
            return Fail(error, fmt::format("object '{}' component {}: {}", path, c.type->name(), inner));
    }
    for (const PrefabObject& child : def.children) {
        if (!SetFields(child, index, tree, ctx, path + "/" + child.name, error)) return false;
    }
    return true;
}

// Nothing has awoken yet, so removing the tree runs no hook.
void Discard(BuiltTree& tree) {
    for (auto& top : tree.tops) {
        if (GameObject* g = top.Get()) DestroyImmediate(g);
    }
}

// Creates every top object of the template and sets all fields; false with the tree discarded.
bool BuildInactive(const Prefab& prefab, Transform* parent, BuiltTree& tree, std::string* error) {
    if (!Engine::Current()) return Fail(error, "no engine is running");
    const PrefabObject& root = prefab.root();
    try {
        TreeReadContext ctx(tree, prefab);
        size_t index = 0;
        if (prefab.isScene()) {
            // Fills position 0, which the loader gives to the scene's top, so with roots A (child
            // B) and C the objects sit at A 1, B 2, C 3 in both numberings.
            tree.objects.push_back(nullptr);
            tree.components.emplace_back();
            for (const PrefabObject& top : root.children) CreateObjects(top, nullptr, true, tree);
            index = 1;
            // Starts after all roots exist, so a field of one root can name an object under
            // another.
            for (const PrefabObject& top : root.children) {
                if (!SetFields(top, index, tree, ctx, top.name, error)) {
                    Discard(tree);
                    return false;
                }
            }
        } else {
            CreateObjects(root, parent, true, tree);
            if (!SetFields(root, index, tree, ctx, root.name, error)) {
                Discard(tree);
                return false;
            }
        }
    } catch (const std::exception& e) {
        Discard(tree);
        return Fail(error, fmt::format("building the objects failed: {}", e.what()));
    } catch (...) {
        Discard(tree);
        return Fail(error, "building the objects failed with an unknown error");
    }
    return true;
}

}  // namespace

GameObject* PrefabBuilder::Build(const Prefab& prefab, Transform* parent, std::string* error) {
    if (prefab.isScene()) {
        Fail(error, "a scene cannot be copied as an object; load it by name");
        return nullptr;
    }
    BuiltTree tree;
    if (!BuildInactive(prefab, parent, tree, error)) return nullptr;
    // A Ref rather than a plain pointer, since SetActive may run code that destroys the object. A
    // template whose root is inactive is returned without being activated.
    Ref<GameObject> top = tree.tops.front();
    if (prefab.root().active && top) top->SetActive(true);
    // An Awake may have destroyed its own copy at once.
    if (!top) Fail(error, "the copy destroyed itself while it was activated");
    return top.Get();
}

bool PrefabBuilder::BuildScene(const Prefab& scene, std::string* error) {
    if (!scene.isScene()) return Fail(error, "not a scene");
    BuiltTree tree;
    if (!BuildInactive(scene, nullptr, tree, error)) return false;
    const auto& defs = scene.root().children;
    for (size_t i = 0; i < defs.size(); ++i) {
        // tops[i] belongs to defs[i] because both follow the order of the root's children. A root
        // destroyed by the activation of an earlier one is skipped, and the build still counts as
        // done.
        if (defs[i].active && tree.tops[i]) tree.tops[i]->SetActive(true);
    }
    return true;
}

}  // namespace host
