// Reads prefab files (<content>/Resources/<path>.json) and scene files (<content>/Scenes/<name>.json)
// into checked, immutable templates; prefabs are assets, shared through the resources' cache.
//
// An object:
//   {
//     "name": "Car",                      default: the file's name for a prefab's root, else "GameObject"
//     "active": true,                     default true
//     "layer": "Building",                a layer name or number; default 0
//     "tag": "Untagged",                  a defined tag; default "Untagged"
//     "position": [0, 0, 0],              local; default 0
//     "rotation": [0, 90, 0],             local Euler degrees; default 0
//     "scale": [1, 1, 1],                 local; default 1
//     "rect": { "anchorMin": [0, 1] },    makes it a UI object with a rect transform; its fields
//                                         (RectLayoutFields.h) default to a centred 100 x 100
//     "components": [
//       { "type": "Car", "enabled": true, "speed": 3.5, "wheel": "Body/Wheel", "mesh": "Meshes/Car" }
//     ],
//     "children": [ { ...an object... } ]
//   }
// A component entry names its registered type; every other key is one of its fields (kinds in
// FieldCodec.h). A reference field holds null or a path from the prefab's root: "." is the root
// itself, "Body/Wheel" a descendant (the first child of that name at each step); for a component
// type the object must carry one, and the first such is taken. In a scene, paths start at a root
// object's name. An asset field holds null or a resource path, loaded while the file is checked.
//
// A copy of another prefab: { "prefab": "Prefabs/Wheel", "overrides": {...}, ...root keys... }.
// It takes that prefab's tree. The object keys above override its root: "components" entries set
// fields of the root's first component of their type (or add one), "children" are added after
// the prefab's own children, "rect" overrides the named rect fields. "overrides" does the same for
// objects below the root, by path from the copy's root:
//   "overrides": { "Body/Roof": { "scale": [1, 2, 1], "components": [{ "type": "Tint", ... }] } }
// Every path is found before any override applies; a path that names nothing is an error. Paths
// inside the copied prefab stay relative to its own root; references in the copying file's own
// values (overrides included) count from that file's root.
//
// A scene: { "objects": [ ...objects... ] }, the root objects in order.
//
// Anything else is an error: unknown keys, unknown component types or fields, values of the wrong
// kind, paths that name nothing, assets that do not load, undefined layers or tags, a prefab that
// includes itself. A file with an error loads as a whole or not at all; the message names the file
// and the problem.
#pragma once

#include <memory>
#include <string>
#include <string_view>

#include "host/platform/Json.h"

namespace host {

class Prefab;

class PrefabLoader {
  public:
    // The prefab at a resource path, loaded once and shared through the resources' cache;
    // nullptr and a one-line *error (naming the file) when it cannot be loaded.
    static std::shared_ptr<const Prefab> Get(std::string_view path, std::string* error);
    // Reads and checks the file of a resource path, uncached: the resources' loader of prefabs.
    static std::shared_ptr<Prefab> LoadFile(std::string_view path, std::string* error);
    // A prefab document; source names it in messages, rootName names a root without "name".
    static std::shared_ptr<const Prefab> Parse(const OrderedJson& document, const std::string& source,
                                               const std::string& rootName, std::string* error);
    // A scene document, read from a file.
    static std::shared_ptr<const Prefab> LoadScene(const std::string& file, std::string* error);
    static std::shared_ptr<const Prefab> ParseScene(const OrderedJson& document, const std::string& source,
                                                    std::string* error);
};

}  // namespace host
