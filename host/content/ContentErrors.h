// The small checks every content reader shares: a failure that fills an optional error text,
// the kind of a JSON value for messages, and a key list check for JSON objects.
#pragma once

#include <initializer_list>
#include <span>
#include <string>
#include <string_view>

#include "host/platform/Json.h"

namespace host::content {

// Sets *error (when given) and answers false, so readers can `return Fail(error, ...)`.
inline bool Fail(std::string* error, std::string message) {
    if (error) *error = std::move(message);
    return false;
}

inline std::string Got(const OrderedJson& value) {
    return std::string("got ") + value.type_name();
}

// The value is a JSON object whose keys are all in the allowed lists.
bool CheckKeys(const OrderedJson& object, std::span<const std::string_view> allowed, std::string* error,
               std::span<const std::string_view> alsoAllowed = {});
inline bool CheckKeys(const OrderedJson& object, std::initializer_list<std::string_view> allowed,
                      std::string* error) {
    return CheckKeys(object, std::span<const std::string_view>(allowed.begin(), allowed.size()), error);
}

// The member of a JSON object, or nullptr.
inline const OrderedJson* Member(const OrderedJson& object, std::string_view key) {
    auto it = object.find(key);
    return it == object.end() ? nullptr : &*it;
}

}  // namespace host::content
