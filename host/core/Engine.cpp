#include "host/core/Engine.h"

#include <algorithm>
#include <cmath>

#include <fmt/format.h>

#include "host/core/GameObject.h"
#include "host/core/HostLog.h"
#include "host/core/Random.h"
#include "host/core/RectTransform.h"

namespace host {
namespace {
thread_local Engine* g_current = nullptr;
constexpr double kEpsilon = 1e-9;
}  // namespace

RoutineState::~RoutineState() {
    if (handle) handle.destroy();
}

Engine::Engine(EngineOptions options)
    : options_(options),
      previous_(g_current),
      activeScene_(std::make_unique<Scene>("")),
      keptScene_(std::make_unique<Scene>("DontDestroyOnLoad")) {
    g_current = this;
    Random::InitState(options_.seed);
}

Engine::~Engine() {
    UnloadScene(*activeScene_);
    UnloadScene(*keptScene_);
    // Anything left (objects created by OnDestroy hooks during teardown).
    while (!objects_.empty()) {
        GameObject* g = objects_.begin()->second.get();
        while (g->transform()->parent()) g = g->transform()->parent()->gameObject();
        DestroyObjectTree(g);
    }
    routines_.clear();
    g_current = previous_;
}

Engine* Engine::Current() {
    return g_current;
}

void Engine::Guard(const char* what, const Component* where, const std::function<void()>& call) {
    try {
        call();
    } catch (const std::exception& e) {
        HostLog::Error(fmt::format("[engine] {} of {} on '{}' failed: {}", what,
                                   where ? where->TypeName() : "?", where ? where->name() : "?", e.what()));
    } catch (...) {
        HostLog::Error(fmt::format("[engine] {} of {} on '{}' failed with an unknown error", what,
                                   where ? where->TypeName() : "?", where ? where->name() : "?"));
    }
}

void Engine::AddSubsystem(FrameSubsystem* subsystem) {
    if (std::find(subsystems_.begin(), subsystems_.end(), subsystem) == subsystems_.end())
        subsystems_.push_back(subsystem);
}

void Engine::RemoveSubsystem(FrameSubsystem* subsystem) {
    std::erase(subsystems_, subsystem);
}

void Engine::SetSceneLoader(std::unique_ptr<SceneLoader> loader) {
    sceneLoader_ = std::move(loader);
}

// --- the frame ---

void Engine::Step(float unscaledDelta) {
    ++frameCount_;
    unscaledDelta_ = std::max(0.0f, unscaledDelta);
    unscaledTime_ += unscaledDelta_;
    delta_ = std::min(unscaledDelta_, options_.maximumDeltaTime) * timeScale_;
    time_ += delta_;

    RunStarts();

    // Physics at a fixed step of game time; a long frame runs several steps.
    fixedAccumulator_ += delta_;
    const double fixed = options_.fixedDeltaTime;
    while (fixedAccumulator_ + kEpsilon >= fixed) {
        fixedAccumulator_ -= fixed;
        fixedTime_ += fixed;
        inFixedStep_ = true;
        ForEachLive("FixedUpdate", [](Component* c) { c->FixedUpdate(); });
        for (FrameSubsystem* s : std::vector(subsystems_)) s->PhysicsStep(options_.fixedDeltaTime);
        inFixedStep_ = false;
    }

    for (FrameSubsystem* s : std::vector(subsystems_)) s->Input();

    RunStarts();
    ForEachLive("Update", [](Component* c) { c->Update(); });

    RunInvokes();
    RunRoutines(false);

    for (FrameSubsystem* s : std::vector(subsystems_)) s->Tweens(delta_, unscaledDelta_);

    ForEachLive("LateUpdate", [](Component* c) { c->LateUpdate(); });

    for (FrameSubsystem* s : std::vector(subsystems_)) s->Render();

    RunRoutines(true);
    ProcessDestroys();

    if (sceneRequested_) {
        sceneRequested_ = false;
        LoadSceneNow(pendingScene_);
    }
    CompactComponents();
}

void Engine::RunFor(float seconds, float frameTime) {
    double end = unscaledTime_ + seconds - kEpsilon;
    while (unscaledTime_ < end) Step(frameTime);
}

void Engine::RunStarts() {
    size_t n = components_.size();
    for (size_t i = 0; i < n; ++i) {
        Component* c = components_[i].Get();
        if (!c || c->started_ || !c->awoken_ || !c->isActiveAndEnabled() || c->IsDestroying()) continue;
        c->started_ = true;
        Guard("Start", c, [c] { c->Start(); });
    }
}

void Engine::ForEachLive(const char* what, const std::function<void(Component*)>& call) {
    // Components added during the walk join from the next frame.
    size_t n = components_.size();
    for (size_t i = 0; i < n; ++i) {
        Component* c = components_[i].Get();
        if (!c) continue;
        if (!c->started_ || !c->isActiveAndEnabled() || c->IsDestroying()) continue;
        Guard(what, c, [&] { call(c); });
    }
}

void Engine::RegisterComponent(Component* component) {
    components_.emplace_back(component);
}

void Engine::CompactComponents() {
    size_t dead = static_cast<size_t>(
        std::count_if(components_.begin(), components_.end(), [](const Ref<Component>& r) { return !r; }));
    if (dead > 64 && dead * 4 > components_.size())
        std::erase_if(components_, [](const Ref<Component>& r) { return !r; });
}

// --- delayed calls ---

void Engine::ScheduleInvoke(Component* owner, std::shared_ptr<InvokeState> state, double due) {
    invokes_.push(PendingInvoke{due, invokeSeq_++, Ref<Component>(owner), std::move(state)});
}

void Engine::RunInvokes() {
    int calls = 0;
    while (!invokes_.empty() && invokes_.top().due <= time_ + kEpsilon) {
        PendingInvoke p = invokes_.top();
        invokes_.pop();
        Component* owner = p.owner.Get();
        if (!owner || p.state->cancelled || owner->IsDestroying()) continue;
        if (++calls > 100000) {
            HostLog::Error(
                "[engine] more than 100000 delayed calls in one frame; the rest waits for the next");
            invokes_.push(p);
            break;
        }
        Guard("delayed call", owner, [&] { p.state->call(); });
        owner = p.owner.Get();
        if (!owner) continue;
        if (p.state->rate < 0 || p.state->cancelled) {
            std::erase(owner->invokes_, p.state);
            continue;
        }
        // Catch-up: the next call is due one interval after this one, possibly still in this frame.
        double next = p.state->rate > 0 ? p.due + p.state->rate : time_ + kEpsilon * 10;
        invokes_.push(PendingInvoke{next, invokeSeq_++, p.owner, p.state});
    }
}

// --- routines ---

RoutineHandle Engine::StartRoutine(Component* owner, Routine routine, std::shared_ptr<RoutineState> parent) {
    if (!owner || !routine.Valid()) return {};
    if (!owner->gameObject() || !owner->gameObject()->activeInHierarchy() || owner->IsDestroying()) {
        HostLog::Error(fmt::format("[engine] routine of {} not started: '{}' is inactive or destroyed",
                                   owner->TypeName(), owner->name()));
        return {};
    }
    auto state = std::make_shared<RoutineState>();
    state->handle = routine.Release();
    state->handle.promise().state = state.get();
    state->owner = Ref<Component>(owner);
    owner->routines_.push_back(state);
    routines_.push_back(state);
    Resume(state);
    return RoutineHandle(state);
}

void Engine::Resume(const std::shared_ptr<RoutineState>& state) {
    if (state->done || state->stopped || !state->handle) return;
    state->wait = RoutineState::Wait::Running;
    state->child.reset();
    state->running = true;
    state->handle.resume();
    state->running = false;
    bool finished = state->handle.done();
    if (finished) {
        if (auto error = state->handle.promise().error) {
            Component* owner = state->owner.Get();
            Guard("routine", owner, [&] { std::rethrow_exception(error); });
        }
    }
    if (finished || state->stopped) {
        state->done = true;
        state->handle.destroy();
        state->handle = {};
        if (Component* owner = state->owner.Get()) std::erase(owner->routines_, state);
    }
}

void Engine::StopRoutine(const std::shared_ptr<RoutineState>& state) {
    if (!state || state->done) return;
    state->stopped = true;
    if (state->child) StopRoutine(state->child);
    if (state->running) return;  // its frame goes when it next suspends
    state->done = true;
    if (state->handle) state->handle.destroy();
    state->handle = {};
    if (Component* owner = state->owner.Get()) std::erase(owner->routines_, state);
}

void Engine::RunRoutines(bool endOfFrame) {
    using Wait = RoutineState::Wait;
    auto snapshot = routines_;
    for (auto& s : snapshot) {
        if (s->done || s->stopped) continue;
        Component* owner = s->owner.Get();
        if (!owner || owner->IsDestroying()) {
            StopRoutine(s);
            continue;
        }
        bool later = frameCount_ > s->suspendFrame;
        bool resume = false;
        if (endOfFrame) {
            resume = s->wait == Wait::EndOfFrame;
        } else {
            switch (s->wait) {
                case Wait::Frame:
                    resume = later;
                    break;
                case Wait::Seconds:
                    resume = later && time_ + kEpsilon >= s->resumeAt;
                    break;
                case Wait::SecondsRealtime:
                    resume = later && unscaledTime_ + kEpsilon >= s->resumeAt;
                    break;
                case Wait::Until:
                    resume = later && s->condition && s->condition();
                    break;
                case Wait::While:
                    resume = later && !(s->condition && s->condition());
                    break;
                case Wait::Child:
                    resume = s->child && s->child->done;
                    break;
                default:
                    break;
            }
        }
        if (resume) Resume(s);
    }
    std::erase_if(routines_, [](const std::shared_ptr<RoutineState>& s) { return s->done; });
}

// --- objects and destruction ---

GameObject* Engine::CreateObject(const std::string& name, bool rectTransform) {
    std::unique_ptr<GameObject> object(new GameObject(name));
    GameObject* g = object.get();
    std::unique_ptr<Transform> transform(rectTransform ? new RectTransform() : new Transform());
    g->transform_ = transform.get();
    transform->gameObject_ = g;
    transform->awoken_ = true;
    transform->enableCalled_ = true;
    g->components_.push_back(std::move(transform));
    g->scene_ = activeScene_.get();
    activeScene_->roots_.push_back(g);
    g->activeInHierarchy_ = true;
    objects_.emplace(g->GetInstanceID(), std::move(object));
    return g;
}

void Engine::RequestDestroy(Object* object, float delay) {
    if (!object || object->IsDestroying()) return;
    if (delay > 0) {
        timedDestroys_.push_back({time_ + delay, Ref<Object>(object)});
        return;
    }
    MarkPendingDestroy(object);
    destroyQueue_.emplace_back(object);
}

void Engine::MarkPendingDestroy(Object* object) {
    // Objects waiting for destruction get no more frame calls, nor do their children.
    object->MarkDestroying();
    if (auto* g = dynamic_cast<GameObject*>(object)) {
        for (auto& c : g->components_) c->MarkDestroying();
        Transform* t = g->transform();
        for (int i = 0; i < t->childCount(); ++i) MarkPendingDestroy(t->GetChild(i)->gameObject());
    }
}

void Engine::DestroyNow(Object* object) {
    if (!object) return;
    if (auto* g = dynamic_cast<GameObject*>(object)) {
        DestroyObjectTree(g);
    } else if (auto* c = dynamic_cast<Component*>(object)) {
        DestroyComponentNow(c);
    }
}

void Engine::ProcessDestroys() {
    for (auto it = timedDestroys_.begin(); it != timedDestroys_.end();) {
        if (!it->object) {
            it = timedDestroys_.erase(it);
        } else if (it->due <= time_ + kEpsilon) {
            Object* o = it->object.Get();
            it = timedDestroys_.erase(it);
            if (!o->IsDestroying()) {
                MarkPendingDestroy(o);
                destroyQueue_.emplace_back(o);
            }
        } else {
            ++it;
        }
    }
    // OnDestroy hooks may destroy more; those go in the same frame.
    for (int round = 0; round < 64 && !destroyQueue_.empty(); ++round) {
        auto batch = std::move(destroyQueue_);
        destroyQueue_.clear();
        for (auto& ref : batch) {
            if (Object* o = ref.Get()) DestroyNow(o);
        }
    }
}

namespace {
void CollectTree(GameObject* g, std::vector<GameObject*>& out) {
    out.push_back(g);
    Transform* t = g->transform();
    for (int i = 0; i < t->childCount(); ++i) CollectTree(t->GetChild(i)->gameObject(), out);
}
}  // namespace

void Engine::DestroyObjectTree(GameObject* root) {
    // A hook destroying its own object again finds it going already.
    if (!objects_.count(root->GetInstanceID()) || root->dying_) return;
    std::vector<GameObject*> tree;
    CollectTree(root, tree);
    std::vector<Ref<GameObject>> refs(tree.begin(), tree.end());
    for (auto* g : tree) {
        g->dying_ = true;
        g->MarkDestroying();
    }
    // Disable hooks first, as when the object is deactivated.
    if (root->activeInHierarchy()) root->RefreshActive(false);
    for (auto& ref : refs) {
        GameObject* g = ref.Get();
        if (!g) continue;
        size_t n = g->components_.size();
        for (size_t i = 0; i < n && i < g->components_.size(); ++i) {
            Component* c = g->components_[i].get();
            c->MarkDestroying();
            c->CancelInvoke();
            c->StopAllRoutines();
            if (c->awoken_ && !dynamic_cast<Transform*>(c)) Guard("OnDestroy", c, [c] { c->OnDestroy(); });
        }
    }
    for (auto& ref : refs) {
        if (GameObject* g = ref.Get()) {
            for (FrameSubsystem* s : std::vector(subsystems_)) s->ObjectDestroyed(g);
        }
    }
    if (!objects_.count(root->GetInstanceID())) return;
    root->transform()->DetachFromParent();
    // Delete children before parents so that no object outlives its parent.
    std::vector<GameObject*> order;
    CollectTree(root, order);
    for (auto it = order.rbegin(); it != order.rend(); ++it) {
        GameObject* g = *it;
        g->transform()->children_.clear();
        objects_.erase(g->GetInstanceID());
    }
}

void Engine::DestroyComponentNow(Component* component) {
    GameObject* g = component->gameObject();
    if (!g) return;
    if (dynamic_cast<Transform*>(component)) {
        HostLog::Error(
            fmt::format("[engine] the transform of '{}' cannot be destroyed; destroy the object", g->name()));
        return;
    }
    Ref<Component> alive(component);
    component->MarkDestroying();
    if (component->enableCalled_) {
        component->enableCalled_ = false;
        Guard("OnDisable", component, [component] { component->OnDisable(); });
    }
    component->CancelInvoke();
    component->StopAllRoutines();
    if (alive && component->awoken_) Guard("OnDestroy", component, [component] { component->OnDestroy(); });
    if (alive) g->RemoveComponentNow(component);
}

void Engine::KeepAcrossScenes(GameObject* object) {
    GameObject* root = object;
    while (root->transform()->parent()) root = root->transform()->parent()->gameObject();
    if (root->scene_ == keptScene_.get()) return;
    if (root->scene_) std::erase(root->scene_->roots_, root);
    root->scene_ = keptScene_.get();
    keptScene_->roots_.push_back(root);
}

std::vector<GameObject*> Engine::LoadedRoots() const {
    std::vector<GameObject*> roots = activeScene_->roots_;
    roots.insert(roots.end(), keptScene_->roots_.begin(), keptScene_->roots_.end());
    return roots;
}

void Engine::UnloadScene(Scene& scene) {
    for (int round = 0; round < 64 && !scene.roots_.empty(); ++round) {
        auto roots = scene.roots_;
        for (GameObject* g : roots) {
            if (objects_.count(g->GetInstanceID())) DestroyObjectTree(g);
        }
    }
}

// --- scenes ---

void Engine::RequestSceneLoad(const std::string& name) {
    pendingScene_ = name;
    sceneRequested_ = true;
}

bool Engine::LoadSceneNow(const std::string& name) {
    if (!sceneLoader_ || !sceneLoader_->Exists(name)) {
        HostLog::Error(
            fmt::format("[scene] no scene named '{}'; staying in '{}'", name, activeScene_->name()));
        return false;
    }
    if (!sceneLoader_->Prepare(name)) return false;
    UnloadScene(*activeScene_);
    activeScene_ = std::make_unique<Scene>(name);
    return sceneLoader_->Populate(*activeScene_, name);
}

}  // namespace host
