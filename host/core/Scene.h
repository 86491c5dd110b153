// Scenes hold root objects in order. The engine keeps the active scene and one scene
// for objects kept across scene loads; loading by name replaces the active one at the
// end of the frame.
#pragma once

#include <memory>
#include <string>
#include <vector>

namespace host {

class GameObject;

class Scene {
  public:
    explicit Scene(std::string name) : name_(std::move(name)) {}
    const std::string& name() const { return name_; }
    const std::vector<GameObject*>& GetRootGameObjects() const { return roots_; }

  private:
    friend class Engine;
    friend class GameObject;
    friend class Transform;
    std::string name_;
    std::vector<GameObject*> roots_;
};

// Fills a freshly created scene from content by name. The content layer provides it.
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

class SceneManager {
  public:
    static Scene* GetActiveScene();
    // Replaces the active scene at the end of this frame; kept objects survive. An unknown
    // name logs one line and keeps the current scene.
    static void LoadScene(const std::string& name);
};

}  // namespace host
