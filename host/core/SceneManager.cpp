#include "host/core/Engine.h"
#include "host/core/Scene.h"

namespace host {

Scene* SceneManager::GetActiveScene() {
    return Engine::Current() ? Engine::Current()->activeScene() : nullptr;
}

void SceneManager::LoadScene(const std::string& name) {
    if (Engine::Current()) Engine::Current()->RequestSceneLoad(name);
}

}  // namespace host
