// Scenes by name from <content>/Scenes/<name>.json (format in PrefabLoader.h), for the engine's
// SceneManager::LoadScene. Install it once: engine.SetSceneLoader(std::make_unique<ContentSceneLoader>()).
//
// A scene file that cannot be read or checked logs one line and keeps the scene in play; one
// that fails while being built leaves the new scene empty, with nothing half-built in it. Root
// objects are activated in file order, each only after every root has been built: an Awake
// sees later roots complete but still inactive (GameObject::Find skips them until they wake).
#pragma once

#include <filesystem>
#include <memory>
#include <string>

#include "host/core/Scene.h"
#include "host/core/SceneLoader.h"

namespace host {
class Prefab;
}

namespace host {

class ContentSceneLoader : public SceneLoader {
  public:
    bool Exists(const std::string& name) const override;
    // A scene file that cannot be read or checked keeps the current scene.
    bool Prepare(const std::string& name) override;
    bool Populate(Scene& scene, const std::string& name) override;

    // The file of a scene name; empty for a name that is not a plain file name.
    static std::filesystem::path SceneFile(const std::string& name);

  private:
    std::string preparedName_;
    std::shared_ptr<const Prefab> prepared_;
};

}  // namespace host
