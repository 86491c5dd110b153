// JSON for files whose key order matters (the profile, the preferences): nlohmann's ordered
// variant plus helpers that never throw, so bad files end in an empty value, not an abort.
#pragma once

#include <cstdint>
#include <limits>
#include <optional>
#include <string>
#include <string_view>
#include <type_traits>
#include <utility>

#include <nlohmann/json.hpp>

namespace host {

using OrderedJson = nlohmann::ordered_json;

// nullopt on malformed text (with the parser's message in *error); never throws.
std::optional<OrderedJson> ParseJson(std::string_view text, std::string* error = nullptr);

// No white space; floats in the shortest form that reads back; non-ASCII text kept as UTF-8
// (invalid UTF-8 is replaced rather than thrown on). Never throws.
std::string ToCompactJson(const OrderedJson& value);

// A float stored so that it prints as the float's own shortest decimal (0.1f as 0.1, not as
// 0.10000000149011612) and still reads back as the same float.
OrderedJson JsonFromFloat(float value);

// The member key of an object as T, or nullopt when the value is not an object, the key is
// missing, or the member has another type. Integers must fit T; floats accept any number.
template <typename T>
std::optional<T> JsonGet(const OrderedJson& object, std::string_view key);

// ---- implementation

namespace detail {
inline const OrderedJson* JsonMember(const OrderedJson& object, std::string_view key) {
    if (!object.is_object()) return nullptr;
    auto it = object.find(key);
    return it == object.end() ? nullptr : &*it;
}
}  // namespace detail

template <typename T>
std::optional<T> JsonGet(const OrderedJson& object, std::string_view key) {
    const OrderedJson* member = detail::JsonMember(object, key);
    if (!member) return std::nullopt;
    if constexpr (std::is_same_v<T, bool>) {
        if (member->is_boolean()) return member->get<bool>();
    } else if constexpr (std::is_integral_v<T>) {
        if (member->is_number_unsigned()) {
            auto v = member->get<std::uint64_t>();
            if (v <= static_cast<std::uint64_t>(std::numeric_limits<T>::max())) return static_cast<T>(v);
        } else if (member->is_number_integer()) {
            auto v = member->get<std::int64_t>();
            if (std::in_range<T>(v)) return static_cast<T>(v);
        }
    } else if constexpr (std::is_floating_point_v<T>) {
        if (member->is_number()) return member->get<T>();
    } else if constexpr (std::is_same_v<T, std::string>) {
        if (member->is_string()) return member->get<std::string>();
    } else {
        static_assert(sizeof(T) == 0, "JsonGet supports bool, integers, floating point and std::string");
    }
    return std::nullopt;
}

}  // namespace host
