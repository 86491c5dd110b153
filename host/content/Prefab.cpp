/*
 * Copies objects into the scene, either from a loaded template or from a live object that is first
 * captured as one. Capture uses a Capturer in two passes: its constructor numbers the whole tree,
 * then Copy collects the settings and component fields. While fields are written, Reference and
 * AssetReference are called back through the write context and answer with tree positions or
 * append to the external and asset lists. Those lists are therefore taken after Copy has returned.
 * The Instantiate overloads hand the template to PrefabBuilder and turn a failure into a log line
 * and nullptr.
 */
#include "host/content/Prefab.h"

#include <unordered_map>
#include <utility>

#include <fmt/format.h>

#include "host/content/ComponentRegistry.h"
#include "host/content/PrefabBuilder.h"
#include "host/core/GameObject.h"
#include "host/core/HostLog.h"

namespace host {

Prefab::Prefab(Kind kind, std::string source, PrefabObject root, std::vector<Ref<Object>> externals,
               std::vector<std::shared_ptr<const Asset>> assets)
    : kind_(kind),
      source_(std::move(source)),
      root_(std::move(root)),
      externals_(std::move(externals)),
      assets_(std::move(assets)) {}

namespace {

// Writes a live tree as a template: objects are numbered depth first, and every registered
// component gets its place on its object, so references inside the tree can follow the copy.
class Capturer : public FieldWriteContext {
  public:
    // Numbering finishes before a single field is written, so a reference to an object or
    // component that comes later in the tree already finds its position.
    Capturer(const GameObject& root, std::vector<std::string>* skipped) : skipped_(skipped) {
        Number(root, root.name());
    }

    PrefabObject Copy(const GameObject& g) {
        PrefabObject def;
        def.name = g.name();
        def.active = g.activeSelf();
        def.layer = g.layer();
        def.tag = g.tag();
        const Transform* t = g.transform();
        def.position = t->localPosition();
        def.rotation = t->localRotation();
        def.scale = t->localScale();
        if (auto* rect = dynamic_cast<const RectTransform*>(t)) def.rect = rect->layout();
        for (auto& c : g.components()) {
            // The same filter as in Number, in the same order, so a component's place in
            // def.components equals the $component recorded for it.
            const ComponentType* type = Copied(*c);
            if (type) def.components.push_back({type, c->enabled(), type->Write(*c, *this)});
        }
        for (int i = 0; i < t->childCount(); ++i) def.children.push_back(Copy(*t->GetChild(i)->gameObject()));
        return def;
    }

    OrderedJson Reference(const Object& target) override {
        const Object* key = &target;
        // A transform has no entry of its own in places_, so a reference to it is written as one
        // to its object.
        if (auto* t = dynamic_cast<const Transform*>(&target)) key = t->gameObject();
        if (auto it = places_.find(key); it != places_.end()) {
            OrderedJson ref = {{"$node", it->second.first}};
            if (it->second.second >= 0) ref["$component"] = it->second.second;
            return ref;
        }
        // Inside the tree but left out of the copy: the copy has nothing to point at.
        if (auto* c = dynamic_cast<const Component*>(&target); c && places_.count(c->gameObject()))
            return nullptr;
        // The index is that of the entry just added; two fields naming the same outside object get
        // an entry each. The Ref lets the builder notice a target that is gone by then.
        externals_.emplace_back(const_cast<Object*>(&target));
        return {{"$external", externals_.size() - 1}};
    }

    // The asset itself, so the copy shares it even when it was made in code.
    OrderedJson AssetReference(const std::shared_ptr<const Asset>& asset) override {
        // Compared by pointer, so an asset used by several fields is listed once and shares one
        // index.
        for (size_t i = 0; i < assets_.size(); ++i) {
            if (assets_[i] == asset) return {{"$asset", i}};
        }
        assets_.push_back(asset);
        return {{"$asset", assets_.size() - 1}};
    }

    std::vector<Ref<Object>> TakeExternals() { return std::move(externals_); }
    std::vector<std::shared_ptr<const Asset>> TakeAssets() { return std::move(assets_); }

  private:
    // The transform is part of every object; components going away are not copied.
    static const ComponentType* Copied(const Component& c) {
        if (c.IsDestroying() || dynamic_cast<const Transform*>(&c)) return nullptr;
        return ComponentRegistry::Of(c);
    }

    // Positions go to the parent first, then to each child's subtree: a root with children B and
    // D, where B holds C, gives root 0, B 1, C 2, D 3. PrefabBuilder creates objects in the same
    // order.
    void Number(const GameObject& g, const std::string& path) {
        int index = static_cast<int>(next_++);
        // A place of -1 marks the object itself, which Reference writes without $component.
        places_[&g] = {index, -1};
        int place = 0;
        for (auto& c : g.components()) {
            if (Copied(*c)) {
                // The place grows for copied components only: with an unregistered one between two
                // registered ones, those two get 0 and 1.
                places_[c.get()] = {index, place++};
            } else if (!c->IsDestroying() && !dynamic_cast<const Transform*>(c.get()) && skipped_) {
                skipped_->push_back(fmt::format("{} on '{}'", c->TypeName(), path));
            }
        }
        const Transform* t = g.transform();
        for (int i = 0; i < t->childCount(); ++i) {
            const GameObject& child = *t->GetChild(i)->gameObject();
            Number(child, path + "/" + child.name());
        }
    }

    std::vector<std::string>* skipped_;
    size_t next_ = 0;
    std::unordered_map<const Object*, std::pair<int, int>> places_;
    std::vector<Ref<Object>> externals_;
    std::vector<std::shared_ptr<const Asset>> assets_;
};

}  // namespace

std::shared_ptr<const Prefab> Prefab::Capture(const GameObject& original, std::vector<std::string>* skipped) {
    Capturer capturer(original, skipped);
    PrefabObject root = capturer.Copy(original);
    return std::make_shared<const Prefab>(Kind::Object, std::string(), std::move(root),
                                          capturer.TakeExternals(), capturer.TakeAssets());
}

GameObject* Instantiate(const Prefab& prefab, Transform* parent) {
    std::string error;
    GameObject* copy = PrefabBuilder::Build(prefab, parent, &error);
    if (!copy)
        HostLog::Error(
            fmt::format("[content] {}: cannot copy '{}': {}", prefab.source(), prefab.name(), error));
    return copy;
}

GameObject* Instantiate(const std::shared_ptr<const Prefab>& prefab, Transform* parent) {
    if (!prefab) {
        HostLog::Error("[content] Instantiate: the prefab is missing (it did not load)");
        return nullptr;
    }
    return Instantiate(*prefab, parent);
}

GameObject* Instantiate(GameObject* original, Transform* parent) {
    if (!original) {
        HostLog::Error("[content] Instantiate: the original object is missing");
        return nullptr;
    }
    std::vector<std::string> skipped;
    auto snapshot = Prefab::Capture(*original, &skipped);
    if (!skipped.empty()) {
        std::string list;
        for (auto& s : skipped) list += (list.empty() ? "" : ", ") + s;
        HostLog::Warning(
            fmt::format("[content] copy of '{}' leaves out components that are not registered: {}",
                        original->name(), list));
    }
    std::string error;
    // Calls Build directly, since a captured template has no source to put in the message.
    GameObject* copy = PrefabBuilder::Build(*snapshot, parent, &error);
    if (!copy) HostLog::Error(fmt::format("[content] cannot copy '{}': {}", original->name(), error));
    return copy;
}

}  // namespace host
