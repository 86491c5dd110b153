// The kinds of component fields content can set, and how each reads from and writes to JSON:
// bool, integers, float, double, std::string, Vector2/3/4, Quaternion (Euler degrees [x, y, z]),
// Color ([r, g, b(, a)] or "#RRGGBB(AA)"), LayerMask (a number or a list of layer names), raw
// JSON, named enums ("MiddleCenter"), records (a JSON object of their own fields), asset
// references (a resource path, see Asset.h), std::vector of any of these, and references
// (Ref<GameObject>, Ref<Transform>, Ref<T> for a component type T). References go through the
// three contexts below, so that files (paths), prefab copies (tree positions) and copies of
// live objects each resolve them their own way.
//
// Named enums: specialise EnumNames next to the enum, in its header, so that every user sees
// the same names (an enum without names reads and writes its number):
//   template <> struct host::EnumNames<Gear> {
//       static constexpr EnumName<Gear> names[] = {{"Park", Gear::Park}, {"Drive", Gear::Drive}};
//   };
// Records: specialise RecordFields next to the struct; absent keys keep the value they had:
//   template <> struct host::RecordFields<Waypoint> {
//       static void Describe(RecordBuilder<Waypoint>& r) {
//           r.Field("position", &Waypoint::position).Field("wait", &Waypoint::wait);
//       }
//   };
//
// Sections: contexts, type checks, plain values, named enums, records, lists, asset references,
// object references.
#pragma once

#include <cstdint>
#include <functional>
#include <iterator>
#include <memory>
#include <string>
#include <string_view>
#include <type_traits>
#include <typeinfo>
#include <utility>
#include <vector>

#include <fmt/format.h>

#include "host/content/Asset.h"
#include "host/content/ContentErrors.h"
#include "host/content/ProjectSettings.h"
#include "host/content/Resources.h"
#include "host/core/GameObject.h"
#include "host/core/Math.h"
#include "host/core/Ref.h"
#include "host/core/TypeName.h"
#include "host/platform/Json.h"

namespace host {

class ComponentType;

// What a reference field may name.
struct ReferenceTarget {
    enum class Kind { Object, Transform, Component };
    Kind kind = Kind::Object;
    std::string typeName;
    // Component kind: whether a component of that registered type can fill the field.
    bool (*accepts)(const ComponentType&) = nullptr;
};

// Loading content: checks a reference value (never null) and rewrites it in the loader's own form.
class FieldLoadContext {
  public:
    virtual ~FieldLoadContext() = default;
    virtual bool Reference(OrderedJson& value, const ReferenceTarget& target, std::string* error) = 0;
};

// Setting fields: the object (a GameObject or a component) a reference value names.
class FieldReadContext {
  public:
    virtual ~FieldReadContext() = default;
    virtual Object* Resolve(const OrderedJson& value, std::string* error) = 0;
    // An asset reference that is not a resource path (copies of live objects keep the asset
    // itself). nullptr and *error when the value names none.
    virtual std::shared_ptr<const Asset> ResolveAsset(const OrderedJson& value, std::string* error);
};

// Writing fields back: how a referenced object is written.
class FieldWriteContext {
  public:
    virtual ~FieldWriteContext() = default;
    virtual OrderedJson Reference(const Object& target) = 0;
    // By default its resource path; null for an asset made in code, which a file cannot name.
    virtual OrderedJson AssetReference(const std::shared_ptr<const Asset>& asset);
};

// Whether components of a registered type are a T (of that class or derived from it). The
// answer comes from one throwaway instance of the registered class, made once per pair and
// remembered; type_info alone cannot tell a base class.
bool ComponentTypeAccepts(const ComponentType& type, const std::type_info& target,
                          bool (*test)(const Component&));

template <class T>
bool ComponentTypeIsA(const ComponentType& type) {
    if constexpr (std::is_base_of_v<T, Component>) {
        return true;
    } else {
        return ComponentTypeAccepts(type, typeid(T),
                                    [](const Component& c) { return dynamic_cast<const T*>(&c) != nullptr; });
    }
}

// Unsupported kinds have no codec; registration stops at compile time with a clear message.
template <class T, class Enable = void>
struct FieldCodec {
    static constexpr bool supported = false;
};

namespace fields {

using content::Fail;
using content::Got;

// Plain values need no context: loading is reading into a scratch value.
template <class T, class Self>
struct ValueCodec {
    static constexpr bool supported = true;
    static bool Load(OrderedJson& value, FieldLoadContext&, std::string* error) {
        T scratch{};
        return Self::Parse(value, scratch, error);
    }
    static bool Read(const OrderedJson& value, T& out, FieldReadContext&, std::string* error) {
        T parsed{};
        if (!Self::Parse(value, parsed, error)) return false;
        out = std::move(parsed);
        return true;
    }
    static OrderedJson Write(const T& value, FieldWriteContext&) { return Self::Dump(value); }
};

bool ParseFloats(const OrderedJson& value, float* out, size_t minCount, size_t maxCount, std::string* error);
bool ParseColor(const OrderedJson& value, Color& out, std::string* error);
bool ParseLayerMask(const OrderedJson& value, LayerMask& out, std::string* error);

template <class T>
bool ParseInteger(const OrderedJson& value, T& out, std::string* error) {
    if (value.is_number_unsigned()) {
        auto v = value.get<uint64_t>();
        if (std::in_range<T>(v)) {
            out = static_cast<T>(v);
            return true;
        }
        return Fail(error, fmt::format("{} does not fit the field", v));
    }
    if (value.is_number_integer()) {
        auto v = value.get<int64_t>();
        if (std::in_range<T>(v)) {
            out = static_cast<T>(v);
            return true;
        }
        return Fail(error, fmt::format("{} does not fit the field", v));
    }
    return Fail(error, "expected an integer, " + Got(value));
}

}  // namespace fields

template <>
struct FieldCodec<bool> : fields::ValueCodec<bool, FieldCodec<bool>> {
    static bool Parse(const OrderedJson& value, bool& out, std::string* error) {
        if (!value.is_boolean()) return fields::Fail(error, "expected true or false, " + fields::Got(value));
        out = value.get<bool>();
        return true;
    }
    static OrderedJson Dump(bool value) { return value; }
};

template <class T>
struct FieldCodec<T, std::enable_if_t<std::is_integral_v<T> && !std::is_same_v<T, bool>>>
    : fields::ValueCodec<T, FieldCodec<T>> {
    static bool Parse(const OrderedJson& value, T& out, std::string* error) {
        return fields::ParseInteger(value, out, error);
    }
    static OrderedJson Dump(T value) { return value; }
};

// --- named enums ---

template <class E>
struct EnumName {
    std::string_view name;
    E value;
};

template <class E>
struct EnumNames {};

template <class E>
concept NamedEnum = std::is_enum_v<E> && requires {
    std::size(EnumNames<E>::names);
};

namespace fields {
// A short list for messages: the first few names and how many there are in all.
std::string ListNames(const std::vector<std::string_view>& names);

template <class E>
std::string EnumNameList() {
    std::vector<std::string_view> names;
    for (auto& entry : EnumNames<E>::names) names.push_back(entry.name);
    return ListNames(names);
}
}  // namespace fields

// An enum without names: its number.
template <class T>
struct FieldCodec<T, std::enable_if_t<std::is_enum_v<T> && !NamedEnum<T>>>
    : fields::ValueCodec<T, FieldCodec<T>> {
    using Underlying = std::underlying_type_t<T>;
    static bool Parse(const OrderedJson& value, T& out, std::string* error) {
        Underlying raw{};
        if (!fields::ParseInteger(value, raw, error)) return false;
        out = static_cast<T>(raw);
        return true;
    }
    static OrderedJson Dump(T value) { return static_cast<Underlying>(value); }
};

// A named enum: one of its names, never a number.
template <class T>
struct FieldCodec<T, std::enable_if_t<NamedEnum<T>>> : fields::ValueCodec<T, FieldCodec<T>> {
    static bool Parse(const OrderedJson& value, T& out, std::string* error) {
        if (!value.is_string())
            return fields::Fail(error, fmt::format("expected the name of a {} ({}), {}", TypeName<T>(),
                                                   fields::EnumNameList<T>(), fields::Got(value)));
        const std::string& text = value.get_ref<const std::string&>();
        for (auto& entry : EnumNames<T>::names) {
            if (entry.name == text) {
                out = entry.value;
                return true;
            }
        }
        return fields::Fail(
            error, fmt::format("\"{}\" is not a {} ({})", text, TypeName<T>(), fields::EnumNameList<T>()));
    }
    // A value without a name (made in code) is written as its number, which reads back as an error.
    static OrderedJson Dump(T value) {
        for (auto& entry : EnumNames<T>::names) {
            if (entry.value == value) return std::string(entry.name);
        }
        return static_cast<std::underlying_type_t<T>>(value);
    }
};

template <class T>
struct FieldCodec<T, std::enable_if_t<std::is_floating_point_v<T>>> : fields::ValueCodec<T, FieldCodec<T>> {
    static bool Parse(const OrderedJson& value, T& out, std::string* error) {
        if (!value.is_number()) return fields::Fail(error, "expected a number, " + fields::Got(value));
        out = static_cast<T>(value.get<double>());
        return true;
    }
    static OrderedJson Dump(T value) {
        if constexpr (std::is_same_v<T, float>) {
            return JsonFromFloat(value);
        } else {
            return static_cast<double>(value);
        }
    }
};

template <>
struct FieldCodec<std::string> : fields::ValueCodec<std::string, FieldCodec<std::string>> {
    static bool Parse(const OrderedJson& value, std::string& out, std::string* error) {
        if (!value.is_string()) return fields::Fail(error, "expected a string, " + fields::Got(value));
        out = value.get<std::string>();
        return true;
    }
    static OrderedJson Dump(const std::string& value) { return value; }
};

template <glm::length_t N>
struct FieldCodec<glm::vec<N, float, glm::defaultp>>
    : fields::ValueCodec<glm::vec<N, float, glm::defaultp>, FieldCodec<glm::vec<N, float, glm::defaultp>>> {
    using Vec = glm::vec<N, float, glm::defaultp>;
    static bool Parse(const OrderedJson& value, Vec& out, std::string* error) {
        float v[4] = {0, 0, 0, 0};
        if (!fields::ParseFloats(value, v, N, N, error)) return false;
        for (glm::length_t i = 0; i < N; ++i) out[i] = v[i];
        return true;
    }
    static OrderedJson Dump(const Vec& value) {
        OrderedJson out = OrderedJson::array();
        for (glm::length_t i = 0; i < N; ++i) out.push_back(JsonFromFloat(value[i]));
        return out;
    }
};

template <>
struct FieldCodec<Quaternion> : fields::ValueCodec<Quaternion, FieldCodec<Quaternion>> {
    static bool Parse(const OrderedJson& value, Quaternion& out, std::string* error) {
        float v[3] = {0, 0, 0};
        if (!fields::ParseFloats(value, v, 3, 3, error)) return false;
        out = math::Euler(v[0], v[1], v[2]);
        return true;
    }
    static OrderedJson Dump(const Quaternion& value) {
        Vector3 e = math::ToEuler(value);
        return OrderedJson::array({JsonFromFloat(e.x), JsonFromFloat(e.y), JsonFromFloat(e.z)});
    }
};

template <>
struct FieldCodec<Color> : fields::ValueCodec<Color, FieldCodec<Color>> {
    static bool Parse(const OrderedJson& value, Color& out, std::string* error) {
        return fields::ParseColor(value, out, error);
    }
    static OrderedJson Dump(const Color& c) {
        return OrderedJson::array(
            {JsonFromFloat(c.r), JsonFromFloat(c.g), JsonFromFloat(c.b), JsonFromFloat(c.a)});
    }
};

template <>
struct FieldCodec<LayerMask> : fields::ValueCodec<LayerMask, FieldCodec<LayerMask>> {
    static bool Parse(const OrderedJson& value, LayerMask& out, std::string* error) {
        return fields::ParseLayerMask(value, out, error);
    }
    static OrderedJson Dump(const LayerMask& mask) { return mask.value; }
};

// Free-form data a component interprets itself.
template <>
struct FieldCodec<OrderedJson> : fields::ValueCodec<OrderedJson, FieldCodec<OrderedJson>> {
    static bool Parse(const OrderedJson& value, OrderedJson& out, std::string*) {
        out = value;
        return true;
    }
    static OrderedJson Dump(const OrderedJson& value) { return value; }
};

// --- records ---

template <class R>
struct RecordFields {};

template <class R>
struct RecordField {
    std::string name;
    std::function<bool(OrderedJson&, FieldLoadContext&, std::string*)> load;
    std::function<bool(const OrderedJson&, R&, FieldReadContext&, std::string*)> read;
    std::function<OrderedJson(const R&, FieldWriteContext&)> write;
};

template <class R>
class RecordBuilder {
  public:
    template <class M>
    RecordBuilder& Field(std::string name, M R::*member) {
        static_assert(FieldCodec<M>::supported,
                      "this field kind cannot be loaded from content (see FieldCodec.h)");
        fields_.push_back(
            {std::move(name),
             [](OrderedJson& value, FieldLoadContext& ctx, std::string* error) {
                 return FieldCodec<M>::Load(value, ctx, error);
             },
             [member](const OrderedJson& value, R& record, FieldReadContext& ctx, std::string* error) {
                 return FieldCodec<M>::Read(value, record.*member, ctx, error);
             },
             [member](const R& record, FieldWriteContext& ctx) {
                 return FieldCodec<M>::Write(record.*member, ctx);
             }});
        return *this;
    }
    std::vector<RecordField<R>> Take() { return std::move(fields_); }

  private:
    std::vector<RecordField<R>> fields_;
};

template <class R>
concept Record = std::is_class_v<R> && std::is_default_constructible_v<R> &&
    requires(RecordBuilder<R>& builder) {
    RecordFields<R>::Describe(builder);
};

template <class R>
struct FieldCodec<R, std::enable_if_t<Record<R>>> {
    static constexpr bool supported = true;

    static const std::vector<RecordField<R>>& Fields() {
        static const std::vector<RecordField<R>> fields = [] {
            RecordBuilder<R> builder;
            RecordFields<R>::Describe(builder);
            return builder.Take();
        }();
        return fields;
    }
    static const RecordField<R>* Find(std::string_view name) {
        for (auto& f : Fields()) {
            if (f.name == name) return &f;
        }
        return nullptr;
    }
    static bool CheckNames(const OrderedJson& value, std::string* error) {
        if (!value.is_object())
            return fields::Fail(error, fmt::format("expected a {} (a JSON object of its fields), {}",
                                                   TypeName<R>(), fields::Got(value)));
        for (auto& [key, v] : value.items()) {
            if (!Find(key))
                return fields::Fail(error, fmt::format("{} has no field '{}'", TypeName<R>(), key));
        }
        return true;
    }

    static bool Load(OrderedJson& value, FieldLoadContext& ctx, std::string* error) {
        if (!CheckNames(value, error)) return false;
        for (auto& [key, v] : value.items()) {
            std::string inner;
            if (!Find(key)->load(v, ctx, &inner))
                return fields::Fail(error, fmt::format("'{}': {}", key, inner));
        }
        return true;
    }
    // Fields the value leaves out keep what they had; nothing changes on failure.
    static bool Read(const OrderedJson& value, R& out, FieldReadContext& ctx, std::string* error) {
        if (!CheckNames(value, error)) return false;
        R parsed = out;
        for (auto& f : Fields()) {
            auto it = value.find(f.name);
            if (it == value.end()) continue;
            std::string inner;
            if (!f.read(*it, parsed, ctx, &inner))
                return fields::Fail(error, fmt::format("'{}': {}", f.name, inner));
        }
        out = std::move(parsed);
        return true;
    }
    static OrderedJson Write(const R& value, FieldWriteContext& ctx) {
        OrderedJson out = OrderedJson::object();
        for (auto& f : Fields()) out[f.name] = f.write(value, ctx);
        return out;
    }
};

// --- lists ---

template <class E>
struct FieldCodec<std::vector<E>, std::enable_if_t<FieldCodec<E>::supported>> {
    static constexpr bool supported = true;
    static bool Load(OrderedJson& value, FieldLoadContext& ctx, std::string* error) {
        if (!value.is_array()) return fields::Fail(error, "expected an array, " + fields::Got(value));
        for (size_t i = 0; i < value.size(); ++i) {
            std::string inner;
            if (!FieldCodec<E>::Load(value[i], ctx, &inner))
                return fields::Fail(error, fmt::format("element {}: {}", i, inner));
        }
        return true;
    }
    static bool Read(const OrderedJson& value, std::vector<E>& out, FieldReadContext& ctx,
                     std::string* error) {
        if (!value.is_array()) return fields::Fail(error, "expected an array, " + fields::Got(value));
        std::vector<E> parsed;
        parsed.reserve(value.size());
        for (size_t i = 0; i < value.size(); ++i) {
            E element{};
            std::string inner;
            if (!FieldCodec<E>::Read(value[i], element, ctx, &inner))
                return fields::Fail(error, fmt::format("element {}: {}", i, inner));
            parsed.push_back(std::move(element));
        }
        out = std::move(parsed);
        return true;
    }
    static OrderedJson Write(const std::vector<E>& values, FieldWriteContext& ctx) {
        OrderedJson out = OrderedJson::array();
        for (auto&& element : values)
            out.push_back(FieldCodec<E>::Write(static_cast<const E&>(element), ctx));
        return out;
    }
};

// --- asset references ---

// A resource path (or null), loaded and checked when the content loads; copies share the asset.
template <class T>
struct FieldCodec<AssetRef<T>> {
    static constexpr bool supported = true;

    static bool Load(OrderedJson& value, FieldLoadContext&, std::string* error) {
        if (value.is_null()) return true;
        if (!value.is_string())
            return fields::Fail(error, "expected a resource path or null, " + fields::Got(value));
        return Resources::Load<T>(value.get_ref<const std::string&>(), error) != nullptr;
    }

    static bool Read(const OrderedJson& value, AssetRef<T>& out, FieldReadContext& ctx, std::string* error) {
        if (value.is_null()) {
            out = nullptr;
            return true;
        }
        std::shared_ptr<const T> asset;
        if (value.is_string()) {
            asset = Resources::Load<T>(value.get_ref<const std::string&>(), error);
            if (!asset) return false;
        } else {
            std::shared_ptr<const Asset> named = ctx.ResolveAsset(value, error);
            if (!named) return false;
            asset = std::dynamic_pointer_cast<const T>(named);
            if (!asset)
                return fields::Fail(error, fmt::format("{} names no {}", value.dump(), TypeName<T>()));
        }
        out = std::move(asset);
        return true;
    }

    static OrderedJson Write(const AssetRef<T>& value, FieldWriteContext& ctx) {
        return value ? ctx.AssetReference(value.shared()) : OrderedJson(nullptr);
    }
};

// --- object references ---

template <class T>
struct FieldCodec<Ref<T>,
                  std::enable_if_t<std::is_same_v<T, GameObject> || std::is_base_of_v<Component, T>>> {
    static constexpr bool supported = true;

    static ReferenceTarget Target() {
        ReferenceTarget target;
        if constexpr (std::is_same_v<T, GameObject>) {
            target.kind = ReferenceTarget::Kind::Object;
            target.typeName = "GameObject";
        } else if constexpr (std::is_same_v<T, Transform>) {
            target.kind = ReferenceTarget::Kind::Transform;
            target.typeName = "Transform";
        } else {
            target.kind = ReferenceTarget::Kind::Component;
            target.typeName = TypeName<T>();
            target.accepts = &ComponentTypeIsA<T>;
        }
        return target;
    }

    static bool Load(OrderedJson& value, FieldLoadContext& ctx, std::string* error) {
        if (value.is_null()) return true;
        return ctx.Reference(value, Target(), error);
    }

    static bool Read(const OrderedJson& value, Ref<T>& out, FieldReadContext& ctx, std::string* error) {
        if (value.is_null()) {
            out = nullptr;
            return true;
        }
        Object* named = ctx.Resolve(value, error);
        if (!named) return false;
        T* found = nullptr;
        if constexpr (std::is_same_v<T, GameObject>) {
            found = dynamic_cast<GameObject*>(named);
            if (!found) {
                if (auto* component = dynamic_cast<Component*>(named)) found = component->gameObject();
            }
        } else {
            found = dynamic_cast<T*>(named);
            if (!found) {
                if (auto* object = dynamic_cast<GameObject*>(named)) found = object->GetComponent<T>();
            }
        }
        if (!found)
            return fields::Fail(error, fmt::format("{} names no {}", value.dump(), Target().typeName));
        out = found;
        return true;
    }

    static OrderedJson Write(const Ref<T>& value, FieldWriteContext& ctx) {
        T* target = value.Get();
        return target ? ctx.Reference(*target) : OrderedJson(nullptr);
    }
};

template <class T>
concept FieldKind = FieldCodec<T>::supported;

}  // namespace host
