// Paths inside content trees: names joined by '/', the first child of that name at each step,
// "." for the starting object itself. Live objects and trees being loaded walk them alike.
#pragma once

#include <string>
#include <string_view>

#include <fmt/format.h>

#include "host/content/ContentErrors.h"

namespace host::content {

// Whether a path is well formed: not empty, no leading, trailing or doubled '/'.
inline bool IsContentPath(std::string_view path) {
    return path == "." || (!path.empty() && path.front() != '/' && path.back() != '/' &&
                           path.find("//") == std::string_view::npos);
}

// Walks path from root. childNamed(node, name) gives the first child of that name or nullptr;
// label(node) names a node in messages. nullptr and *error when nothing is there.
template <class Node, class ChildNamed, class Label>
Node* WalkContentPath(Node* root, std::string_view path, ChildNamed childNamed, Label label,
                      std::string* error) {
    if (!IsContentPath(path)) {
        Fail(error, fmt::format("'{}' is not a path (names joined by '/', or '.')", path));
        return nullptr;
    }
    if (path == ".") return root;
    Node* at = root;
    std::string_view rest = path;
    while (!rest.empty()) {
        size_t slash = rest.find('/');
        std::string_view part = rest.substr(0, slash);
        Node* next = childNamed(at, part);
        if (!next) {
            Fail(error, fmt::format("no object at '{}' ('{}' has no child '{}')", path, label(at), part));
            return nullptr;
        }
        at = next;
        rest = slash == std::string_view::npos ? std::string_view() : rest.substr(slash + 1);
    }
    return at;
}

}  // namespace host::content
