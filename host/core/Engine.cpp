// The engine's frame and bookkeeping. Sections: set-up and teardown; the frame; components
// and phases; delayed calls; routines; objects and destruction; scenes.
#include "host/core/Engine.h"

#include <algorithm>
#include <cmath>

#include <fmt/format.h>

#include "host/core/EngineInternal.h"
#include "host/core/GameObject.h"
#include "host/core/HostLog.h"
#include "host/core/Random.h"
#include "host/core/RectTransform.h"
#include "host/core/TypeName.h"

namespace host {
namespace {
// One per thread, so an engine is current only on the thread that built it.
thread_local Engine* g_current = nullptr;
// Slack in seconds for comparing times that are sums of many small steps: a due time that rounding
// puts a hair past the clock still counts as reached.
constexpr double kEpsilon = 1e-9;
}  // namespace

// --- set-up and teardown ---

RoutineState::~RoutineState() {
    // The state owns the coroutine frame. Resume and StopRoutine empty the handle after destroying
    // the frame, so it is not destroyed a second time here.
    if (handle) handle.destroy();
}

// previous_ takes the thread's current engine before g_current is overwritten, and the destructor
// puts it back. Engines on one thread therefore nest like a stack: destroy the newest first, or
// Current() names the wrong one.
Engine::Engine(EngineOptions options)
    : options_(options), previous_(g_current), state_(std::make_unique<EngineState>(*this)) {
    // A step that is not a positive number would stall the frame (zero) or stop the clock.
    auto keepPositive = [](float& value, float fallback, const char* what) {
        // NaN and infinity are refused along with zero and negative values.
        if (std::isfinite(value) && value > 0) return;
        HostLog::Error(fmt::format("[engine] {} step of {} refused; using {}", what, value, fallback));
        value = fallback;
    };
    const EngineOptions defaults;
    keepPositive(options_.fixedDeltaTime, defaults.fixedDeltaTime, "fixed");
    keepPositive(options_.maximumDeltaTime, defaults.maximumDeltaTime, "maximum");
    // Both scenes must exist before the first CreateObject, which hangs a parentless object on the
    // active scene. A scene load unloads and replaces only the active one, so roots moved to the
    // kept scene stay.
    state_->activeScene = std::make_unique<Scene>("");
    state_->keptScene = std::make_unique<Scene>("DontDestroyOnLoad");
    g_current = this;
    Random::InitState(options_.seed);
}

Engine::~Engine() {
    // Objects first, so that their exit hooks still reach live subsystems.
    state_->DestroyEverything();
    // Last added goes first, and a subsystem is off the list before its destructor runs, so
    // nothing that walks the list then meets one half torn down.
    while (!subsystems_.empty()) {
        std::unique_ptr<FrameSubsystem> last = std::move(subsystems_.back().subsystem);
        subsystems_.pop_back();
        last.reset();
    }
    // Whatever a subsystem's teardown made.
    state_->DestroyEverything();
    state_->routines.clear();
    // Restored last, so that hooks, subsystem destructors and the locals of coroutine frames freed
    // above still find this engine through Current().
    g_current = previous_;
}

Engine* Engine::Current() {
    return g_current;
}

void Engine::ReportFailure(const char* what, const Component* where, LiveId id, const std::type_info* type,
                           std::exception_ptr error) {
    std::string reason = "an unknown error";
    try {
        // Rethrowing is the way to read a stored exception. Anything not derived from
        // std::exception keeps the general wording set above.
        std::rethrow_exception(error);
    } catch (const std::exception& e) {
        reason = e.what();
    } catch (...) {
    }
    // The hook may have deleted its component: only the live id tells whether the name is there.
    std::string typeName = type ? PlainTypeName(*type) : "?";
    std::string objectName = !where ? "?" : id.Alive() ? where->name() : "(destroyed)";
    HostLog::Error(fmt::format("[engine] {} of {} on '{}' failed: {}", what, typeName, objectName, reason));
}

void Engine::LogDuplicateSubsystem(const char* type) {
    HostLog::Error(fmt::format("[engine] subsystem {} was added twice; keeping the first", type));
}

size_t Engine::ComponentCount(const GameObject* object) {
    return object->components().size();
}

// No range check: index must be below ComponentCount at the moment of the call. A loop that runs
// hooks should ask for the count again, since a hook can change the list.
Component* Engine::ComponentAt(const GameObject* object, size_t index) {
    return object->components()[index].get();
}

LiveId Engine::LiveIdOf(const GameObject* object) {
    return object->liveId();
}

// Reads c, so the caller must first know that it still exists. The owner comparison rejects a
// component that does not belong to the object being served.
bool Engine::Deliverable(const Component* c, const GameObject* object) {
    return c->gameObject() == object && !c->IsDestroying() && c->isActiveAndEnabled();
}

// The loader held before, if there was one, is destroyed by this assignment.
void Engine::SetSceneLoader(std::unique_ptr<SceneLoader> loader) {
    state_->sceneLoader = std::move(loader);
}

SceneLoader* Engine::sceneLoader() const {
    return state_->sceneLoader.get();
}
Scene* Engine::activeScene() const {
    return state_->activeScene.get();
}
Scene* Engine::keptScene() const {
    return state_->keptScene.get();
}
size_t Engine::objectCount() const {
    return state_->objects.size();
}

void Engine::DeliverApplicationPause(bool paused) {
    // Snapshot first: a hook may create or destroy objects.
    std::vector<Ref<GameObject>> targets;
    targets.reserve(state_->objects.size());
    for (const auto& object : state_->objects) {
        if (object->activeInHierarchy() && !object->IsDestroying()) targets.emplace_back(object.get());
    }
    for (const Ref<GameObject>& target : targets) {
        GameObject* object = target.Get();
        // Asked again because a hook that ran for an earlier target may have deleted or
        // deactivated this one.
        if (!object || !object->activeInHierarchy()) continue;
        DeliverToComponents(object, "OnApplicationPause",
                            [paused](Component& c) { c.OnApplicationPause(paused); });
    }
}

Engine::PhaseCounts Engine::walkedComponents() const {
    // Unregistered components leave null entries until the list is compacted, so a list of 40 with
    // 3 holes counts as 37.
    auto live = [&](int p) { return state_->phases[p].size() - state_->phaseHoles[p]; };
    return {live(EngineState::kFixedUpdate), live(EngineState::kUpdate), live(EngineState::kLateUpdate)};
}

void Engine::SetTimeScale(float scale) {
    // NaN compares false with both bounds, so the clamp below would not stop it, and time_ would
    // stay NaN from the next frame on.
    if (std::isnan(scale)) {
        HostLog::Error(fmt::format("[engine] time scale NaN refused; keeping {}", timeScale_));
        return;
    }
    // A negative scale becomes 0, which freezes game time, and infinity becomes kMaxTimeScale.
    timeScale_ = std::clamp(scale, 0.0f, kMaxTimeScale);
}

GameObject* Engine::CreateObject(const std::string& name, Transform* parent) {
    return state_->CreateObject(name, std::make_unique<Transform>(), parent);
}

GameObject* Engine::CreateObject(const std::string& name, std::unique_ptr<Transform> transform,
                                 Transform* parent) {
    if (!transform) transform = std::make_unique<Transform>();
    return state_->CreateObject(name, std::move(transform), parent);
}

// --- the frame ---

void Engine::Step(float unscaledDelta) {
    EngineState& s = *state_;
    // Counted up before anything runs, so a routine that suspended last frame has a suspendFrame
    // below the current number and may resume.
    ++frameCount_;
    // A negative or non-finite delta counts as 0: the frame still runs with its hooks, but neither
    // clock moves.
    unscaledDelta_ = std::isfinite(unscaledDelta) ? std::max(0.0f, unscaledDelta) : 0.0f;
    unscaledTime_ += unscaledDelta_;
    // The cap comes before the scale and touches game time alone. With a maximum of 0.1, a frame
    // of 0.5 s at scale 2 moves time_ by 0.2 and unscaledTime_ by the full 0.5.
    delta_ = std::min(unscaledDelta_, options_.maximumDeltaTime) * timeScale_;
    time_ += delta_;

    // Needed ahead of physics, because RunPhase skips components not yet started and they would
    // miss this frame's FixedUpdate.
    s.RunStarts();

    // Physics at a fixed step of game time; a long frame runs several steps.
    fixedAccumulator_ += delta_;
    const double fixed = options_.fixedDeltaTime;
    // What is left over carries into the next frame: with a step of 0.02, a delta of 0.05 runs two
    // steps and keeps 0.01. The slack lets a sum that rounding left just short of a step run now
    // instead of one frame late.
    while (fixedAccumulator_ + kEpsilon >= fixed) {
        fixedAccumulator_ -= fixed;
        fixedTime_ += fixed;
        inFixedStep_ = true;
        s.RunPhase<&Component::FixedUpdate>(EngineState::kFixedUpdate, "FixedUpdate");
        s.Notify([&](FrameSubsystem& sub) { sub.PhysicsStep(options_.fixedDeltaTime); });
        inFixedStep_ = false;
    }
    // A step taken on the slack can leave a tiny negative remainder, at most about 1e-9.
    if (fixedAccumulator_ < 0) fixedAccumulator_ = 0;

    s.Notify([](FrameSubsystem& sub) { sub.Input(); });

    // Second pass, for components enabled by the first Starts, by physics or by input: they get
    // their Start before this frame's Update.
    s.RunStarts();
    s.RunPhase<&Component::Update>(EngineState::kUpdate, "Update");

    // Runs after Update, so a call scheduled there that is already due is made in the same frame.
    s.RunInvokes();
    s.RunRoutines(false);

    s.Notify([&](FrameSubsystem& sub) { sub.Tweens(delta_, unscaledDelta_); });

    s.RunPhase<&Component::LateUpdate>(EngineState::kLateUpdate, "LateUpdate");

    s.Notify([](FrameSubsystem& sub) { sub.Render(); });

    // The end-of-frame pass comes after rendering and before destruction, so these routines can
    // still use objects destroyed during this frame.
    s.RunRoutines(true);
    s.ProcessDestroys();

    // A requested load waits until here, when this frame's phase walks are over and its queued
    // destroys are done.
    if (s.sceneRequested) {
        s.sceneRequested = false;
        LoadSceneNow(s.pendingScene);
    }
    s.CompactPhases();
}

void Engine::RunFor(float seconds, float frameTime) {
    if (!(frameTime > 0) || !std::isfinite(seconds)) return;
    // Measured in unscaled time, so the run ends even at time scale 0. Frames are whole: 1 s at
    // 0.25 takes four, at 0.3 also four, overshooting to 1.2. The slack avoids an extra frame when
    // the sum lands just under the end.
    double end = unscaledTime_ + seconds - kEpsilon;
    while (unscaledTime_ < end) Step(frameTime);
}

// --- components and phases ---

void EngineState::Register(Component* c) {
    c->engine_ = &engine;
    const uint8_t bits[kPhaseCount] = {kHookFixedUpdate, kHookUpdate, kHookLateUpdate};
    for (int p = 0; p < kPhaseCount; ++p) {
        if (!(c->hooks_ & bits[p])) continue;
        // The rule the phase code rests on: phases[p][slot] is the component itself, or the slot
        // is -1. Unregister, SetPhase and CompactPhases must keep both sides in step.
        c->phaseSlots_[p] = static_cast<int32_t>(phases[p].size());
        phases[p].push_back(c);
    }
}

void EngineState::Unregister(Component* c) {
    for (int p = 0; p < kPhaseCount; ++p) {
        int32_t slot = c->phaseSlots_[p];
        if (slot < 0) continue;
        if (static_cast<size_t>(slot) < phases[p].size() && phases[p][static_cast<size_t>(slot)] == c) {
            // Blanked, not erased: erasing would shift the slots of later components and upset a
            // walk now in progress.
            phases[p][static_cast<size_t>(slot)] = nullptr;
            ++phaseHoles[p];
        }
        c->phaseSlots_[p] = -1;
    }
    c->engine_ = nullptr;
}

void EngineState::SetPhase(Component* c, Phase p, bool on) {
    int32_t& slot = c->phaseSlots_[p];
    if (on) {
        // Already listed; a second entry would call the hook twice per pass.
        if (slot >= 0) return;
        slot = static_cast<int32_t>(phases[p].size());
        // Appended at the end, so when switched on from inside a walk of this phase it joins with
        // the next pass.
        phases[p].push_back(c);
        // One that had no frame hook when it was enabled was never queued to start.
        if (!c->started_ && c->enableCalled_) pendingStart.emplace_back(c);
        return;
    }
    if (slot < 0) return;
    if (static_cast<size_t>(slot) < phases[p].size() && phases[p][static_cast<size_t>(slot)] == c) {
        phases[p][static_cast<size_t>(slot)] = nullptr;
        ++phaseHoles[p];
    }
    slot = -1;
}

void EngineState::CompactPhases() {
    // A walk higher up the call stack holds indices and a fixed length for these lists, so they
    // must not shrink under it.
    if (walking > 0) return;
    for (int p = 0; p < kPhaseCount; ++p) {
        auto& list = phases[p];
        // Compacts once there are at least 32 holes and they make up an eighth or more of the
        // list. With 400 entries, 40 holes wait (320 < 400) and 50 are cleared. This keeps the
        // renumbering below rare.
        if (phaseHoles[p] < 32 || phaseHoles[p] * 8 < list.size()) continue;
        // Erasing keeps the order of the rest, so components are still called in the order they
        // joined; their slots then have to be numbered anew.
        std::erase(list, nullptr);
        for (size_t i = 0; i < list.size(); ++i) list[i]->phaseSlots_[p] = static_cast<int32_t>(i);
        phaseHoles[p] = 0;
    }
}

void EngineState::CallEnable(Component* c) {
    // Set before the hook, so code that the hook runs already finds the component enabled.
    c->enableCalled_ = true;
    // Switched off and on before its Start, a component can be queued twice; RunStarts skips the
    // second entry because started_ is set by then. One without frame hooks is not queued, as no
    // phase would call it.
    if (!c->started_ && (c->hooks_ & kAllFrameHooks)) pendingStart.emplace_back(c);
    Engine::Guard("OnEnable", c, [c] { c->OnEnable(); });
}

void EngineState::CallDisable(Component* c) {
    // Cleared before the hook; from here on RunPhase and RunStarts pass the component over.
    c->enableCalled_ = false;
    Engine::Guard("OnDisable", c, [c] { c->OnDisable(); });
}

void EngineState::RunStarts() {
    if (pendingStart.empty()) return;
    // Ones enabled by a Start wait for the next pass; ones switched off drop out and come
    // back with their next OnEnable.
    std::vector<Ref<Component>> batch;
    batch.swap(pendingStart);
    for (auto& ref : batch) {
        Component* c = ref.Get();
        if (!c || c->started_ || c->destroying_ || !c->enableCalled_) continue;
        // Set before the hook, so a Start that throws or causes another pass is not repeated. It
        // is set for classes without a Start too, since RunPhase requires it.
        c->started_ = true;
        if (c->hooks_ & kHookStart) Engine::Guard("Start", c, [c] { c->Start(); });
    }
    // If a Start queued others, the new list stays as it is for the next pass.
    if (pendingStart.empty()) {
        batch.clear();
        pendingStart.swap(batch);  // keeps the capacity
    }
}

// The hook is a template argument, so one walk serves the three phases. Calling through a pointer
// to a virtual member still reaches the derived class's override.
template <void (Component::*Hook)()>
void EngineState::RunPhase(Phase phase, const char* what) {
    // Components added during the walk join from the next frame; removed ones leave a hole.
    auto& list = phases[phase];
    // Length fixed and access by index: a hook may append to the list and move its storage, which
    // would break iterators.
    const size_t n = list.size();
    ++walking;
    for (size_t i = 0; i < n; ++i) {
        // Read afresh on each turn, because an earlier hook in this walk may have blanked the
        // slot.
        Component* c = list[i];
        if (!c || !c->started_ || !c->enableCalled_ || c->destroying_) continue;
        Engine::Guard(what, c, [c] { (c->*Hook)(); });
    }
    --walking;
}

// --- delayed calls ---

void EngineState::ScheduleInvoke(Component* owner, std::shared_ptr<InvokeState> state, double due) {
    PendingInvoke p{due, invokeSeq++, Ref<Component>(owner), std::move(state)};
    // Scheduled from a delayed call: waits for the next frame's pass, so a call that re-arms
    // itself with no delay runs once a frame instead of looping.
    if (inInvokePass) {
        // Kept apart from the queue being drained; RunInvokes moves these over once its pass has
        // ended.
        invokesAddedInPass.push_back(std::move(p));
    } else {
        invokes.push(std::move(p));
    }
}

void EngineState::RunInvokes() {
    const double now = engine.time_;
    int calls = 0;
    inInvokePass = true;
    while (!invokes.empty() && invokes.top().due <= now + kEpsilon) {
        // A copy, taken off the queue before the call. It shares ownership of the state, so the
        // function stays alive while it runs even if it deletes its own component.
        PendingInvoke p = invokes.top();
        invokes.pop();
        Component* owner = p.owner.Get();
        // Cancelled calls and those of vanished owners are not searched for in the queue; they
        // drop out here when they come due.
        if (!owner || p.state->cancelled || owner->IsDestroying()) continue;
        if (++calls > 100000) {
            HostLog::Error(
                "[engine] more than 100000 delayed calls in one frame; the rest waits for the next");
            // Put back with its old due time, so it is overdue and runs in the next frame's pass.
            invokes.push(p);
            break;
        }
        Engine::Guard("delayed call", owner, [&] { p.state->call(); });
        // The call may have deleted its owner, so the pointer is fetched again before use.
        owner = p.owner.Get();
        if (!owner) continue;
        // A negative rate marks a one-time call, whose record leaves the owner's list once it has
        // run.
        if (p.state->rate < 0 || p.state->cancelled) {
            std::erase(owner->invokes_, p.state);
            continue;
        }
        // Catch-up: the next call is due one interval after this one, possibly still in this frame.
        double next = p.state->rate > 0 ? p.due + p.state->rate : now + kEpsilon * 10;
        // With due 1.0, rate 0.1 and now 1.25, the calls for 1.0, 1.1 and 1.2 run in this pass and
        // 1.3 stays queued. A rate of 0 gets now + 1e-8, beyond the 1e-9 slack of the loop test,
        // so it runs once a frame.
        invokes.push(PendingInvoke{next, invokeSeq++, p.owner, p.state});
    }
    inInvokePass = false;
    for (auto& p : invokesAddedInPass) invokes.push(std::move(p));
    invokesAddedInPass.clear();
}

// --- routines ---

RoutineHandle EngineState::StartRoutine(Component* owner, Routine routine) {
    if (!owner || !routine.Valid()) return {};
    if (!owner->gameObject() || !owner->gameObject()->activeInHierarchy() || owner->IsDestroying()) {
        HostLog::Error(fmt::format("[engine] routine of {} not started: '{}' is inactive or destroyed",
                                   owner->TypeName(), owner->name()));
        return {};
    }
    auto state = std::make_shared<RoutineState>();
    state->handle = routine.Release();
    // A raw pointer is enough: the state owns the coroutine frame and so outlives the promise
    // inside it.
    state->handle.promise().state = state.get();
    state->owner = Ref<Component>(owner);
    // Listed twice: the owner's list ties the routine to its component, the engine's list is the
    // one walked each frame.
    owner->routines_.push_back(state);
    routines.push_back(state);
    // The body runs at once up to its first suspension, before the caller has the handle. A
    // routine that never suspends is already done on return.
    Resume(state);
    return RoutineHandle(state);
}

void EngineState::Resume(const std::shared_ptr<RoutineState>& state) {
    if (state->done || state->stopped || !state->handle) return;
    // Cleared before resuming, so that the old wait, child and condition do not linger beside what
    // the next suspension sets.
    state->wait = RoutineState::Wait::Running;
    state->child.reset();
    state->condition = nullptr;
    // While this is set, StopRoutine does not free the frame: a coroutine that stops itself would
    // otherwise be destroyed while executing.
    state->running = true;
    state->handle.resume();
    state->running = false;
    bool finished = state->handle.done();
    if (finished) {
        if (auto error = state->handle.promise().error) {
            Component* owner = state->owner.Get();
            // An exception that escaped the body was kept in the promise. Throwing it again inside
            // Guard handles it like a failing hook; owner may be null by now.
            Engine::Guard("routine", owner, [&] { std::rethrow_exception(error); });
        }
    }
    // Also covers a routine stopped during its own run: now that it is suspended, its frame can
    // go.
    if (finished || state->stopped) {
        state->done = true;
        state->handle.destroy();
        state->handle = {};
        // Takes the state out of the owner's list. Both callers, StartRoutine and RunRoutines,
        // hold their own shared_ptr, so the state survives this.
        if (Component* owner = state->owner.Get()) std::erase(owner->routines_, state);
    }
}

void EngineState::StopRoutine(const std::shared_ptr<RoutineState>& state) {
    if (!state || state->done) return;
    state->stopped = true;
    // Stopping a routine stops the one it waits for as well, and so on down the chain.
    if (state->child) StopRoutine(state->child);
    if (state->running) return;  // its frame goes when it next suspends
    // Set before the frame goes: destructors of its locals run code, and a stop coming from there
    // must find nothing left to do.
    state->done = true;
    if (state->handle) state->handle.destroy();
    state->handle = {};
    if (Component* owner = state->owner.Get()) std::erase(owner->routines_, state);
}

void EngineState::RunRoutines(bool endOfFrame) {
    using Wait = RoutineState::Wait;
    if (routines.empty()) return;
    // By index over the ones present now: routines started meanwhile wait for the next pass,
    // and nothing leaves the list before the end of the pass.
    const size_t n = routines.size();
    const uint64_t frame = engine.frameCount_;
    for (size_t i = 0; i < n; ++i) {
        // A copy, since a routine started during the pass may move the list's storage.
        std::shared_ptr<RoutineState> s = routines[i];
        if (s->done || s->stopped) continue;
        Component* owner = s->owner.Get();
        if (!owner || owner->IsDestroying()) {
            // Frees the coroutine frame, which would otherwise stay waiting for an owner that is
            // gone.
            StopRoutine(s);
            continue;
        }
        // One that suspended in frame 10 resumes in frame 11 at the earliest, even after a wait of
        // zero seconds.
        bool later = frame > s->suspendFrame;
        bool resume = false;
        // A condition that throws ends its routine (logged); the frame goes on.
        auto check = [&](bool wanted) {
            // failed starts true and is cleared only once the condition has returned, so a throw
            // leaves it set. An empty condition counts as false: Until keeps waiting, While goes
            // on.
            bool value = false, failed = true;
            Engine::Guard("wait condition", owner, [&] {
                value = s->condition && s->condition();
                failed = false;
            });
            if (failed) {
                StopRoutine(s);
                return false;
            }
            return value == wanted;
        };
        if (endOfFrame) {
            // No test for a later frame: a routine that starts this wait during Update resumes
            // after rendering in the same frame.
            resume = s->wait == Wait::EndOfFrame;
        } else {
            switch (s->wait) {
                case Wait::Frame:
                    resume = later;
                    break;
                case Wait::Seconds:
                    resume = later && engine.time_ + kEpsilon >= s->resumeAt;
                    break;
                case Wait::SecondsRealtime:
                    resume = later && engine.unscaledTime_ + kEpsilon >= s->resumeAt;
                    break;
                case Wait::Until:
                    resume = later && check(true);
                    break;
                case Wait::While:
                    resume = later && check(false);
                    break;
                case Wait::Child:
                    // A stopped child is done too, so its parent goes on. If the child stands
                    // earlier in the list and has just finished, the parent resumes in this same
                    // pass.
                    resume = s->child && s->child->done;
                    break;
                default:
                    break;
            }
        }
        // Checked again because the condition ran outside code, which may have stopped the routine
        // or deleted its owner.
        if (resume && !s->done && s->owner) Resume(s);
    }
    std::erase_if(routines, [](const std::shared_ptr<RoutineState>& s) { return s->done; });
}

// --- objects and destruction ---

GameObject* EngineState::CreateObject(const std::string& name, std::unique_ptr<Transform> transform,
                                      Transform* parent) {
    std::unique_ptr<GameObject> object(new GameObject(name));
    GameObject* g = object.get();
    g->engine_ = &engine;
    Transform* t = transform.get();
    g->transform_ = t;
    t->gameObject_ = g;
    // Marked as awoken and enabled without calling hooks; DestroyObjectTree therefore leaves the
    // transform out when it calls OnDestroy.
    t->awoken_ = true;
    t->enableCalled_ = true;
    t->hooks_ = 0;              // transforms are never walked
    g->components_.reserve(2);  // the transform and, nearly always, one more
    g->components_.push_back(std::move(transform));
    // A parent that belongs to another engine is ignored, and the object becomes a root of the
    // active scene.
    if (parent && parent->gameObject() && parent->gameObject()->engine_ == &engine) {
        // Straight under the parent with the local values as they are: nothing to compute.
        t->AttachTo(parent, nullptr);
        GameObject* pg = parent->gameObject();
        g->activeInHierarchy_ = pg->activeInHierarchy();
        // Born under a parent already marked for destruction, it carries the mark from the start
        // and gets no frame calls.
        g->destroying_ = pg->IsDestroying();
        t->destroying_ = g->destroying_;
    } else {
        t->AttachTo(nullptr, activeScene.get());
        g->activeInHierarchy_ = true;
    }
    NameAdded(g->name());
    // The object's index in objects, which lets Owns and DeleteObject work without a search. It
    // must be updated whenever an object changes place.
    g->engineSlot_ = objects.size();
    objects.push_back(std::move(object));
    return g;
}

void EngineState::NameAdded(std::string_view name) {
    auto it = names.find(name);
    if (it == names.end()) {
        names.emplace(std::string(name), 1u);
    } else {
        // Counts the objects sharing a name: with two called "Crate", removing one leaves 1 and
        // the name stays known.
        ++it->second;
    }
}

void EngineState::NameRemoved(std::string_view name) {
    auto it = names.find(name);
    if (it == names.end()) return;
    if (--it->second == 0) names.erase(it);
}

bool EngineState::NameKnown(std::string_view name) const {
    return names.find(name) != names.end();
}

namespace {
// Returns true when it refused. An object's transform is used throughout without a null check, so
// it has to live as long as the object.
bool RefuseTransform(Object* object) {
    if (object->kind() != Object::Kind::Transform) return false;
    auto* t = static_cast<Transform*>(object);
    HostLog::Error(fmt::format(
        "[engine] the transform of '{}' cannot be destroyed; destroy the object instead", t->name()));
    return true;
}
}  // namespace

void EngineState::RequestDestroy(Object* object, float delay) {
    if (!object || object->destroyRequested_ || RefuseTransform(object)) return;
    auto* g = object->kind() == Object::Kind::GameObject ? static_cast<GameObject*>(object) : nullptr;
    if (g && g->dying_) return;
    if (delay > 0) {
        // Not marked yet, so the object behaves normally until due. The delay runs on game time
        // and stands still at time scale 0.
        timedDestroys.push_back({engine.time_ + delay, Ref<Object>(object)});
        return;
    }
    object->destroyRequested_ = true;
    if (g) {
        // Marked now so that the subtree gets no more frame calls; who goes is settled at the
        // end of the frame, so a child moved out meanwhile stays.
        Transform* parent = g->transform()->parent();
        // Passing on the parent's state matters because the mark is worked out from an object's
        // own request or a doomed ancestor.
        MarkDoomed(g, parent && parent->gameObject()->IsDestroying());
    } else {
        object->destroying_ = true;
    }
    destroyQueue.emplace_back(object);
}

void EngineState::MarkDoomed(GameObject* g, bool ancestorDoomed) {
    if (g->dying_) return;
    // Works in both directions: called with false for a child that left a doomed tree, it lifts
    // the mark unless the child was itself requested.
    bool doomed = g->destroyRequested_ || ancestorDoomed;
    if (doomed == g->destroying_) return;  // the subtree below already agrees
    g->destroying_ = doomed;
    // A component destroyed on its own keeps its mark when the object's is lifted.
    for (auto& c : g->components_) c->destroying_ = c->destroyRequested_ || doomed;
    for (Transform* child : g->transform()->children_.Items()) MarkDoomed(child->gameObject(), doomed);
}

// Hooks and deletion happen inside this call, without waiting for the end of the frame, so the
// caller must not use the pointer afterwards.
void EngineState::DestroyNow(Object* object) {
    if (!object || RefuseTransform(object)) return;
    if (object->kind() == Object::Kind::GameObject) {
        DestroyObjectTree(static_cast<GameObject*>(object));
    } else {
        DestroyComponentNow(static_cast<Component*>(object));
    }
}

void EngineState::ProcessDestroys() {
    if (!timedDestroys.empty()) {
        const double now = engine.time_;
        std::vector<Object*> due;
        std::erase_if(timedDestroys, [&](const TimedDestroy& t) {
            if (!t.object) return true;
            if (t.due > now + kEpsilon) return false;
            // Plain pointers will do: RequestDestroy only marks and queues, so none of these is
            // deleted before the loop below reaches it.
            due.push_back(t.object.Get());
            return true;
        });
        for (Object* o : due) RequestDestroy(o, 0);
    }
    // OnDestroy hooks may destroy more; those go in the same frame.
    for (int round = 0; round < 64 && !destroyQueue.empty(); ++round) {
        auto batch = std::move(destroyQueue);
        destroyQueue.clear();
        for (auto& ref : batch) {
            Object* o = ref.Get();
            if (!o || RefuseTransform(o)) continue;
            if (o->kind() == Object::Kind::GameObject) {
                DestroyObjectTree(static_cast<GameObject*>(o));
            } else {
                // Removal is deferred, so several components leaving one object are taken out of
                // its list in a single sweep after the batch.
                DestroyComponentNow(static_cast<Component*>(o), true);
            }
        }
        CompactComponentLists();
    }
}

void EngineState::CompactComponentLists() {
    auto objects = std::move(componentListsToCompact);
    componentListsToCompact.clear();
    for (auto& ref : objects) {
        GameObject* g = ref.Get();
        if (!g) continue;
        // Deleting a component may run code that looks at the list: take them out first.
        std::vector<std::unique_ptr<Component>> leaving;
        std::erase_if(g->components_, [&](std::unique_ptr<Component>& c) {
            if (!c->removalPending_) return false;
            leaving.push_back(std::move(c));
            return true;
        });
    }
}

namespace {
// Children before their parent, siblings in order: the exit order.
void CollectPostOrder(GameObject* g, std::vector<Ref<GameObject>>& out) {
    Transform* t = g->transform();
    // For A with children B and C, where B has a child D, the result is D, B, C, A.
    for (int i = 0, n = t->childCount(); i < n; ++i) CollectPostOrder(t->GetChild(i)->gameObject(), out);
    out.emplace_back(g);
}
}  // namespace

bool EngineState::Owns(const GameObject* g) const {
    // The comparison matters as well as the range: a slot number alone could point at some other
    // object.
    return g->engineSlot_ < objects.size() && objects[g->engineSlot_].get() == g;
}

void EngineState::DeleteObject(GameObject* g) {
    if (!Owns(g)) return;
    const size_t slot = g->engineSlot_;
    std::unique_ptr<GameObject> doomed = std::move(objects[slot]);
    if (slot + 1 != objects.size()) {
        // The last object fills the gap, so deletion costs the same at any position, but the order
        // of objects is not kept. Deleting slot 1 of 5 moves the one from slot 4 to slot 1.
        objects[slot] = std::move(objects.back());
        objects[slot]->engineSlot_ = slot;
    }
    objects.pop_back();
    // Deleted only once the list is whole again: a destructor may create or look up objects.
}

// Works in separate passes over the whole tree: mark, disable hooks, OnDestroy, subsystems,
// strays, deletion. The tree is held as weak Refs because a hook may delete parts of it between
// passes.
void EngineState::DestroyObjectTree(GameObject* root) {
    // A hook destroying its own object again finds it going already.
    if (root->dying_ || !Owns(root)) return;
    std::vector<Ref<GameObject>> refs;
    CollectPostOrder(root, refs);
    for (auto& ref : refs) {
        GameObject* g = ref.Get();
        // Set on the whole tree before the first hook runs, so a nested destroy of one of its
        // objects returns at once. No hook has run since the collection, hence no null check.
        g->dying_ = true;
        g->destroying_ = true;
        for (auto& c : g->components_) c->destroying_ = true;
    }
    // Disable hooks first, as when the object is deactivated, children first.
    for (auto& ref : refs) {
        GameObject* g = ref.Get();
        if (!g || !g->activeInHierarchy_) continue;
        for (size_t i = 0; i < g->components_.size() && ref; ++i) {
            Component* c = g->components_[i].get();
            if (c->enableCalled_) CallDisable(c);
            if (ref) c->StopAllRoutines();
        }
        // Cleared after the object's disable hooks, which therefore still see it as active.
        if (ref) g->activeInHierarchy_ = false;
    }
    for (auto& ref : refs) {
        GameObject* g = ref.Get();
        for (size_t i = 0; g && i < g->components_.size(); ++i) {
            Component* c = g->components_[i].get();
            c->CancelInvoke();
            c->StopAllRoutines();
            // Cleared first: a hook that destroys an ancestor at once must not run this one again.
            if (c->awoken_ && c != g->transform_) {
                c->awoken_ = false;
                Engine::Guard("OnDestroy", c, [c] { c->OnDestroy(); });
            }
            // OnDestroy may have deleted the object, so the loop test needs a fresh pointer before
            // it reads the list size.
            g = ref.Get();
        }
    }
    for (auto& ref : refs) {
        // Told after the tree's OnDestroy hooks and before its deletion: hooks could still use the
        // subsystem, and the pointer it receives is still valid.
        if (GameObject* g = ref.Get()) Notify([&](FrameSubsystem& s) { s.ObjectDestroyed(g); });
    }
    // Objects parented into the tree by the hooks go properly, with their own hooks.
    for (auto& ref : refs) {
        GameObject* g = ref.Get();
        if (!g) continue;
        for (int round = 0; round < 64; ++round) {
            // Searched again from the first child after each removal, because destroying a stray
            // changes the child list.
            GameObject* stray = nullptr;
            for (Transform* c : g->transform()->children_.Items()) {
                if (!c->gameObject()->dying_) {
                    stray = c->gameObject();
                    break;
                }
            }
            if (!stray) break;
            DestroyObjectTree(stray);
        }
    }
    // Children before parents, so that no object outlives its parent.
    for (auto& ref : refs) {
        GameObject* g = ref.Get();
        if (!g) continue;
        g->transform()->DetachFromParent();
        // Must come before the deletion, as the name belongs to the object.
        NameRemoved(g->name());
        DeleteObject(g);
    }
}

void EngineState::DestroyComponentNow(Component* component, bool deferRemoval) {
    GameObject* g = component->gameObject();
    if (!g || g->dying_ || component->removalPending_) return;  // already on its way out
    // Watches the component across the hooks below, which may destroy it or its whole object; it
    // is asked again after each of them.
    Ref<Component> alive(component);
    component->destroyRequested_ = true;
    component->destroying_ = true;
    if (component->enableCalled_) CallDisable(component);
    if (!alive) return;
    component->CancelInvoke();
    component->StopAllRoutines();
    if (component->awoken_) {
        // Cleared first: its object destroyed meanwhile, even from this hook, must not repeat it.
        component->awoken_ = false;
        Engine::Guard("OnDestroy", component, [component] { component->OnDestroy(); });
    }
    if (alive) Notify([&](FrameSubsystem& s) { s.ComponentDestroyed(component); });
    if (!alive) return;
    if (!deferRemoval) {
        g->RemoveComponentNow(component);
        return;
    }
    // The component stays in its object's list until CompactComponentLists, and this flag makes a
    // further destroy of it return early.
    component->removalPending_ = true;
    // Compares with the last entry alone, which merges runs: removals from g1, g1, g2 give two
    // entries. A repeat further apart does no harm, as the second sweep finds nothing flagged.
    if (componentListsToCompact.empty() || componentListsToCompact.back().Get() != g)
        componentListsToCompact.emplace_back(g);
}

void EngineState::KeepAcrossScenes(GameObject* object) {
    // Scenes list roots only, so keeping a child means keeping the whole tree it belongs to.
    GameObject* root = object;
    while (root->transform()->parent()) root = root->transform()->parent()->gameObject();
    if (root->scene_ == keptScene.get()) return;
    if (root->scene_) root->scene_->roots_.Remove(root);
    root->scene_ = keptScene.get();
    keptScene->roots_.PushBack(root);
}

void EngineState::UnloadScene(Scene& scene) {
    // Repeated because exit hooks may create new roots in the scene while it empties; the limit
    // ends the exchange if they never stop.
    for (int round = 0; round < 64 && !scene.roots_.empty(); ++round) {
        // Copied first, since destroying a root takes it out of the list being read.
        std::vector<Ref<GameObject>> roots(scene.roots_.Items().begin(), scene.roots_.Items().end());
        for (auto& root : roots) {
            if (GameObject* g = root.Get()) DestroyObjectTree(g);
        }
    }
}

void EngineState::DestroyEverything() {
    UnloadScene(*activeScene);
    UnloadScene(*keptScene);
    // Anything left (objects created by exit hooks during teardown).
    for (int round = 0; round < 1000 && !objects.empty(); ++round) {
        // Climbs from the last object to its root, so a tree goes as a whole with its hooks in the
        // usual order.
        GameObject* g = objects.back().get();
        while (g->transform()->parent()) g = g->transform()->parent()->gameObject();
        if (g->dying_) {
            // Only a broken tree gets here; delete it without hooks.
            DeleteObject(objects.back().get());
            continue;
        }
        DestroyObjectTree(g);
    }
}

// --- scenes ---

void Engine::RequestSceneLoad(const std::string& name) {
    // The name is overwritten, so of several requests in one frame the last one wins.
    state_->pendingScene = name;
    state_->sceneRequested = true;
}

bool Engine::LoadSceneNow(const std::string& name) {
    EngineState& s = *state_;
    if (!s.sceneLoader || !s.sceneLoader->Exists(name)) {
        HostLog::Error(
            fmt::format("[scene] no scene named '{}'; staying in '{}'", name, s.activeScene->name()));
        return false;
    }
    // Runs while the old scene is still whole: a failed preparation leaves it untouched. After
    // this point there is no way back, and a false result from Populate leaves the new scene
    // active.
    if (!s.sceneLoader->Prepare(name)) return false;
    // The old scene stays the active one while it empties, so objects created by exit hooks land
    // in it and go in a later round.
    s.UnloadScene(*s.activeScene);
    s.activeScene = std::make_unique<Scene>(name);
    return s.sceneLoader->Populate(*s.activeScene, name);
}

}  // namespace host
