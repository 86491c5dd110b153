// A scene holds root objects in order. The engine keeps the active scene and one scene for
// objects kept across scene loads (see SceneManager.h for loading by name).
#pragma once

#include <string>
#include <vector>

#include "host/core/SiblingList.h"

namespace host {

class GameObject;

class Scene {
  public:
    explicit Scene(std::string name) : name_(std::move(name)) {}
    const std::string& name() const { return name_; }
    const std::vector<GameObject*>& GetRootGameObjects() const { return roots_.Items(); }

  private:
    friend class Engine;
    friend struct EngineState;
    friend class GameObject;
    friend class Transform;
    std::string name_;
    SiblingList<GameObject> roots_;
};

}  // namespace host
