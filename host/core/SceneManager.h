// Scene loading by name for game code: the active scene is replaced at the end of the frame.
#pragma once

#include <string>

namespace host {

class Scene;

class SceneManager {
  public:
    static Scene* GetActiveScene();
    // Replaces the active scene at the end of this frame; kept objects survive. An unknown
    // name logs one line and keeps the current scene.
    static void LoadScene(const std::string& name);
};

}  // namespace host
