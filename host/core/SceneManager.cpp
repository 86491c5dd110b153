#include "host/core/SceneManager.h"

#include "host/core/Engine.h"

namespace host {

Scene* SceneManager::GetActiveScene() {
    return Engine::Current() ? Engine::Current()->activeScene() : nullptr;
}

void SceneManager::LoadScene(const std::string& name) {
    if (Engine::Current()) Engine::Current()->RequestSceneLoad(name);
}

}  // namespace host
