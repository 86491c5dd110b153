// Fills a freshly created scene from content by name. The content layer provides it.
#pragma once

#include <string>

namespace host {

class Scene;

class SceneLoader {
  public:
    virtual ~SceneLoader() = default;
    virtual bool Exists(const std::string& name) const = 0;
    // Reads and checks the scene before the current one goes; false keeps the current scene
    // (the loader logs why).
    virtual bool Prepare(const std::string& name) { return Exists(name); }
    // Creates the scene's objects (they are created active, into the active scene).
    virtual bool Populate(Scene& scene, const std::string& name) = 0;
};

}  // namespace host
