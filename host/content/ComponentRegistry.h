// Components by type name: content creates them through this registry and sets their fields
// from JSON; copies write the fields back and read them into the new component. Relies on the
// field kinds of FieldCodec.h.
//
// Registration is explicit (a function each layer calls at start-up and tests call in set-up),
// so that no static initialiser order or dropped object file can lose a type:
//
//   ComponentRegistry::Register<Car>("Car").Field("speed", &Car::speed).Field("wheel", &Car::wheel);
//   ComponentRegistry::Register<Body>().Property("mass", &Body::mass, &Body::SetMass);
//
// Registering a type again replaces its field list, so registration functions may run twice.
#pragma once

#include <functional>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <typeinfo>
#include <vector>

#include "host/content/FieldCodec.h"
#include "host/core/Component.h"
#include "host/core/TypeName.h"

namespace host {

class ComponentType {
  public:
    const std::string& name() const { return name_; }
    const std::type_info& type() const { return *type_; }
    std::unique_ptr<Component> Create() const { return create_(); }
    std::vector<std::string> FieldNames() const;
    bool HasField(std::string_view field) const;

    // Checks the fields of a content entry (a JSON object) and rewrites references in the
    // loader's form. An unknown field name or a value of the wrong kind fails with *error set.
    bool Load(OrderedJson& fields, FieldLoadContext& ctx, std::string* error) const;
    // Sets the fields present, in registration order. On failure the fields before the bad
    // one keep their new values.
    bool Read(Component& component, const OrderedJson& fields, FieldReadContext& ctx,
              std::string* error) const;
    // Every registered field, in registration order.
    OrderedJson Write(const Component& component, FieldWriteContext& ctx) const;

  private:
    friend class ComponentRegistry;
    template <class T>
    friend class ComponentTypeBuilder;
    friend bool ComponentTypeAccepts(const ComponentType&, const std::type_info&, bool (*)(const Component&));

    struct FieldEntry {
        std::string name;
        std::function<bool(OrderedJson&, FieldLoadContext&, std::string*)> load;
        std::function<bool(Component&, const OrderedJson&, FieldReadContext&, std::string*)> read;
        std::function<OrderedJson(const Component&, FieldWriteContext&)> write;
    };
    void AddField(FieldEntry entry);
    const FieldEntry* FindField(std::string_view field) const;

    std::string name_;
    const std::type_info* type_ = nullptr;
    std::function<std::unique_ptr<Component>()> create_;
    // Answers of ComponentTypeAccepts by target class.
    mutable std::vector<std::pair<const std::type_info*, bool>> accepts_;
    std::vector<FieldEntry> fields_;
};

template <class T>
class ComponentTypeBuilder {
  public:
    explicit ComponentTypeBuilder(ComponentType& type) : type_(&type) {}

    // A data member of T (or of one of its bases).
    template <class M, class C>
    requires std::is_base_of_v<C, T> &&
        (!std::is_function_v<M>)ComponentTypeBuilder& Field(std::string name, M C::*member) {
        static_assert(FieldKind<M>, "this field kind cannot be loaded from content (see FieldCodec.h)");
        type_->AddField(
            {std::move(name),
             [](OrderedJson& value, FieldLoadContext& ctx, std::string* error) {
                 return FieldCodec<M>::Load(value, ctx, error);
             },
             [member](Component& c, const OrderedJson& value, FieldReadContext& ctx, std::string* error) {
                 return FieldCodec<M>::Read(value, static_cast<T&>(c).*member, ctx, error);
             },
             [member](const Component& c, FieldWriteContext& ctx) {
                 return FieldCodec<M>::Write(static_cast<const T&>(c).*member, ctx);
             }});
        return *this;
    }

    // A value behind a getter and a setter, for components that keep an invariant.
    template <class G, class C1, class S, class C2>
    requires std::is_base_of_v<C1, T> && std::is_base_of_v<C2, T> ComponentTypeBuilder& Property(
        std::string name, G (C1::*getter)() const, void (C2::*setter)(S)) {
        using V = std::remove_cvref_t<G>;
        static_assert(FieldKind<V>, "this field kind cannot be loaded from content (see FieldCodec.h)");
        type_->AddField(
            {std::move(name),
             [](OrderedJson& value, FieldLoadContext& ctx, std::string* error) {
                 return FieldCodec<V>::Load(value, ctx, error);
             },
             [setter](Component& c, const OrderedJson& value, FieldReadContext& ctx, std::string* error) {
                 V parsed{};
                 if (!FieldCodec<V>::Read(value, parsed, ctx, error)) return false;
                 (static_cast<T&>(c).*setter)(std::move(parsed));
                 return true;
             },
             [getter](const Component& c, FieldWriteContext& ctx) {
                 return FieldCodec<V>::Write((static_cast<const T&>(c).*getter)(), ctx);
             }});
        return *this;
    }

    const ComponentType& type() const { return *type_; }

  private:
    ComponentType* type_;
};

class ComponentRegistry {
  public:
    template <class T>
    static ComponentTypeBuilder<T> Register(std::string name) {
        static_assert(std::is_base_of_v<Component, T>, "only components can be registered");
        static_assert(!std::is_base_of_v<Transform, T>, "the transform is built into every object");
        static_assert(std::is_default_constructible_v<T>, "content creates components without arguments");
        ComponentType& type = Add(std::move(name), typeid(T),
                                  []() -> std::unique_ptr<Component> { return MakeComponent<T>(); });
        return ComponentTypeBuilder<T>(type);
    }
    // Under the plain class name.
    template <class T>
    static ComponentTypeBuilder<T> Register() {
        return Register<T>(TypeName<T>());
    }

    static const ComponentType* Find(std::string_view name);
    static const ComponentType* Find(const std::type_info& type);
    // The registered type of a live component (its exact class), or nullptr.
    static const ComponentType* Of(const Component& component) { return Find(typeid(component)); }
    static std::vector<std::string> Names();

    // Fields with references written as paths below root ("." for root itself, "Body/Wheel");
    // a reference outside root's tree is written as null.
    static OrderedJson WriteFields(const Component& component, const GameObject& root);
    // The reverse: paths are looked up below root, first match by name at each step.
    static bool ReadFields(Component& component, const OrderedJson& fields, const GameObject& root,
                           std::string* error = nullptr);

  private:
    static ComponentType& Add(std::string name, const std::type_info& type,
                              std::function<std::unique_ptr<Component>()> create);
};

// Looks a path up below root: "." is root itself, otherwise names joined by "/", the first
// child with the name at each step. nullptr (and *error) when nothing is there.
GameObject* FindContentPath(GameObject& root, std::string_view path, std::string* error = nullptr);

}  // namespace host
