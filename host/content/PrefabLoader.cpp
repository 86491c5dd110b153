/*
 * Turns JSON documents into templates, for single objects and for scenes. ParseObject reads an
 * entry into a tree of Nodes, expanding the prefabs it copies; ApplyOverrides and ApplySettings
 * then add field sets and children on top. Complete finishes the tree in a fixed order: Number
 * gives positions, CheckFields has the component types check the fields and resolve their
 * references, and Finish merges the field sets into a PrefabObject. Numbering waits until parsing
 * is done, because copies and added children change what comes where. Failures travel up through
 * *error, gaining the object's path and the source on the way.
 */
#include "host/content/PrefabLoader.h"

#include <algorithm>
#include <exception>
#include <optional>
#include <string_view>
#include <vector>

#include <fmt/format.h>

#include "host/content/ComponentRegistry.h"
#include "host/content/ContentErrors.h"
#include "host/content/ContentPath.h"
#include "host/content/Prefab.h"
#include "host/content/ProjectSettings.h"
#include "host/content/RectLayoutFields.h"
#include "host/content/Resources.h"

namespace host {
namespace {

// While a file loads, its tree is kept in this looser form: copies of other prefabs are expanded
// in place, and each component keeps its field sets apart (the copied prefab's own, then the
// overrides) because their references count from different roots.
struct Node;

// scope is a plain pointer, so the Node it names must keep its address until CheckFields has run.
// Children are held by unique_ptr and the top lives in the parsing function, so growing a children
// vector moves no Node.
struct FieldSet {
    OrderedJson fields;
    const Node* scope;  // references count from this object
    bool positions;     // taken from a loaded prefab: already tree positions, not paths
};

struct RawComponent {
    const ComponentType* type = nullptr;
    bool enabled = true;
    std::vector<FieldSet> sets;
};

// index and path are filled in by Number once the whole tree is known; before that, messages build
// their paths from the names.
struct Node : PrefabObjectHeader {
    std::vector<RawComponent> components;
    std::vector<std::unique_ptr<Node>> children;
    bool sceneTop = false;  // the nameless top of a scene, which is no object
    size_t index = 0;       // depth-first position
    std::string path;       // for messages
};

using content::CheckKeys;
using content::Fail;
using content::Member;

std::string JoinPath(const std::string& parent, const std::string& name) {
    return parent.empty() ? name : parent + "/" + name;
}

// A path below a node of the tree being loaded.
template <class N>
N* FindNode(N* from, std::string_view path, std::string* error) {
    return content::WalkContentPath(
        from, path,
        [](N* at, std::string_view name) -> N* {
            // Names need not be unique; among siblings with the same name the first one is found.
            for (auto& child : at->children) {
                if (child->name == name) return child.get();
            }
            return nullptr;
        },
        [](N* at) { return at->sceneTop ? std::string("the scene") : at->name; }, error);
}

bool ReadVector3(const OrderedJson& object, const char* key, Vector3& out, std::string* error) {
    const OrderedJson* value = Member(object, key);
    // A missing key is no error and leaves out as it was, which keeps a copy's own placement; out
    // is also untouched when parsing fails.
    if (!value) return true;
    float v[3];
    std::string inner;
    if (!fields::ParseFloats(*value, v, 3, 3, &inner))
        return Fail(error, fmt::format("'{}': {}", key, inner));
    out = {v[0], v[1], v[2]};
    return true;
}

// The rect's fields hold no references.
class NoReferences : public FieldReadContext {
  public:
    Object* Resolve(const OrderedJson& value, std::string* error) override {
        Fail(error, "no reference can be named here, got " + value.dump());
        return nullptr;
    }
};

// The object's own settings that are present; the rest keep what they were.
bool ReadProperties(const OrderedJson& object, Node& node, std::string* error) {
    if (const OrderedJson* name = Member(object, "name")) {
        if (!name->is_string() || name->get_ref<const std::string&>().empty())
            return Fail(error, "'name' must be a non-empty string");
        if (name->get_ref<const std::string&>().find('/') != std::string::npos)
            return Fail(error, "'name' cannot contain '/' (it separates names in paths)");
        node.name = name->get<std::string>();
    }
    if (const OrderedJson* active = Member(object, "active")) {
        if (!active->is_boolean())
            return Fail(error, "'active' must be true or false, got " + std::string(active->type_name()));
        node.active = active->get<bool>();
    }
    if (const OrderedJson* layer = Member(object, "layer")) {
        int number = -1;
        if (layer->is_string()) {
            number = LayerMask::NameToLayer(layer->get_ref<const std::string&>());
            if (number < 0)
                return Fail(error,
                            fmt::format("layer '{}' is not defined (see ProjectSettings/TagManager.json)",
                                        layer->get<std::string>()));
        } else if (layer->is_number_integer() && layer->get<int64_t>() >= 0 && layer->get<int64_t>() < 32) {
            // The range was checked on the 64-bit value, so narrowing cannot turn a number such as
            // 4294967297 into 1.
            number = static_cast<int>(layer->get<int64_t>());
        } else {
            return Fail(error,
                        fmt::format("'layer' must be a layer name or a number 0..31, got {}", layer->dump()));
        }
        node.layer = number;
    }
    if (const OrderedJson* tag = Member(object, "tag")) {
        if (!tag->is_string())
            return Fail(error, "'tag' must be a string, got " + std::string(tag->type_name()));
        if (!Tags::IsDefined(tag->get_ref<const std::string&>()))
            return Fail(error, fmt::format("tag '{}' is not defined (see ProjectSettings/TagManager.json)",
                                           tag->get<std::string>()));
        node.tag = tag->get<std::string>();
    }
    if (const OrderedJson* rect = Member(object, "rect")) {
        // A copy's rectangle is overridden field by field.
        RectLayout layout = node.rect.value_or(RectLayout{});
        NoReferences none;
        std::string inner;
        if (!FieldCodec<RectLayout>::Read(*rect, layout, none, &inner))
            return Fail(error, "'rect': " + inner);
        // Assigned after the read has succeeded. This also gives a rect to an object that had
        // none, which makes the builder create it with a rect transform.
        node.rect = layout;
    }
    if (!ReadVector3(object, "position", node.position, error)) return false;
    if (!ReadVector3(object, "scale", node.scale, error)) return false;
    // Asked for first, because ReadVector3 accepts a missing key and would leave euler at zero,
    // wiping a copied rotation.
    if (Member(object, "rotation")) {
        Vector3 euler{0, 0, 0};
        if (!ReadVector3(object, "rotation", euler, error)) return false;
        node.rotation = math::Euler(euler);
    }
    return true;
}

// A loaded prefab's tree as the root of a copy; its references count from that root.
void CopyTemplate(const PrefabObject& def, Node& node, const Node& scope) {
    // Copies the shared settings alone, as index and sceneTop are not part of the header; the
    // copied root's name replaces the one the node had.
    static_cast<PrefabObjectHeader&>(node) = def;
    for (const PrefabComponent& c : def.components)
        node.components.push_back({c.type, c.enabled, {{c.fields, &scope, true}}});
    for (const PrefabObject& child : def.children) {
        auto copy = std::make_unique<Node>();
        CopyTemplate(child, *copy, scope);
        node.children.push_back(std::move(copy));
    }
}

// With merge, an entry changes the first component of its type and adds one when there is none, so
// two entries of the same type in one list end up on one component. Without merge each entry adds
// a component of its own, even when types repeat.
bool ReadComponents(const OrderedJson& list, Node& node, const Node& scope, bool merge, std::string* error) {
    if (!list.is_array()) return Fail(error, "'components' must be an array");
    for (size_t i = 0; i < list.size(); ++i) {
        const OrderedJson& entry = list[i];
        if (!entry.is_object()) return Fail(error, fmt::format("component {} is not a JSON object", i));
        const OrderedJson* typeName = Member(entry, "type");
        if (!typeName || !typeName->is_string())
            return Fail(error, fmt::format("component {} has no \"type\" naming its component type", i));
        const ComponentType* type = ComponentRegistry::Find(typeName->get_ref<const std::string&>());
        if (!type)
            return Fail(error, fmt::format("unknown component type '{}'", typeName->get<std::string>()));
        // Left empty when the key is absent, so an override without it keeps the copied flag and a
        // new component starts enabled.
        std::optional<bool> enabled;
        if (const OrderedJson* flag = Member(entry, "enabled")) {
            if (!flag->is_boolean())
                return Fail(error, fmt::format("'enabled' of {} must be true or false", type->name()));
            enabled = flag->get<bool>();
        }
        // Field names and values are taken unchecked here; the type's Load judges them in
        // CheckFields, when references can be resolved.
        OrderedJson fields = OrderedJson::object();
        for (auto& [key, value] : entry.items()) {
            if (key != "type" && key != "enabled") fields[key] = value;
        }
        auto existing = merge ? std::find_if(node.components.begin(), node.components.end(),
                                             [&](const RawComponent& c) { return c.type == type; })
                              : node.components.end();
        if (existing != node.components.end()) {
            // Added after the earlier sets, so its keys win in Finish; the enabled flag is not
            // part of a set and is replaced directly.
            existing->sets.push_back({std::move(fields), &scope, false});
            if (enabled) existing->enabled = *enabled;
        } else {
            // Goes to the end, so the copied components keep their places on the object.
            node.components.push_back({type, enabled.value_or(true), {{std::move(fields), &scope, false}}});
        }
    }
    return true;
}

bool ParseObject(const OrderedJson& object, Node& node, const Node& scope, const std::string& parentPath,
                 std::string* error);

// The keys that set an object, below a copy's root as on it; the copy's own keys start it.
constexpr std::string_view kObjectKeys[] = {"name",     "active", "layer", "tag",        "position",
                                            "rotation", "scale",  "rect",  "components", "children"};
// Passed to the key check only when 'prefab' is present, so 'overrides' on a plain object counts
// as an unknown key.
constexpr std::string_view kCopyKeys[] = {"prefab", "overrides"};

// Reads an object's own settings, its components (merged into those of a copy) and added children.
bool ApplySettings(const OrderedJson& object, Node& node, const Node& scope, bool merge,
                   const std::string& parentPath, std::string* error) {
    // Errors in the object's own settings are reported under the name it had so far; after that
    // the path is built again, since 'name' may have changed it.
    std::string shown = JoinPath(parentPath, node.name);
    std::string inner;
    if (!ReadProperties(object, node, &inner))
        return Fail(error, fmt::format("object '{}': {}", shown, inner));
    shown = JoinPath(parentPath, node.name);
    if (const OrderedJson* list = Member(object, "components")) {
        if (!ReadComponents(*list, node, scope, merge, &inner))
            return Fail(error, fmt::format("object '{}': {}", shown, inner));
    }
    if (const OrderedJson* list = Member(object, "children")) {
        if (!list->is_array())
            return Fail(error, fmt::format("object '{}': 'children' must be an array", shown));
        for (const OrderedJson& entry : *list) {
            // New children are appended behind those of a copy; a copied child is changed through
            // 'overrides', not by repeating its name here. They get the same scope, so their paths
            // count from the same object as those in the entry around them.
            auto child = std::make_unique<Node>();
            if (!ParseObject(entry, *child, scope, shown, error)) return false;
            node.children.push_back(std::move(child));
        }
    }
    return true;
}

// Overrides of objects below a copy's root, by path from that root. Every path is found before
// any override applies, so one that renames an object cannot hide the next. Their references
// count from scope, as the copy's own overrides do.
bool ApplyOverrides(const OrderedJson& overrides, Node& copy, const Node& scope, const std::string& shown,
                    std::string* error) {
    if (!overrides.is_object())
        return Fail(error,
                    fmt::format("object '{}': 'overrides' must be an object of paths below it", shown));
    // The pointers stay valid while overrides are applied, because adding a child may move the
    // unique_ptrs but not the Nodes.
    std::vector<std::pair<Node*, std::string>> targets;
    for (auto& [path, entry] : overrides.items()) {
        std::string inner;
        Node* target = path == "." ? nullptr : FindNode(&copy, path, &inner);
        if (path == ".") inner = "the copy's own keys set its root";
        if (!target) return Fail(error, fmt::format("object '{}': override '{}': {}", shown, path, inner));
        if (!CheckKeys(entry, kObjectKeys, &inner))
            return Fail(error, fmt::format("object '{}': override '{}': {}", shown, path, inner));
        targets.emplace_back(target, path);
    }
    for (auto& [target, path] : targets) {
        size_t slash = path.rfind('/');
        // The path of the target's parent, for messages: with shown 'Car', the path 'Body/Wheel'
        // gives 'Car/Body' and 'Body' gives 'Car'.
        std::string parent = slash == std::string::npos ? shown : shown + "/" + path.substr(0, slash);
        if (!ApplySettings(overrides[path], *target, scope, true, parent, error)) return false;
    }
    return true;
}

// scope is the object the node's own references count from: the prefab's root, or the scene top.
bool ParseObject(const OrderedJson& object, Node& node, const Node& scope, const std::string& parentPath,
                 std::string* error) {
    std::string shown = JoinPath(parentPath, node.name);
    if (!object.is_object())
        return Fail(error,
                    fmt::format("object '{}': expected a JSON object, got {}", shown, object.type_name()));
    if (const OrderedJson* name = Member(object, "name"); name && name->is_string()) {
        shown = JoinPath(parentPath, name->get<std::string>());
    } else if (const OrderedJson* copied = Member(object, "prefab"); copied && copied->is_string()) {
        // An unnamed copy takes the name of the copied prefab's root, most often its file name.
        std::string_view path = copied->get_ref<const std::string&>();
        // For 'props/Crate' rfind gives 5 and the name is 'Crate'; without a slash it gives npos,
        // and npos + 1 wraps to 0, so the whole path is used.
        shown = JoinPath(parentPath, std::string(path.substr(path.rfind('/') + 1)));
    }
    std::string inner;
    const OrderedJson* prefabPath = Member(object, "prefab");
    if (!prefabPath) {
        if (!CheckKeys(object, kObjectKeys, &inner))
            return Fail(error, fmt::format("object '{}': {}", shown, inner));
        return ApplySettings(object, node, scope, false, parentPath, error);
    }
    if (!CheckKeys(object, kObjectKeys, &inner, kCopyKeys))
        return Fail(error, fmt::format("object '{}': {}", shown, inner));
    if (!prefabPath->is_string())
        return Fail(error, fmt::format("object '{}': 'prefab' must be a resource path", shown));
    auto copied = PrefabLoader::Get(prefabPath->get_ref<const std::string&>(), &inner);
    if (!copied)
        return Fail(error, fmt::format("object '{}' copies prefab '{}': {}", shown,
                                       prefabPath->get<std::string>(), inner));
    // The node is its own scope for what comes from the template, while the overrides and the
    // entry's own keys below use the outer scope, the root of the document being loaded.
    CopyTemplate(copied->root(), node, node);
    // Runs before the entry's own settings, so override paths see the copied tree alone and cannot
    // name children this entry adds.
    if (const OrderedJson* overrides = Member(object, "overrides")) {
        if (!ApplyOverrides(*overrides, node, scope, shown, error)) return false;
    }
    return ApplySettings(object, node, scope, true, parentPath, error);
}

// Parent first, then each child's subtree, the order PrefabBuilder creates objects in. A scene top
// takes 0 and an empty path, so its first root object gets 1 and a path that is just its name.
void Number(Node& node, const std::string& parentPath, size_t& next) {
    node.index = next++;
    node.path = node.sceneTop ? std::string() : JoinPath(parentPath, node.name);
    for (auto& child : node.children) Number(*child, node.path, next);
}

// Turns paths into tree positions, and shifts the positions of copied prefabs to where the copy sits.
class ContentLoadContext : public FieldLoadContext {
  public:
    explicit ContentLoadContext(const FieldSet& set) : set_(set) {}

    bool Reference(OrderedJson& value, const ReferenceTarget& target, std::string* error) override {
        const Node& scope = *set_.scope;
        if (set_.positions) {
            auto node = JsonGet<size_t>(value, "$node");
            if (!node) return Fail(error, "malformed reference " + value.dump());
            value["$node"] = scope.index + *node;
            return true;
        }
        if (!value.is_string())
            return Fail(error, "expected a path or null, got " + std::string(value.type_name()));
        const std::string& path = value.get_ref<const std::string&>();
        const Node* node = Find(scope, path, error);
        if (!node) return false;
        // Only a component reference needs a place on the object; other kinds are stored as the
        // object alone.
        if (target.kind != ReferenceTarget::Kind::Component) {
            value = {{"$node", node->index}};
            return true;
        }
        for (size_t j = 0; j < node->components.size(); ++j) {
            // The first component the target accepts wins: when that is the second one on object
            // 3, the value becomes $node 3 with $component 1.
            if (target.accepts(*node->components[j].type)) {
                value = {{"$node", node->index}, {"$component", j}};
                return true;
            }
        }
        return Fail(error, fmt::format("'{}' has no {} component", path, target.typeName));
    }

  private:
    static const Node* Find(const Node& scope, std::string_view path, std::string* error) {
        // The scene's top has a position but no live object behind it, so '.' is refused here,
        // while loading, instead of failing when the scene is built.
        if (path == "." && scope.sceneTop) {
            Fail(error, "'.' names no object in a scene; start the path at a root object");
            return nullptr;
        }
        return FindNode(&scope, path, error);
    }

    const FieldSet& set_;
};

bool CheckFields(Node& node, std::string* error) {
    for (RawComponent& c : node.components) {
        for (FieldSet& set : c.sets) {
            // Each set gets its own context, since the sets of one component may count from
            // different objects. References are rewritten in place in set.fields, so this must run
            // once per tree and after Number.
            ContentLoadContext ctx(set);
            std::string inner;
            if (!c.type->Load(set.fields, ctx, &inner))
                return Fail(error,
                            fmt::format("object '{}' component {}: {}", node.path, c.type->name(), inner));
        }
    }
    for (auto& child : node.children) {
        if (!CheckFields(*child, error)) return false;
    }
    return true;
}

// Later field sets (the overrides) win key by key.
PrefabObject Finish(Node& node) {
    PrefabObject def;
    // Moves the settings and, below, the field values out of the node, so the Node tree is spent
    // afterwards.
    static_cast<PrefabObjectHeader&>(def) = std::move(static_cast<PrefabObjectHeader&>(node));
    for (RawComponent& c : node.components) {
        PrefabComponent out{c.type, c.enabled, OrderedJson::object()};
        for (FieldSet& set : c.sets) {
            // A value is replaced whole, not merged inside: copied fields a = 1, b = 2 with an
            // override a = 5 become a = 5, b = 2.
            for (auto& [key, value] : set.fields.items()) out.fields[key] = std::move(value);
        }
        def.components.push_back(std::move(out));
    }
    for (auto& child : node.children) def.children.push_back(Finish(*child));
    return def;
}

std::shared_ptr<Prefab> Complete(Node& top, Prefab::Kind kind, const std::string& source,
                                 std::string* error) {
    size_t next = 0;
    Number(top, "", next);
    std::string inner;
    if (!CheckFields(top, &inner)) {
        Fail(error, fmt::format("{}: {}", source, inner));
        return nullptr;
    }
    // The scope pointers stay behind with the Nodes, so the finished prefab depends on nothing
    // that lives in the parsing function.
    return std::make_shared<Prefab>(kind, source, Finish(top));
}

std::optional<OrderedJson> ReadDocument(const std::filesystem::path& file, std::string* error) {
    std::string problem;
    auto text = Resources::ReadFile(file, &problem);
    if (!text) {
        Fail(error, fmt::format("{}: cannot be read: {}", file.string(), problem));
        return std::nullopt;
    }
    auto document = ParseJson(*text, &problem);
    if (!document) Fail(error, fmt::format("{}: malformed JSON: {}", file.string(), problem));
    return document;
}

std::shared_ptr<Prefab> ParseObjectDocument(const OrderedJson& document, const std::string& source,
                                            const std::string& rootName, std::string* error) {
    try {
        Node root;
        // The name used when the document gives none; a root that copies a prefab takes the copied
        // root's name instead.
        root.name = rootName.empty() ? "GameObject" : rootName;
        std::string inner;
        // The root serves as its own scope, so paths in an object document count from its root
        // object.
        if (!ParseObject(document, root, root, "", &inner)) {
            Fail(error, fmt::format("{}: {}", source, inner));
            return nullptr;
        }
        return Complete(root, Prefab::Kind::Object, source, error);
    } catch (const std::exception& e) {
        Fail(error, fmt::format("{}: {}", source, e.what()));
        return nullptr;
    }
}

}  // namespace

std::shared_ptr<const Prefab> PrefabLoader::Parse(const OrderedJson& document, const std::string& source,
                                                  const std::string& rootName, std::string* error) {
    return ParseObjectDocument(document, source, rootName, error);
}

std::shared_ptr<const Prefab> PrefabLoader::ParseScene(const OrderedJson& document, const std::string& source,
                                                       std::string* error) {
    try {
        std::string inner;
        if (!document.is_object()) {
            Fail(error, fmt::format("{}: a scene must be a JSON object {{\"objects\": [...]}}", source));
            return nullptr;
        }
        if (!CheckKeys(document, {"objects"}, &inner)) {
            Fail(error, fmt::format("{}: {}", source, inner));
            return nullptr;
        }
        Node top;
        top.sceneTop = true;
        // A Node starts with the default name 'GameObject'; it is cleared because the top is no
        // object.
        top.name.clear();
        // Without the 'objects' key the result is a valid scene with no objects.
        if (const OrderedJson* objects = Member(document, "objects")) {
            if (!objects->is_array()) {
                Fail(error, fmt::format("{}: 'objects' must be an array", source));
                return nullptr;
            }
            for (const OrderedJson& entry : *objects) {
                auto child = std::make_unique<Node>();
                // The top is the scope for each root object, so a reference can cross from one
                // root to another by a path starting at the other root's name.
                if (!ParseObject(entry, *child, top, "", &inner)) {
                    Fail(error, fmt::format("{}: {}", source, inner));
                    return nullptr;
                }
                top.children.push_back(std::move(child));
            }
        }
        return Complete(top, Prefab::Kind::Scene, source, error);
    } catch (const std::exception& e) {
        Fail(error, fmt::format("{}: {}", source, e.what()));
        return nullptr;
    }
}

// Takes a file path directly, whereas Get and LoadFile work with resource paths; the file doubles
// as the source in messages.
std::shared_ptr<const Prefab> PrefabLoader::LoadScene(const std::string& file, std::string* error) {
    auto document = ReadDocument(file, error);
    if (!document) return nullptr;
    return ParseScene(*document, file, error);
}

std::shared_ptr<const Prefab> PrefabLoader::Get(std::string_view path, std::string* error) {
    return Resources::Load<Prefab>(path, error);
}

std::shared_ptr<Prefab> PrefabLoader::LoadFile(std::string_view path, std::string* error) {
    auto file = Resources::Resolve(path, {".json"});
    if (!file) {
        Fail(error, fmt::format("prefab '{}' not found: no {}.json below {}", path, path,
                                Resources::ResourcesRoot().string()));
        return nullptr;
    }
    auto document = ReadDocument(*file, error);
    if (!document) return nullptr;
    // The file name without its extension becomes the root's starting name: Crate.json gives
    // 'Crate'.
    return ParseObjectDocument(*document, file->string(), file->stem().string(), error);
}

}  // namespace host
