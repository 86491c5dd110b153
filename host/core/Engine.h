// The engine: owns every scene object and its subsystems, runs the frame in a fixed order
// and keeps the clock, delayed calls, routines, deferred destruction and scene loads.
//
// One frame, in order:
//   1. Start for components that have not started
//   2. physics steps at the fixed step of game time: FixedUpdate hooks, then the
//      subsystems' PhysicsStep (step, then trigger and collision calls); time() is the
//      fixed time meanwhile
//   3. subsystems' Input
//   4. Start for components enabled since, then Update hooks
//   5. due delayed calls (with catch-up), then routines whose wait is over
//   6. subsystems' Tweens
//   7. LateUpdate hooks
//   8. subsystems' Render
//   9. routines waiting for the end of the frame
//  10. deferred destruction
//  11. a requested scene load
// Every hook and callback runs inside a guard: an error is logged and the frame goes on.
//
// When hooks run: Awake and OnEnable at once when a component is added to an active object
// (or at the object's first activation, parents before children, components in order); an
// Awake that switches its object off holds back the remaining components' Awake until the
// object is on again. Start runs once, in the next Start phase after the first OnEnable.
// A component is walked only in the phases whose hook its class overrides (see Component.h).
// Components enabled during a walk join that phase from the next frame. Delayed calls
// scheduled while the delayed calls run wait for the next frame's pass.
//
// Exit order: destroying an object (deferred, immediate, by a scene unload or at engine
// teardown) first runs OnDisable for the whole subtree, children before their parent and
// siblings in order, then OnDestroy in the same order, then tells the subsystems
// (ObjectDestroyed) and deletes the objects, children first. Colliders under a body and
// widgets under a canvas thus go while their parent still stands. Plain deactivation
// (SetActive(false)) keeps parents first. A destroy request marks the subtree at once (no
// more frame calls); who goes is settled at the end of the frame, so a child moved out
// meanwhile is unmarked and lives on, and one moved in goes too. A transform cannot be
// destroyed on its own (refused with one line); destroy its object.
//
// Subsystems (physics, input, tweens, rendering) are owned by the engine: AddSubsystem<T>
// makes one, Get<T> finds it. They live until the engine goes: teardown destroys every
// object first (their OnDisable and OnDestroy still reach live subsystems), then deletes
// the subsystems in reverse order of creation.
#pragma once

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <exception>
#include <memory>
#include <string>
#include <typeinfo>
#include <utility>
#include <vector>

#include "host/core/Component.h"
#include "host/core/Ref.h"
#include "host/core/Scene.h"
#include "host/core/SceneLoader.h"

namespace host {

class Component;
class GameObject;
class Object;
class Transform;
struct EngineState;

// What a subsystem hears from the frame and from the objects it mirrors. All default to
// nothing.
class FrameSubsystem {
  public:
    virtual ~FrameSubsystem() = default;
    virtual void PhysicsStep(float fixedDelta) {}
    virtual void Input() {}
    virtual void Tweens(float delta, float unscaledDelta) {}
    virtual void Render() {}
    // A component is about to be deleted on its own, its object staying (after its OnDestroy).
    virtual void ComponentDestroyed(Component* component) {}
    // The object's layer changed (it holds the new one).
    virtual void LayerChanged(GameObject* object, int previousLayer) {}
    // The object's active-in-hierarchy changed, after its components' hooks ran.
    virtual void ActiveChanged(GameObject* object) {}
    // An object is about to be deleted with all its components (after its OnDestroy hooks).
    virtual void ObjectDestroyed(GameObject* object) {}
};

struct EngineOptions {
    float fixedDeltaTime = 0.02f;
    float maximumDeltaTime = 1.0f / 3.0f;  // a long frame never runs more game time than this
    uint64_t seed = 1;
};

class Engine {
  public:
    // Time scales above this are clamped, so that a frame's physics steps stay bounded.
    static constexpr float kMaxTimeScale = 100.0f;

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
    // Tells every enabled component on an active object that the application was paused
    // (true) or resumed (false), between frames; objects made meanwhile hear it next time.
    void DeliverApplicationPause(bool paused);

    // --- subsystems ---
    // Makes a subsystem owned by the engine; adding a type twice logs and returns the first.
    template <class T, class... Args>
    T& AddSubsystem(Args&&... args);
    // The subsystem added as T (or derived from T), or nullptr.
    template <class T>
    T* Get() const;

    void SetSceneLoader(std::unique_ptr<SceneLoader> loader);
    SceneLoader* sceneLoader() const;

    Scene* activeScene() const;
    Scene* keptScene() const;
    void RequestSceneLoad(const std::string& name);
    // Loads at once (start-up uses it for the first scene).
    bool LoadSceneNow(const std::string& name);

    // A new active object at the root of the active scene, or under parent (local values
    // kept as they are).
    GameObject* CreateObject(const std::string& name, Transform* parent = nullptr);
    // The same with a transform of a derived class (rect transforms of the UI).
    GameObject* CreateObject(const std::string& name, std::unique_ptr<Transform> transform,
                             Transform* parent);
    size_t objectCount() const;
    // Components each frame phase walks (for diagnostics and tests).
    struct PhaseCounts {
        size_t fixedUpdate = 0, update = 0, lateUpdate = 0;
    };
    PhaseCounts walkedComponents() const;

    // Runs a hook or callback; an error is logged with the context and swallowed. The hook
    // may destroy the component it runs on.
    template <class F>
    static void Guard(const char* what, const Component* where, F&& call);
    // Delivers a hook (trigger, collision) to every component of the object that is awake,
    // enabled and on an active object, in order. Components added during the delivery wait
    // for the next one; ones removed or destroyed meanwhile are skipped; it stops when the
    // object goes.
    template <class F>
    static void DeliverToComponents(GameObject* object, const char* what, F&& hook);

    // --- clock ---
    // Game time of the frame; inside a physics step, the fixed time of that step.
    double time() const { return inFixedStep_ ? fixedTime_ : time_; }
    float deltaTime() const { return inFixedStep_ ? options_.fixedDeltaTime : delta_; }
    float unscaledDeltaTime() const { return unscaledDelta_; }
    double unscaledTime() const { return unscaledTime_; }
    float fixedDeltaTime() const { return options_.fixedDeltaTime; }
    double fixedTime() const { return fixedTime_; }
    // How far game time is into the next physics step, 0 to 1: renderers interpolate bodies
    // between their last two steps by it.
    float fixedStepFraction() const {
        return static_cast<float>(std::clamp(fixedAccumulator_ / options_.fixedDeltaTime, 0.0, 1.0));
    }
    float timeScale() const { return timeScale_; }
    // Negative scales are 0, scales above kMaxTimeScale (infinity too) are clamped, NaN is
    // refused with one line.
    void SetTimeScale(float scale);
    uint64_t frameCount() const { return frameCount_; }
    bool inFixedStep() const { return inFixedStep_; }

  private:
    friend struct EngineState;
    struct SubsystemEntry {
        const void* key;
        std::unique_ptr<FrameSubsystem> subsystem;
    };
    template <class T>
    static const void* KeyOf() {
        static const char key = 0;
        return &key;
    }
    static void ReportFailure(const char* what, const Component* where, LiveId id, const std::type_info* type,
                              std::exception_ptr error);
    static void LogDuplicateSubsystem(const char* type);
    static size_t ComponentCount(const GameObject* object);
    static Component* ComponentAt(const GameObject* object, size_t index);
    static LiveId LiveIdOf(const GameObject* object);
    static bool Deliverable(const Component* component, const GameObject* object);

    EngineOptions options_;
    Engine* previous_ = nullptr;
    std::unique_ptr<EngineState> state_;
    std::vector<SubsystemEntry> subsystems_;

    double time_ = 0, unscaledTime_ = 0, fixedTime_ = 0, fixedAccumulator_ = 0;
    float delta_ = 0, unscaledDelta_ = 0, timeScale_ = 1;
    uint64_t frameCount_ = 0;
    bool inFixedStep_ = false;
};

// --- templates ---

template <class T, class... Args>
T& Engine::AddSubsystem(Args&&... args) {
    static_assert(std::is_base_of_v<FrameSubsystem, T>, "subsystems derive from FrameSubsystem");
    for (auto& e : subsystems_) {
        if (e.key == KeyOf<T>()) {
            LogDuplicateSubsystem(typeid(T).name());
            return static_cast<T&>(*e.subsystem);
        }
    }
    auto made = std::make_unique<T>(std::forward<Args>(args)...);
    T& ref = *made;
    subsystems_.push_back({KeyOf<T>(), std::move(made)});
    return ref;
}

template <class T>
T* Engine::Get() const {
    for (auto& e : subsystems_) {
        if (e.key == KeyOf<T>()) return static_cast<T*>(e.subsystem.get());
    }
    for (auto& e : subsystems_) {
        if (auto* t = dynamic_cast<T*>(e.subsystem.get())) return t;
    }
    return nullptr;
}

template <class F>
void Engine::Guard(const char* what, const Component* where, F&& call) {
    // Taken before the call: the hook may delete the component.
    LiveId id = where ? where->liveId() : LiveId{};
    const std::type_info* type = where ? &typeid(*where) : nullptr;
    try {
        call();
    } catch (...) {
        ReportFailure(what, where, id, type, std::current_exception());
    }
}

template <class F>
void Engine::DeliverToComponents(GameObject* object, const char* what, F&& hook) {
    if (!object) return;
    const size_t count = ComponentCount(object);
    // Snapshot first: hooks may add, remove or destroy components (or the object).
    constexpr size_t kInline = 8;
    Ref<Component> inlineRefs[kInline];
    std::vector<Ref<Component>> more;
    if (count > kInline) more.reserve(count);
    for (size_t i = 0; i < count; ++i) {
        Component* c = ComponentAt(object, i);
        if (count > kInline) {
            more.emplace_back(c);
        } else {
            inlineRefs[i] = Ref<Component>(c);
        }
    }
    LiveId alive = LiveIdOf(object);
    for (size_t i = 0; i < count; ++i) {
        if (!alive.Alive()) return;
        Component* c = count > kInline ? more[i].Get() : inlineRefs[i].Get();
        if (!c || !Deliverable(c, object)) continue;
        Guard(what, c, [&] { hook(*c); });
    }
}

}  // namespace host
