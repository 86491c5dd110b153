/*
 * Scene requests by name go to the current engine, and asynchronous ones are followed until their
 * outcome is known. LoadSceneAsync notes the active scene and the frame of the request, then
 * queues the operation in SceneLoads, a subsystem added on first use. In each input phase
 * SceneLoads compares those notes with the engine's state and settles the operation or keeps it
 * waiting.
 */
#include "host/core/SceneManager.h"

#include <utility>
#include <vector>

#include <fmt/format.h>

#include "host/core/Engine.h"
#include "host/core/HostLog.h"

namespace host {

// Watches the scene loads asked for asynchronously; the frame's input phase comes after the
// end-of-frame load, so it sees whether the asked scene arrived.
class SceneLoads : public FrameSubsystem {
  public:
    std::vector<std::shared_ptr<AsyncOperation>> pending;
    void Input() override {
        Engine* engine = Engine::Current();
        if (!engine) return;
        // The list is moved out first, so that operations still waiting can go back into pending
        // during the loop.
        auto now = std::move(pending);
        pending.clear();
        for (auto& op : now) {
            const Scene* active = engine->activeScene();
            // The name alone is not enough: reloading the scene that is already active would match
            // before the load ran.
            if (active && active != op->from_ && active->name() == op->scene_) {
                op->progress_ = 1;
                op->done_ = true;
            } else if (engine->frameCount() >= op->frame_ + 2) {
                // Asked between frames, the load runs at the end of the next one: by now it has.
                op->done_ = op->failed_ = true;
            } else {
                // Asked for in frame 10, an operation still waits in frame 11 and fails from frame
                // 12 on.
                pending.push_back(std::move(op));
            }
        }
    }
};

namespace {
void WarnAdditive(const std::string& name, LoadSceneMode mode) {
    if (mode == LoadSceneMode::Additive)
        HostLog::Warning(
            fmt::format("[scene] '{}': scenes replace each other here; loading it as the only one", name));
}
}  // namespace

Scene* SceneManager::GetActiveScene() {
    return Engine::Current() ? Engine::Current()->activeScene() : nullptr;
}

void SceneManager::LoadScene(const std::string& name) {
    if (Engine::Current()) Engine::Current()->RequestSceneLoad(name);
}

void SceneManager::LoadScene(const std::string& name, LoadSceneMode mode) {
    WarnAdditive(name, mode);
    LoadScene(name);
}

std::shared_ptr<AsyncOperation> SceneManager::LoadSceneAsync(const std::string& name, LoadSceneMode mode) {
    auto op = std::make_shared<AsyncOperation>();
    op->scene_ = name;
    Engine* engine = Engine::Current();
    if (!engine || !engine->sceneLoader() || !engine->sceneLoader()->Exists(name)) {
        HostLog::Error(fmt::format("[scene] no scene named '{}' to load", name));
        // Refused before any request is made, so progress stays 0 and SceneLoads never sees the
        // operation.
        op->done_ = op->failed_ = true;
        return op;
    }
    WarnAdditive(name, mode);
    engine->RequestSceneLoad(name);
    op->from_ = engine->activeScene();
    op->frame_ = engine->frameCount();
    op->progress_ = 0.9f;
    SceneLoads* loads = engine->Get<SceneLoads>();
    if (!loads) loads = &engine->AddSubsystem<SceneLoads>();
    loads->pending.push_back(op);
    return op;
}

}  // namespace host
