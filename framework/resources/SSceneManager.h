// Loads a scene asynchronously and calls back once it is the active scene; the watch runs at
// the end of every frame on the shared CommonSingleton object.
#pragma once

#include <functional>
#include <string>

namespace NembraEngine {

class SSceneManager {
  public:
    // A scene that cannot be loaded is logged by the host and never calls onFinish.
    static void LoadSceneAsync(const std::string& sceneName, std::function<void()> onFinish);
};

}  // namespace NembraEngine
