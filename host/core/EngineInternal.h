// Engine internals shared by the core's own sources (Engine, GameObject, Component,
// Transform, routines): records of delayed calls and routines, the per-phase component
// lists and the object table. Not for use outside host/core.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <queue>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "host/core/Engine.h"
#include "host/core/GameObject.h"
#include "host/core/Ref.h"
#include "host/core/Routine.h"

namespace host {

class Component;
class GameObject;
class Transform;

// Delayed call of a component.
struct InvokeState {
    std::string name;
    float rate = -1;  // below 0: once
    std::function<void()> call;
    bool cancelled = false;
};

// A running routine.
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

struct EngineState {
    enum Phase { kFixedUpdate, kUpdate, kLateUpdate, kPhaseCount };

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
    struct NameHash {
        using is_transparent = void;
        size_t operator()(std::string_view s) const { return std::hash<std::string_view>{}(s); }
    };

    explicit EngineState(Engine& owner) : engine(owner) {}
    static EngineState& Of(Engine& e) { return *e.state_; }
    // Game time of the frame, also inside a physics step: delayed calls and waits count from it.
    double FrameTime() const { return engine.time_; }

    // --- objects ---
    GameObject* CreateObject(const std::string& name, std::unique_ptr<Transform> transform,
                             Transform* parent);
    void RequestDestroy(Object* object, float delay);
    void DestroyNow(Object* object);
    void KeepAcrossScenes(GameObject* object);
    void DestroyObjectTree(GameObject* root);
    // deferRemoval: the component leaves its object's list when the destroy pass compacts it,
    // so that many components of one object going in one frame cost one sweep, not one each.
    void DestroyComponentNow(Component* component, bool deferRemoval = false);
    void CompactComponentLists();
    void UnloadScene(Scene& scene);
    void ProcessDestroys();
    void DestroyEverything();
    // Recomputes the effective destroying marks of a subtree (after a request or a move).
    static void MarkDoomed(GameObject* object, bool ancestorDoomed);
    void NameAdded(std::string_view name);
    void NameRemoved(std::string_view name);
    bool NameKnown(std::string_view name) const;

    // --- components and phases ---
    void Register(Component* component);
    void Unregister(Component* component);
    void SetPhase(Component* component, Phase phase, bool on);
    // OnEnable / OnDisable with the bookkeeping (pending start) that goes with them.
    void CallEnable(Component* component);
    void CallDisable(Component* component);
    void RunStarts();
    template <void (Component::*Hook)()>
    void RunPhase(Phase phase, const char* what);
    void CompactPhases();

    // --- notifications to subsystems ---
    template <class F>
    void Notify(F&& f);

    // --- delayed calls and routines ---
    void ScheduleInvoke(Component* owner, std::shared_ptr<InvokeState> state, double due);
    void RunInvokes();
    RoutineHandle StartRoutine(Component* owner, Routine routine);
    void StopRoutine(const std::shared_ptr<RoutineState>& state);
    void RunRoutines(bool endOfFrame);
    void Resume(const std::shared_ptr<RoutineState>& state);

    Engine& engine;
    // Every object the engine owns; an object knows its place, so adding and removing one
    // costs no lookup (removal moves the last one into the gap).
    std::vector<std::unique_ptr<GameObject>> objects;
    bool Owns(const GameObject* g) const;
    void DeleteObject(GameObject* g);
    std::unordered_map<std::string, uint32_t, NameHash, std::equal_to<>> names;  // name -> live objects
    std::unique_ptr<Scene> activeScene;
    std::unique_ptr<Scene> keptScene;
    std::unique_ptr<SceneLoader> sceneLoader;
    std::string pendingScene;
    bool sceneRequested = false;

    std::vector<Component*> phases[kPhaseCount];  // creation order, nullptr where removed
    size_t phaseHoles[kPhaseCount] = {0, 0, 0};
    std::vector<Ref<Component>> pendingStart;  // enabled, not yet started
    int walking = 0;                           // phase walks under way (no compaction meanwhile)

    std::priority_queue<PendingInvoke, std::vector<PendingInvoke>, std::greater<>> invokes;
    std::vector<PendingInvoke> invokesAddedInPass;
    bool inInvokePass = false;
    uint64_t invokeSeq = 0;
    std::vector<std::shared_ptr<RoutineState>> routines;

    std::vector<Ref<Object>> destroyQueue;
    std::vector<Ref<GameObject>> componentListsToCompact;
    std::vector<TimedDestroy> timedDestroys;
};

template <class F>
void EngineState::Notify(F&& f) {
    // By index: a subsystem may add another while it is told something.
    for (size_t i = 0; i < engine.subsystems_.size(); ++i) f(*engine.subsystems_[i].subsystem);
}

}  // namespace host
