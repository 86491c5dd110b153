// Handlers of the event bus: an operation on a target object (or a free function),
// type-erased together with its exact parameter shape, so that the bus can keep every
// shape in one list, check a dispatch against it, and find a handler made afresh equal
// to the stored one.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <memory>
#include <stdexcept>
#include <string>
#include <type_traits>
#include <typeinfo>
#include <utility>

#include "host/core/Object.h"

namespace NembraEngine {

// Raised when a dispatch reaches a handler of another shape.
class InvalidCastException : public std::runtime_error {
  public:
    using std::runtime_error::runtime_error;
};

inline constexpr size_t kMaxEventArgs = 4;

namespace detail {

template <class T>
inline constexpr bool kIsCString =
    std::is_same_v<std::decay_t<T>, const char*> || std::is_same_v<std::decay_t<T>, char*>;

// A dispatched string literal travels as std::string, so that handlers taking text
// match "Text" as well as a std::string.
template <class T>
decltype(auto) AsEventArg(T&& value) {
    if constexpr (kIsCString<T> && std::is_array_v<std::remove_reference_t<T>>) {
        return std::string(value);
    } else if constexpr (kIsCString<T>) {
        return std::string(value ? value : "");
    } else {
        return std::forward<T>(value);
    }
}

// Handlers read the dispatch's values without taking them over: each parameter is a
// value or a const reference.
template <class A>
inline constexpr bool kIsHandlerParam =
    !std::is_reference_v<A> || (std::is_lvalue_reference_v<A> && std::is_const_v<std::remove_reference_t<A>>);

}  // namespace detail

// The parameter types of a handler or a dispatch, after decay.
class EventShape {
  public:
    EventShape() = default;

    template <class... A>
    static EventShape Of() {
        static_assert(sizeof...(A) <= kMaxEventArgs, "events carry at most 4 arguments");
        EventShape shape;
        shape.count_ = sizeof...(A);
        shape.types_ = {&typeid(std::decay_t<A>)...};
        return shape;
    }

    size_t Count() const { return count_; }
    const std::type_info& At(size_t i) const { return *types_[i]; }

    friend bool operator==(const EventShape& a, const EventShape& b) {
        if (a.count_ != b.count_) return false;
        for (size_t i = 0; i < a.count_; ++i) {
            if (*a.types_[i] != *b.types_[i]) return false;
        }
        return true;
    }

    // Readable type list, e.g. "(int, bool)".
    std::string ToString() const;

  private:
    std::array<const std::type_info*, kMaxEventArgs> types_{};
    size_t count_ = 0;
};

// The values of one dispatch, by address; they live for the whole dispatch.
struct EventArgs {
    EventShape shape;
    std::array<const void*, kMaxEventArgs> values{};

    template <class... A>
    static EventArgs Of(const A&... args) {
        return EventArgs{EventShape::Of<A...>(), {{static_cast<const void*>(std::addressof(args))...}}};
    }
};

class EventHandler {
  public:
    // The null handler: the bus refuses it with a log line.
    EventHandler() = default;

    // An operation of a target object, e.g. EventHandler::Bind(this, &UiPlayPanel::OnScore).
    template <class Obj, class C, class R, class... A>
    requires std::is_base_of_v<C, Obj>
    static EventHandler Bind(Obj* target, R (C::*fn)(A...)) {
        CheckParams<A...>();
        if (!target || !fn) return {};
        using Fn = R (C::*)(A...);
        EventHandler h = Make<Fn, A...>(fn, static_cast<C*>(target));
        h.invoke_ = &CallMember<C, Fn, A...>;
        h.WatchTarget(target);
        return h;
    }

    template <class Obj, class C, class R, class... A>
    requires std::is_base_of_v<C, Obj>
    static EventHandler Bind(Obj* target, R (C::*fn)(A...) const) {
        CheckParams<A...>();
        if (!target || !fn) return {};
        using Fn = R (C::*)(A...) const;
        EventHandler h = Make<Fn, A...>(fn, static_cast<const C*>(target));
        h.invoke_ = &CallMember<const C, Fn, A...>;
        h.WatchTarget(target);
        return h;
    }

    // A free or static function.
    template <class R, class... A>
    static EventHandler Function(R (*fn)(A...)) {
        CheckParams<A...>();
        if (!fn) return {};
        using Fn = R (*)(A...);
        EventHandler h = Make<Fn, A...>(fn, nullptr);
        h.invoke_ = &CallFunction<Fn, A...>;
        return h;
    }

    bool IsNull() const { return invoke_ == nullptr; }
    explicit operator bool() const { return !IsNull(); }
    const EventShape& Shape() const { return shape_; }

    // Same operation on the same target; all null handlers are equal.
    friend bool operator==(const EventHandler& a, const EventHandler& b) {
        if (a.IsNull() || b.IsNull()) return a.IsNull() == b.IsNull();
        return a.target_ == b.target_ && a.SameTargetLife(b) && *a.fnType_ == *b.fnType_ && a.fn_ == b.fn_;
    }

    // A scene object target that has been destroyed; its handler is skipped, never called.
    bool TargetGone() const { return watched_ && !alive_.Alive(); }

    // Calls the handler; InvalidCastException when args has another shape, std::logic_error
    // for the null handler.
    void Invoke(const EventArgs& args) const;

    template <class... A>
    void operator()(A&&... args) const {
        InvokeValues(detail::AsEventArg(std::forward<A>(args))...);
    }

  private:
    using Invoker = void (*)(const EventHandler&, const EventArgs&);
    // Room for a member-function pointer of any class (two words on our compilers).
    static constexpr size_t kFnBytes = 4 * sizeof(void*);

    template <class... A>
    static constexpr void CheckParams() {
        static_assert(sizeof...(A) <= kMaxEventArgs, "event handlers take at most 4 parameters");
        static_assert((detail::kIsHandlerParam<A> && ...),
                      "event handler parameters are values or const references");
        static_assert((!detail::kIsCString<A> && ...), "take text as std::string, not as a char pointer");
    }

    template <class Fn, class... A>
    static EventHandler Make(Fn fn, const void* target) {
        static_assert(sizeof(Fn) <= kFnBytes && std::is_trivially_copyable_v<Fn>);
        EventHandler h;
        h.target_ = target;
        std::memcpy(h.fn_.data(), &fn, sizeof(Fn));
        h.fnType_ = &typeid(Fn);
        h.shape_ = EventShape::Of<A...>();
        return h;
    }

    template <class Fn>
    Fn Stored() const {
        Fn fn;
        std::memcpy(&fn, fn_.data(), sizeof(Fn));
        return fn;
    }

    template <class A>
    static const std::decay_t<A>& Arg(const EventArgs& args, size_t i) {
        return *static_cast<const std::decay_t<A>*>(args.values[i]);
    }

    template <class C, class Fn, class... A>
    static void CallMember(const EventHandler& h, const EventArgs& args) {
        C* obj = static_cast<C*>(const_cast<void*>(h.target_));
        Fn fn = h.Stored<Fn>();
        [&]<size_t... I>(std::index_sequence<I...>) {
            (obj->*fn)(Arg<A>(args, I)...);
        }
        (std::index_sequence_for<A...>{});
    }

    template <class Fn, class... A>
    static void CallFunction(const EventHandler& h, const EventArgs& args) {
        Fn fn = h.Stored<Fn>();
        [&]<size_t... I>(std::index_sequence<I...>) {
            fn(Arg<A>(args, I)...);
        }
        (std::index_sequence_for<A...>{});
    }

    template <class... A>
    void InvokeValues(const A&... values) const {
        Invoke(EventArgs::Of(values...));
    }

    // Scene objects are watched so that a reused address never reaches a destroyed target.
    template <class Obj>
    void WatchTarget(const Obj* target) {
        if constexpr (std::is_base_of_v<host::Object, Obj>) {
            alive_ = target->liveId();
            watched_ = true;
        }
    }
    bool SameTargetLife(const EventHandler& o) const {
        if (watched_ != o.watched_) return false;
        return !watched_ || alive_ == o.alive_;
    }

    const void* target_ = nullptr;
    host::LiveId alive_;
    bool watched_ = false;
    std::array<unsigned char, kFnBytes> fn_{};
    const std::type_info* fnType_ = nullptr;
    Invoker invoke_ = nullptr;
    EventShape shape_;
};

}  // namespace NembraEngine
