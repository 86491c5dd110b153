#include "framework/resources/SSceneManager.h"

#include <memory>

#include "framework/core/Log.h"
#include "framework/core/SceneSingleton.h"
#include "host/core/SceneManager.h"

namespace NembraEngine {
namespace {
host::Routine WatchLoad(std::shared_ptr<host::AsyncOperation> op, std::string sceneName,
                        std::function<void()> onFinish) {
    while (op->progress() < 1) {
        if (op->failed()) co_return;
        co_await host::EndOfFrame{};
    }
    Log::Critical("Load Scene Async Finish: ", sceneName);
    if (onFinish) onFinish();
}
}  // namespace

void SSceneManager::LoadSceneAsync(const std::string& sceneName, std::function<void()> onFinish) {
    auto op = host::SceneManager::LoadSceneAsync(sceneName);
    CommonSingleton* common = CommonSingleton::Instance();
    if (!common || op->failed()) return;
    common->StartRoutine(WatchLoad(std::move(op), sceneName, std::move(onFinish)));
}

}  // namespace NembraEngine
