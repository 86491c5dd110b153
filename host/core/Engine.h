// The engine: owns every scene object, runs the frame in a fixed order and keeps the
// clock, delayed calls, routines, deferred destruction and scene loads.
//
// One frame, in order:
//   1. Start for components that have not started
//   2. physics steps at the fixed step of game time: FixedUpdate hooks, then the
//      physics subsystems (step, then trigger and collision calls)
//   3. input subsystems
//   4. Start for components added since, then Update hooks
//   5. due delayed calls (with catch-up), then routines whose wait is over
//   6. tween subsystems
//   7. LateUpdate hooks
//   8. render subsystems
//   9. routines waiting for the end of the frame
//  10. deferred destruction
//  11. a requested scene load
// Every hook and callback runs inside a guard: an error is logged and the frame goes on.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <queue>
#include <string>
#include <unordered_map>
#include <vector>

#include "host/core/Ref.h"
#include "host/core/Routine.h"
#include "host/core/Scene.h"

namespace host {

class Component;
class GameObject;
class Object;
struct InvokeState;
struct RoutineState;

// Subsystems (physics, input, tweens, rendering) plug into the frame through this.
class FrameSubsystem {
  public:
    virtual ~FrameSubsystem() = default;
    virtual void PhysicsStep(float fixedDelta) {}
    virtual void Input() {}
    virtual void Tweens(float delta, float unscaledDelta) {}
    virtual void Render() {}
    // An object is about to be deleted (after its OnDestroy hooks).
    virtual void ObjectDestroyed(GameObject* object) {}
};

struct EngineOptions {
    float fixedDeltaTime = 0.02f;
    float maximumDeltaTime = 1.0f / 3.0f;  // a long frame never runs more game time than this
    uint64_t seed = 1;
};

class Engine {
  public:
    explicit Engine(EngineOptions options = {});
    ~Engine();
    Engine(const Engine&) = delete;
    Engine& operator=(const Engine&) = delete;

    // The engine of this thread's game; tests make a fresh one per case.
    static Engine* Current();

    // Runs one frame of the given real duration (seconds).
    void Step(float unscaledDelta);
    // Runs frames of a fixed duration until at least seconds of unscaled time passed.
    void RunFor(float seconds, float frameTime = 1.0f / 60.0f);

    void AddSubsystem(FrameSubsystem* subsystem);
    void RemoveSubsystem(FrameSubsystem* subsystem);
    void SetSceneLoader(std::unique_ptr<SceneLoader> loader);
    SceneLoader* sceneLoader() const { return sceneLoader_.get(); }

    Scene* activeScene() const { return activeScene_.get(); }
    Scene* keptScene() const { return keptScene_.get(); }
    void RequestSceneLoad(const std::string& name);
    // Loads at once (start-up uses it for the first scene).
    bool LoadSceneNow(const std::string& name);

    // Runs a hook or callback; an error is logged with the context and swallowed.
    static void Guard(const char* what, const Component* where, const std::function<void()>& call);

    // --- clock ---
    double time() const { return time_; }
    float deltaTime() const { return inFixedStep_ ? options_.fixedDeltaTime : delta_; }
    float unscaledDeltaTime() const { return unscaledDelta_; }
    double unscaledTime() const { return unscaledTime_; }
    float fixedDeltaTime() const { return options_.fixedDeltaTime; }
    double fixedTime() const { return fixedTime_; }
    float timeScale() const { return timeScale_; }
    void SetTimeScale(float scale) { timeScale_ = scale < 0 ? 0 : scale; }
    uint64_t frameCount() const { return frameCount_; }
    bool inFixedStep() const { return inFixedStep_; }

    // --- used by GameObject, Component and routines ---
    GameObject* CreateObject(const std::string& name, bool rectTransform = false);
    void RequestDestroy(Object* object, float delay);
    void DestroyNow(Object* object);
    void KeepAcrossScenes(GameObject* object);
    void RegisterComponent(Component* component);
    void ScheduleInvoke(Component* owner, std::shared_ptr<InvokeState> state, double due);
    RoutineHandle StartRoutine(Component* owner, Routine routine, std::shared_ptr<RoutineState> parent = {});
    void StopRoutine(const std::shared_ptr<RoutineState>& state);
    std::vector<GameObject*> LoadedRoots() const;
    size_t objectCount() const { return objects_.size(); }

  private:
    struct PendingInvoke {
        double due;
        uint64_t seq;
        Ref<Component> owner;
        std::shared_ptr<InvokeState> state;
        bool operator>(const PendingInvoke& o) const { return due != o.due ? due > o.due : seq > o.seq; }
    };
    struct TimedDestroy {
        double due;
        Ref<Object> object;
    };

    void RunStarts();
    void ForEachLive(const char* what, const std::function<void(Component*)>& call);
    void RunInvokes();
    void RunRoutines(bool endOfFrame);
    void Resume(const std::shared_ptr<RoutineState>& state);
    void ProcessDestroys();
    void MarkPendingDestroy(Object* object);
    void DestroyObjectTree(GameObject* object);
    void DestroyComponentNow(Component* component);
    void UnloadScene(Scene& scene);
    void CompactComponents();

    EngineOptions options_;
    Engine* previous_ = nullptr;

    std::unordered_map<uint64_t, std::unique_ptr<GameObject>> objects_;
    std::unique_ptr<Scene> activeScene_;
    std::unique_ptr<Scene> keptScene_;
    std::unique_ptr<SceneLoader> sceneLoader_;
    std::string pendingScene_;
    bool sceneRequested_ = false;

    std::vector<Ref<Component>> components_;  // creation order
    std::vector<FrameSubsystem*> subsystems_;

    std::priority_queue<PendingInvoke, std::vector<PendingInvoke>, std::greater<>> invokes_;
    uint64_t invokeSeq_ = 0;
    std::vector<std::shared_ptr<RoutineState>> routines_;

    std::vector<Ref<Object>> destroyQueue_;
    std::vector<TimedDestroy> timedDestroys_;

    double time_ = 0, unscaledTime_ = 0, fixedTime_ = 0, fixedAccumulator_ = 0;
    float delta_ = 0, unscaledDelta_ = 0, timeScale_ = 1;
    uint64_t frameCount_ = 0;
    bool inFixedStep_ = false;
};

// Delayed call of a component (internal record).
struct InvokeState {
    std::string name;
    float rate = -1;  // below 0: once
    std::function<void()> call;
    bool cancelled = false;
};

// A running routine (internal record).
struct RoutineState {
    enum class Wait { Running, Frame, Seconds, SecondsRealtime, EndOfFrame, Until, While, Child };
    Routine::Handle handle{};
    Ref<Component> owner;
    Wait wait = Wait::Running;
    double resumeAt = 0;
    uint64_t suspendFrame = 0;
    std::function<bool()> condition;
    std::shared_ptr<RoutineState> child;
    bool running = false;
    bool done = false;
    bool stopped = false;
    ~RoutineState();
};

}  // namespace host
