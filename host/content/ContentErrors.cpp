/*
 * Accepts a JSON object only if each key is in one of two lists, so a misspelt key is reported by
 * name.
 */
#include "host/content/ContentErrors.h"

#include <algorithm>

#include <fmt/format.h>

namespace host::content {

bool CheckKeys(const OrderedJson& object, std::span<const std::string_view> allowed, std::string* error,
               std::span<const std::string_view> alsoAllowed) {
    if (!object.is_object()) return Fail(error, "expected a JSON object, " + Got(object));
    // Stops at the first unknown key; an empty object passes.
    for (auto& [key, value] : object.items()) {
        if (std::find(allowed.begin(), allowed.end(), key) == allowed.end() &&
            std::find(alsoAllowed.begin(), alsoAllowed.end(), key) == alsoAllowed.end())
            return Fail(error, fmt::format("unknown key '{}'", key));
    }
    return true;
}

}  // namespace host::content
