/*
 * Keeps the process-wide table of component types and turns their fields to and from JSON. Add
 * files a ComponentType under its name and its C++ type; AddField then fills its field list, and
 * Load, Read and Write walk that list, calling the functions stored with each field. ReadFields
 * and WriteFields do this for a component in a live tree, with contexts that express object
 * references as slash-separated paths below a root. The parsers at the top serve field kinds such
 * as colours and layer masks. Failures travel up as one message, each level putting its field name
 * in front.
 */
#include "host/content/ComponentRegistry.h"

#include <algorithm>
#include <cmath>
#include <typeindex>
#include <unordered_map>

#include <fmt/format.h>

#include "host/content/ContentPath.h"
#include "host/core/HostLog.h"

namespace host {

// --- field kinds that need more than a line ---

namespace fields {

// Needs room for maxCount floats in out. Slots beyond the array's length are left alone, so a
// caller can preset defaults for optional trailing numbers. A bad element stops the loop with the
// earlier ones already written.
bool ParseFloats(const OrderedJson& value, float* out, size_t minCount, size_t maxCount, std::string* error) {
    auto expected = [&] {
        return minCount == maxCount ? fmt::format("an array of {} numbers", minCount)
                                    : fmt::format("an array of {} to {} numbers", minCount, maxCount);
    };
    if (!value.is_array() || value.size() < minCount || value.size() > maxCount) {
        std::string got = value.is_array() ? fmt::format("got {} elements", value.size()) : Got(value);
        return Fail(error, fmt::format("expected {}, {}", expected(), got));
    }
    for (size_t i = 0; i < value.size(); ++i) {
        if (!value[i].is_number())
            return Fail(error, fmt::format("expected {}, element {} is not", expected(), i));
        out[i] = static_cast<float>(value[i].get<double>());
    }
    return true;
}

namespace {
int HexDigit(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}
}  // namespace

// A six-digit string or a three-number array leaves alpha at its preset 1. For example "#FF8000"
// gives red 255/255 = 1, green (8*16+0)/255 = about 0.502, blue 0 and alpha 1. The output colour
// is assigned after the whole value has parsed, so a refused value leaves it as it was.
bool ParseColor(const OrderedJson& value, Color& out, std::string* error) {
    if (value.is_string()) {
        std::string_view text = value.get_ref<const std::string&>();
        if (!text.empty() && text.front() == '#') text.remove_prefix(1);
        float channels[4] = {1, 1, 1, 1};
        // Checking the length first also guarantees an even count, so reading text[i + 1] below
        // stays inside the string.
        bool ok = text.size() == 6 || text.size() == 8;
        for (size_t i = 0; ok && i < text.size(); i += 2) {
            int hi = HexDigit(text[i]), lo = HexDigit(text[i + 1]);
            ok = hi >= 0 && lo >= 0;
            channels[i / 2] = static_cast<float>(hi * 16 + lo) / 255.0f;
        }
        if (!ok)
            return Fail(error, fmt::format("\"{}\" is not a colour (#RRGGBB or #RRGGBBAA)",
                                           value.get<std::string>()));
        out = {channels[0], channels[1], channels[2], channels[3]};
        return true;
    }
    float v[4] = {1, 1, 1, 1};
    if (!ParseFloats(value, v, 3, 4, error)) {
        // A value that is no array gets a message naming both accepted forms; an array of the
        // wrong length or content keeps the one from ParseFloats.
        if (!value.is_array()) Fail(error, "expected a colour [r, g, b, a] or \"#RRGGBB\", " + Got(value));
        return false;
    }
    out = {v[0], v[1], v[2], v[3]};
    return true;
}

// Shows at most eight names; with ten, the list ends in ", ... 10 in all".
std::string ListNames(const std::vector<std::string_view>& names) {
    constexpr size_t kShown = 8;
    std::string list;
    for (size_t i = 0; i < names.size() && i < kShown; ++i) {
        if (i > 0) list += ", ";
        list += names[i];
    }
    if (names.size() > kShown) list += fmt::format(", ... {} in all", names.size());
    return list;
}

bool ParseLayerMask(const OrderedJson& value, LayerMask& out, std::string* error) {
    if (value.is_number_integer() || value.is_number_unsigned()) {
        int64_t v =
            value.is_number_unsigned() ? static_cast<int64_t>(value.get<uint64_t>()) : value.get<int64_t>();
        // A full mask is often written as -1 or as 4294967295.
        if (v < INT32_MIN || v > static_cast<int64_t>(UINT32_MAX))
            return Fail(error, fmt::format("{} is not a 32-bit layer mask", v));
        // Going through uint32_t gives both spellings of a full mask the same 32 bits: -1 and
        // 4294967295 each become 0xFFFFFFFF.
        out = LayerMask(static_cast<int>(static_cast<uint32_t>(v)));
        return true;
    }
    if (!value.is_array())
        return Fail(error, "expected a layer mask (a number or a list of layers), " + Got(value));
    // List entries may mix layer names and numbers from 0 to 31. [0, 3] gives 1 | 8 = 9, a
    // repeated layer changes nothing and an empty list gives mask 0.
    uint32_t mask = 0;
    for (auto& entry : value) {
        // Stays negative for entries of the wrong kind or out of range, so one test below refuses
        // these together with names that give a negative layer.
        int layer = -1;
        if (entry.is_string()) {
            layer = LayerMask::NameToLayer(entry.get<std::string>());
        } else if (entry.is_number_integer() && entry.get<int64_t>() >= 0 && entry.get<int64_t>() < 32) {
            layer = static_cast<int>(entry.get<int64_t>());
        }
        if (layer < 0) return Fail(error, fmt::format("{} names no layer", entry.dump()));
        mask |= 1u << layer;
    }
    out = LayerMask(static_cast<int>(mask));
    return true;
}

}  // namespace fields

std::shared_ptr<const Asset> FieldReadContext::ResolveAsset(const OrderedJson& value, std::string* error) {
    fields::Fail(error, "expected a resource path or null, got " + value.dump());
    return nullptr;
}

// Needs a non-null asset. One without a path has nothing to be found by later, so it is written as
// null.
OrderedJson FieldWriteContext::AssetReference(const std::shared_ptr<const Asset>& asset) {
    return asset->path().empty() ? OrderedJson(nullptr) : OrderedJson(asset->path());
}

// Answers whether components of this type pass the test for target. Unless the types are equal, it
// creates a throwaway component, runs the test on it and remembers the answer per target, so the
// probe is built once for each pair. The test must therefore depend on the component's class, not
// its state. A factory that yields null counts as a no, which is remembered too.
bool ComponentTypeAccepts(const ComponentType& type, const std::type_info& target,
                          bool (*test)(const Component&)) {
    if (*type.type_ == target) return true;
    for (auto& [known, answer] : type.accepts_) {
        if (*known == target) return answer;
    }
    std::unique_ptr<Component> probe = type.Create();
    bool answer = probe && test(*probe);
    type.accepts_.emplace_back(&target, answer);
    return answer;
}

// --- component types ---

std::vector<std::string> ComponentType::FieldNames() const {
    std::vector<std::string> names;
    for (auto& f : fields_) names.push_back(f.name);
    return names;
}

bool ComponentType::HasField(std::string_view field) const {
    return FindField(field) != nullptr;
}

const ComponentType::FieldEntry* ComponentType::FindField(std::string_view field) const {
    for (auto& f : fields_) {
        if (f.name == field) return &f;
    }
    return nullptr;
}

void ComponentType::AddField(FieldEntry entry) {
    // The content format keeps these two keys for itself.
    if (entry.name == "type" || entry.name == "enabled" || entry.name.empty()) {
        HostLog::Error(fmt::format("[content] {}: a field cannot be named '{}'; it was not registered", name_,
                                   entry.name));
        return;
    }
    // A name registered again replaces the old entry in its place, which keeps the field order
    // that Read and Write follow.
    for (auto& f : fields_) {
        if (f.name == entry.name) {
            f = std::move(entry);
            return;
        }
    }
    fields_.push_back(std::move(entry));
}

namespace {
// Runs before any field is touched, so an unknown key fails the whole object with nothing loaded
// or read.
bool CheckFieldNames(const ComponentType& type, const OrderedJson& fields, std::string* error) {
    if (!fields.is_object())
        return fields::Fail(error, fmt::format("fields of {} must be a JSON object, got {}", type.name(),
                                               fields.type_name()));
    for (auto& [key, value] : fields.items()) {
        if (!type.HasField(key)) return fields::Fail(error, fmt::format("no field '{}'", key));
    }
    return true;
}
}  // namespace

bool ComponentType::Load(OrderedJson& fields, FieldLoadContext& ctx, std::string* error) const {
    if (!CheckFieldNames(*this, fields, error)) return false;
    for (auto& [key, value] : fields.items()) {
        std::string inner;
        // FindField cannot return null here, since CheckFieldNames has already matched every key.
        if (!FindField(key)->load(value, ctx, &inner))
            return fields::Fail(error, fmt::format("field '{}': {}", key, inner));
    }
    return true;
}

// Applies fields in registration order, whatever their order in the JSON. Fields absent from it
// keep the component's current values. If one fails, those before it stay applied.
bool ComponentType::Read(Component& component, const OrderedJson& fields, FieldReadContext& ctx,
                         std::string* error) const {
    if (!CheckFieldNames(*this, fields, error)) return false;
    for (auto& f : fields_) {
        auto it = fields.find(f.name);
        if (it == fields.end()) continue;
        std::string inner;
        if (!f.read(component, *it, ctx, &inner))
            return fields::Fail(error, fmt::format("field '{}': {}", f.name, inner));
    }
    return true;
}

OrderedJson ComponentType::Write(const Component& component, FieldWriteContext& ctx) const {
    OrderedJson out = OrderedJson::object();
    for (auto& f : fields_) out[f.name] = f.write(component, ctx);
    return out;
}

// --- the registry ---

namespace {
struct Registry {
    std::vector<std::unique_ptr<ComponentType>> types;  // stable addresses: loaded prefabs point at them
    std::map<std::string, ComponentType*, std::less<>> byName;
    std::unordered_map<std::type_index, ComponentType*> byType;
};

// Built on first call, so registrations made during static initialisation of other source files
// find it ready.
Registry& TheRegistry() {
    static Registry registry;
    return registry;
}
}  // namespace

// Returns the entry with an empty field list, for the caller to fill. A known name reuses its
// entry, so pointers handed out by Find stay valid and see the new registration.
ComponentType& ComponentRegistry::Add(std::string name, const std::type_info& type,
                                      std::function<std::unique_ptr<Component>()> create) {
    Registry& r = TheRegistry();
    ComponentType* entry = nullptr;
    if (auto it = r.byName.find(name); it != r.byName.end()) {
        entry = it->second;
        if (*entry->type_ != type) {
            HostLog::Error(fmt::format("[content] component name '{}' named {} and now names {}", name,
                                       PlainTypeName(*entry->type_), PlainTypeName(type)));
            // Without this, looking up the former C++ type would still find the entry that now
            // describes another one.
            r.byType.erase(std::type_index(*entry->type_));
        }
    } else {
        if (auto old = r.byType.find(std::type_index(type)); old != r.byType.end())
            HostLog::Error(fmt::format("[content] {} is registered again, as '{}' instead of '{}'",
                                       PlainTypeName(type), name, old->second->name_));
        r.types.push_back(std::make_unique<ComponentType>());
        entry = r.types.back().get();
        entry->name_ = name;
        r.byName.emplace(std::move(name), entry);
    }
    entry->type_ = &type;
    entry->create_ = std::move(create);
    // Cached answers and fields belong to the previous C++ type or registration and must not carry
    // over.
    entry->accepts_.clear();
    entry->fields_.clear();
    r.byType[std::type_index(type)] = entry;
    return *entry;
}

const ComponentType* ComponentRegistry::Find(std::string_view name) {
    Registry& r = TheRegistry();
    auto it = r.byName.find(name);
    return it == r.byName.end() ? nullptr : it->second;
}

const ComponentType* ComponentRegistry::Find(const std::type_info& type) {
    Registry& r = TheRegistry();
    auto it = r.byType.find(std::type_index(type));
    return it == r.byType.end() ? nullptr : it->second;
}

std::vector<std::string> ComponentRegistry::Names() {
    std::vector<std::string> names;
    for (auto& [name, type] : TheRegistry().byName) names.push_back(name);
    return names;
}

// --- paths below a live root ---

GameObject* FindContentPath(GameObject& root, std::string_view path, std::string* error) {
    // Each step looks among direct children only, and the first of several with the same name
    // wins.
    return content::WalkContentPath(
        &root, path,
        [](GameObject* at, std::string_view name) -> GameObject* {
            Transform* t = at->transform();
            for (int i = 0; i < t->childCount(); ++i) {
                GameObject* child = t->GetChild(i)->gameObject();
                if (child->name() == name) return child;
            }
            return nullptr;
        },
        [](GameObject* at) { return at->name(); }, error);
}

namespace {

class PathWriteContext : public FieldWriteContext {
  public:
    explicit PathWriteContext(const GameObject& root) : root_(root) {}
    // A component is written as the path of its game object. The root itself becomes ".", and a
    // target outside the tree, or one that is neither a component nor a game object, becomes null.
    OrderedJson Reference(const Object& target) override {
        const GameObject* object = dynamic_cast<const GameObject*>(&target);
        if (!object) {
            if (auto* component = dynamic_cast<const Component*>(&target)) object = component->gameObject();
        }
        if (!object) return nullptr;
        if (object == &root_) return ".";
        std::vector<const std::string*> names;
        // Climbs from the target to the root, collecting names leaf first; the loop below joins
        // them in reverse. For Bolt under Wheel under the root the names are Bolt, Wheel and the
        // path is "Wheel/Bolt", without the root's own name.
        for (const GameObject* o = object; o != &root_; o = detail::Parent(o)) {
            if (!o) return nullptr;  // outside the tree
            names.push_back(&o->name());
        }
        std::string path;
        for (auto it = names.rbegin(); it != names.rend(); ++it) {
            if (!path.empty()) path += '/';
            path += **it;
        }
        return path;
    }

  private:
    const GameObject& root_;
};

class PathReadContext : public FieldReadContext {
  public:
    explicit PathReadContext(GameObject& root) : root_(root) {}
    Object* Resolve(const OrderedJson& value, std::string* error) override {
        if (!value.is_string()) {
            fields::Fail(error, "expected a path string or null, " + fields::Got(value));
            return nullptr;
        }
        return FindContentPath(root_, value.get_ref<const std::string&>(), error);
    }

  private:
    GameObject& root_;
};

}  // namespace

// An unregistered component gives an empty object here, whereas ReadFields reports it as an error.
OrderedJson ComponentRegistry::WriteFields(const Component& component, const GameObject& root) {
    const ComponentType* type = Of(component);
    if (!type) return OrderedJson::object();
    PathWriteContext ctx(root);
    return type->Write(component, ctx);
}

bool ComponentRegistry::ReadFields(Component& component, const OrderedJson& fields, const GameObject& root,
                                   std::string* error) {
    const ComponentType* type = Of(component);
    if (!type)
        return fields::Fail(error, fmt::format("{} is not a registered component", component.TypeName()));
    // The cast is needed because Resolve hands out mutable objects found below the root.
    PathReadContext ctx(const_cast<GameObject&>(root));
    return type->Read(component, fields, ctx, error);
}

}  // namespace host
