// JSON for files whose key order matters (the profile, the preferences): nlohmann's ordered
// variant plus helpers that never throw, so bad files end in an empty value, not an abort.
#pragma once

#include <cmath>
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
// (invalid UTF-8 is replaced rather than thrown on). Never writes a non-finite number, which
// JSON cannot hold and which would come out as null: NaN is written as 0 and an infinity as
// the largest finite double of its sign. Never throws.
std::string ToCompactJson(const OrderedJson& value);

// A float stored so that it prints as the float's own shortest decimal (0.1f as 0.1, not as
// 0.10000000149011612) and still reads back as the same float. NaN becomes 0 and an infinity
// the largest finite float of its sign.
OrderedJson JsonFromFloat(float value);

// How a JSON value read into a number type.
enum class JsonNumber {
    Exact,       // the value itself (a float rounded to the nearest float counts as exact)
    Clamped,     // out of the type's range: the nearest value the type has
    Fractional,  // a fraction for an integer type: not read
    NotANumber,  // not a number at all (or NaN): not read
};

// Reads value into out, never with an out-of-range conversion. Integer types take JSON
// integers and whole floats (a hand-edited 100.0 is 100); anything beyond their range is
// clamped. Floating types take any number, clamped to their finite range. out is written only
// for Exact and Clamped.
template <typename T>
JsonNumber JsonToNumber(const OrderedJson& value, T& out);

// The member key of an object as T, or nullopt when the value is not an object, the key is
// missing, or the member has another type. Integers must fit T exactly (100.0 does, 2.5 does
// not); floats accept any number, clamped to T's range.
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
JsonNumber JsonToNumber(const OrderedJson& value, T& out) {
    static_assert(std::is_arithmetic_v<T> && !std::is_same_v<T, bool>, "JsonToNumber reads numbers");
    using Limits = std::numeric_limits<T>;
    if (!value.is_number()) return JsonNumber::NotANumber;
    if constexpr (std::is_integral_v<T>) {
        if (value.is_number_unsigned()) {
            const auto v = value.get<std::uint64_t>();
            if (std::in_range<T>(v)) {
                out = static_cast<T>(v);
                return JsonNumber::Exact;
            }
            out = Limits::max();
            return JsonNumber::Clamped;
        }
        if (value.is_number_integer()) {
            const auto v = value.get<std::int64_t>();
            if (std::in_range<T>(v)) {
                out = static_cast<T>(v);
                return JsonNumber::Exact;
            }
            out = v < 0 ? Limits::min() : Limits::max();
            return JsonNumber::Clamped;
        }
        const double d = value.get<double>();
        if (std::isnan(d)) return JsonNumber::NotANumber;
        // Powers of two, exact as doubles: [low, high) is what T holds.
        const double high = std::ldexp(1.0, Limits::digits);
        const double low = Limits::is_signed ? -high : 0.0;
        if (d >= high) {
            out = Limits::max();
            return JsonNumber::Clamped;
        }
        if (d < low) {
            out = Limits::min();
            return JsonNumber::Clamped;
        }
        if (std::trunc(d) != d) return JsonNumber::Fractional;
        out = static_cast<T>(d);
        return JsonNumber::Exact;
    } else {
        const double d = value.get<double>();
        if (std::isnan(d)) return JsonNumber::NotANumber;
        // The float's own shortest decimal of its largest value lies a little above it, and
        // anything within half a step still rounds to it.
        const double top = static_cast<double>(Limits::max());
        const double halfStep = (top - static_cast<double>(std::nextafter(Limits::max(), T{0}))) / 2;
        if (std::fabs(d) > top) {
            out = d > 0 ? Limits::max() : Limits::lowest();
            return std::fabs(d) < top + halfStep ? JsonNumber::Exact : JsonNumber::Clamped;
        }
        out = static_cast<T>(d);
        return JsonNumber::Exact;
    }
}

template <typename T>
std::optional<T> JsonGet(const OrderedJson& object, std::string_view key) {
    const OrderedJson* member = detail::JsonMember(object, key);
    if (!member) return std::nullopt;
    if constexpr (std::is_same_v<T, bool>) {
        if (member->is_boolean()) return member->get<bool>();
    } else if constexpr (std::is_integral_v<T>) {
        T value{};
        if (JsonToNumber(*member, value) == JsonNumber::Exact) return value;
    } else if constexpr (std::is_floating_point_v<T>) {
        T value{};
        const JsonNumber read = JsonToNumber(*member, value);
        if (read == JsonNumber::Exact || read == JsonNumber::Clamped) return value;
    } else if constexpr (std::is_same_v<T, std::string>) {
        if (member->is_string()) return member->get<std::string>();
    } else {
        static_assert(sizeof(T) == 0, "JsonGet supports bool, integers, floating point and std::string");
    }
    return std::nullopt;
}

}  // namespace host
