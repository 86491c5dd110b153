/*
 * Implements the part of a component that talks to the engine: enabling, timed calls, routines and
 * the fixed-update hook. The component keeps flags and shared state records, while EngineState
 * does the scheduling and runs the callbacks. Invokes and routines need a current engine and do
 * nothing without one. Cancelling an invoke works by marking its shared record.
 */
#include "host/core/Component.h"

#include <algorithm>
#include <cmath>
#include <typeinfo>
#include <unordered_map>

#include "host/core/EngineInternal.h"
#include "host/core/GameObject.h"
#include "host/core/TypeName.h"

namespace host {

// Marks the routines as ended because their state may be shared beyond this component, and
// RoutineHandle::IsRunning reads these flags.
Component::~Component() {
    if (engine_) EngineState::Of(*engine_).Unregister(this);
    for (auto& r : routines_) {
        r->stopped = true;
        r->done = true;
    }
}

void Component::SetFixedUpdateWanted(bool wanted) {
    // A component whose fixedUpdateOverridden_ is unset cannot be switched on; switching off is
    // still let through.
    if (wanted && !fixedUpdateOverridden_) return;
    if (((hooks_ & kHookFixedUpdate) != 0) == wanted) return;
    hooks_ = static_cast<uint8_t>(wanted ? hooks_ | kHookFixedUpdate : hooks_ & ~kHookFixedUpdate);
    if (engine_) EngineState::Of(*engine_).SetPhase(this, EngineState::kFixedUpdate, wanted);
}

Transform* Component::transform() const {
    return gameObject_ ? gameObject_->transform() : nullptr;
}

const std::string& Component::name() const {
    static const std::string empty;
    return gameObject_ ? gameObject_->name() : empty;
}

const std::string& Component::TypeName() const {
    // One cache entry per dynamic type.
    static thread_local std::unordered_map<const std::type_info*, std::string> cache;
    const std::type_info& type = typeid(*this);
    auto it = cache.find(&type);
    // References to unordered_map elements survive rehashing, so the returned name stays valid as
    // more types are added. It belongs to the calling thread's cache and must not outlive that
    // thread.
    if (it == cache.end()) it = cache.emplace(&type, PlainTypeName(type)).first;
    return it->second;
}

void Component::SetEnabled(bool enabled) {
    if (enabled_ == enabled) return;
    enabled_ = enabled;
    // On an inactive or dying object only the flag changes and no callback runs.
    if (!gameObject_ || !gameObject_->activeInHierarchy() || IsDestroying()) return;
    Engine* engine = gameObject_->engine_;
    if (!engine) return;
    // enableCalled_ keeps the callbacks paired: no second enable without a disable between, and no
    // disable without an earlier enable. Before awoken_ is set, enabling just records the flag.
    if (enabled && awoken_ && !enableCalled_) {
        EngineState::Of(*engine).CallEnable(this);
    } else if (!enabled && enableCalled_) {
        EngineState::Of(*engine).CallDisable(this);
    }
}

bool Component::isActiveAndEnabled() const {
    return enabled_ && gameObject_ && gameObject_->activeInHierarchy() && enableCalled_;
}

void Component::Invoke(const std::string& name, float delay, std::function<void()> call) {
    // The negative rate stands for a single call.
    InvokeRepeating(name, delay, -1.0f, std::move(call));
}

void Component::InvokeRepeating(const std::string& name, float delay, float rate,
                                std::function<void()> call) {
    Engine* engine = Engine::Current();
    if (!engine || !call) return;
    // A broken delay or rate makes a single call now.
    if (!std::isfinite(delay)) delay = 0;
    if (!std::isfinite(rate)) rate = -1;
    auto state = std::make_shared<InvokeState>();
    state->name = name;
    state->rate = rate;
    state->call = std::move(call);
    // This list and the scheduler share one record, so setting cancelled here is visible there. It
    // has to be stored before state is moved away below.
    invokes_.push_back(state);
    // On the frame's clock, also when scheduled from inside a physics step.
    double now = EngineState::Of(*engine).FrameTime();
    // A negative delay counts as zero: at frame time 10, a delay of 0.5 gives 10.5 and a delay of
    // -2 gives 10.
    EngineState::Of(*engine).ScheduleInvoke(this, std::move(state), now + std::max(0.0f, delay));
}

void Component::CancelInvoke(const std::string& name) {
    // The predicate also sets the flag, since erasing the entry here does not take the record out
    // of the scheduler.
    std::erase_if(invokes_, [&](const std::shared_ptr<InvokeState>& s) {
        if (s->name != name) return false;
        s->cancelled = true;
        return true;
    });
}

void Component::CancelInvoke() {
    for (auto& s : invokes_) s->cancelled = true;
    invokes_.clear();
}

bool Component::IsInvoking(const std::string& name) const {
    return std::any_of(invokes_.begin(), invokes_.end(), [&](const std::shared_ptr<InvokeState>& s) {
        return !s->cancelled && s->name == name;
    });
}

bool Component::IsInvoking() const {
    return std::any_of(invokes_.begin(), invokes_.end(),
                       [](const std::shared_ptr<InvokeState>& s) { return !s->cancelled; });
}

RoutineHandle Component::StartRoutine(Routine routine) {
    Engine* engine = Engine::Current();
    if (!engine) return {};
    return EngineState::Of(*engine).StartRoutine(this, std::move(routine));
}

void Component::StopRoutine(const RoutineHandle& handle) {
    if (auto s = handle.Lock()) {
        // A handle to another component's routine is ignored; an expired handle fails the lock
        // above.
        if (s->owner.Get() == this && Engine::Current()) EngineState::Of(*Engine::Current()).StopRoutine(s);
    }
}

void Component::StopAllRoutines() {
    if (routines_.empty() || !Engine::Current()) return;
    // Walks a copy, so the loop stays valid even if stopping a routine changes routines_.
    auto copy = routines_;
    for (auto& s : copy) EngineState::Of(*Engine::Current()).StopRoutine(s);
}

bool RoutineHandle::IsRunning() const {
    auto s = state_.lock();
    return s && !s->done && !s->stopped;
}

}  // namespace host
