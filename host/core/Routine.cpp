/*
 * Each co_await in a routine becomes a record in its RoutineState: the kind of wait, the data that
 * ends it and the frame it began in. The await_transform overloads store their data and go through
 * Suspend. They all dereference state, so it must be set before the coroutine is first resumed;
 * the initial suspend leaves room for that.
 */
#include "host/core/Routine.h"

#include <cmath>

#include "host/core/EngineInternal.h"

namespace host {
namespace {
std::suspend_always Suspend(RoutineState* s, RoutineState::Wait wait) {
    Engine* engine = Engine::Current();
    s->wait = wait;
    s->suspendFrame = engine ? engine->frameCount() : 0;
    return {};
}

// A broken wait is no wait, as for delayed calls; an endless one stays endless.
double Seconds(float s) {
    return std::isnan(s) ? 0.0 : s;
}
}  // namespace

std::suspend_always Routine::promise_type::await_transform(WaitSeconds w) {
    Engine* engine = Engine::Current();
    // The deadline is absolute on the game clock: at 10.0, a wait of 0.5 gives 10.5.
    state->resumeAt = (engine ? EngineState::Of(*engine).FrameTime() : 0) + Seconds(w.seconds);
    return Suspend(state, RoutineState::Wait::Seconds);
}

std::suspend_always Routine::promise_type::await_transform(WaitSecondsRealtime w) {
    Engine* engine = Engine::Current();
    state->resumeAt = (engine ? engine->unscaledTime() : 0) + Seconds(w.seconds);
    return Suspend(state, RoutineState::Wait::SecondsRealtime);
}

std::suspend_always Routine::promise_type::await_transform(NextFrame) {
    return Suspend(state, RoutineState::Wait::Frame);
}

std::suspend_always Routine::promise_type::await_transform(EndOfFrame) {
    return Suspend(state, RoutineState::Wait::EndOfFrame);
}

std::suspend_always Routine::promise_type::await_transform(WaitUntil w) {
    state->condition = std::move(w.condition);
    return Suspend(state, RoutineState::Wait::Until);
}

std::suspend_always Routine::promise_type::await_transform(WaitWhile w) {
    state->condition = std::move(w.condition);
    return Suspend(state, RoutineState::Wait::While);
}

Routine::promise_type::ChildAwaiter Routine::promise_type::await_transform(Routine child) {
    Engine* engine = Engine::Current();
    Component* owner = state->owner.Get();
    // Ready means the parent goes on without suspending; a child not handed over is destroyed with
    // the parameter.
    if (!engine || !owner || !child.Valid()) return {true};
    RoutineHandle handle = EngineState::Of(*engine).StartRoutine(owner, std::move(child));
    auto childState = handle.Lock();
    // A child that finished during its start leaves nothing to wait for, so the parent must not
    // suspend on it.
    if (!childState || childState->done) return {true};
    state->child = childState;
    // Called for the wait record only; the ChildAwaiter does the actual suspending.
    Suspend(state, RoutineState::Wait::Child);
    return {false};
}

}  // namespace host
