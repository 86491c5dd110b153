// Turns prefab and scene templates into live objects: the whole tree is created inactive, fields
// and references are set, and only then are the top objects activated. On failure everything
// built so far is removed before any hook ran. Used by Instantiate and the scene loader.
#pragma once

#include <string>

namespace host {

class GameObject;
class Prefab;
class Transform;

class PrefabBuilder {
  public:
    // A copy of a prefab below parent (or at the active scene's root); nullptr and *error on failure.
    static GameObject* Build(const Prefab& prefab, Transform* parent, std::string* error);
    // A scene's root objects into the active scene, in file order; false and *error on failure.
    static bool BuildScene(const Prefab& scene, std::string* error);
};

}  // namespace host
