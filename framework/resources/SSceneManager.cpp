#include "framework/resources/SSceneManager.h"

#include <memory>

#include "framework/core/Log.h"
#include "framework/core/SceneSingleton.h"
#include "host/core/SceneManager.h"

namespace NembraEngine {
namespace {
// The watch is a member routine of an object its frame keeps alive (clang 14 miscompiles free
// coroutines under the fuzzing sanitizers).
struct SceneWatch {
    std::shared_ptr<host::AsyncOperation> op;
    std::string sceneName;
    std::function<void()> onFinish;

    host::Routine Run(std::shared_ptr<SceneWatch> keep) {
        while (op->progress() < 1 && !op->failed()) co_await host::EndOfFrame{};
        if (op->progress() >= 1) {
            Log::Critical("Load Scene Async Finish: ", sceneName);
            if (onFinish) onFinish();
        }
    }
};
}  // namespace

void SSceneManager::LoadSceneAsync(const std::string& sceneName, std::function<void()> onFinish) {
    auto op = host::SceneManager::LoadSceneAsync(sceneName);
    CommonSingleton* common = CommonSingleton::Instance();
    if (!common || op->failed()) return;
    auto watch = std::make_shared<SceneWatch>(SceneWatch{std::move(op), sceneName, std::move(onFinish)});
    common->StartRoutine(watch->Run(watch));
}

}  // namespace NembraEngine
