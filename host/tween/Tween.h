// Tweens: a value driven from where it is to where it should be over a time, through an
// easing curve. The engine's TweenSystem ticks them in the frame's tween phase, on game time
// unless a tween asks for unscaled time. A tween belongs to a target object and ends with it:
// once the target is destroyed (or waiting for destruction) the tween is dropped without
// touching it and its completion callback never runs.
//
// Rules every tween keeps:
// - the start value is read when the tween first ticks, so a tween made now starts from
//   wherever the value is then;
// - a duration of 0, below 0 or NaN completes at the first tick;
// - the end value is exact: the last tick writes `to` itself, not an eased approximation;
// - callbacks run guarded (a throw is logged and the frame goes on), and a callback that kills
//   tweens, makes new ones or destroys objects is safe: tweens made during the tick wait for
//   the next frame, killed ones are skipped.
//
// Relies on host/core (Engine subsystems, Object liveness through Ref, Transform).
#pragma once

#include <cstddef>
#include <functional>
#include <memory>
#include <vector>

#include "host/core/Engine.h"
#include "host/core/Math.h"
#include "host/core/Ref.h"
#include "host/tween/Ease.h"

namespace host {

class Object;
class Transform;

namespace detail {
struct TweenState;
}

// A weak handle to one tween: copyable, and harmless once the tween is over (every call
// then does nothing, IsActive answers false).
class TweenHandle {
  public:
    TweenHandle() = default;

    // Replaces the completion callback; it runs once, when the tween reaches its end (or is
    // killed with complete).
    TweenHandle OnComplete(std::function<void()> callback);
    TweenHandle SetEase(Ease ease);
    // True: the tween runs on unscaled time (goes on while the game is paused).
    TweenHandle SetUpdate(bool unscaled);
    // Stops the tween; with complete, it first jumps to its end value and runs its callback.
    void Kill(bool complete = false);
    bool IsActive() const;

  private:
    friend class TweenSystem;
    explicit TweenHandle(std::weak_ptr<detail::TweenState> state) : state_(std::move(state)) {}
    std::weak_ptr<detail::TweenState> state_;
};

class TweenSystem : public FrameSubsystem {
  public:
    ~TweenSystem() override;

    // The current engine's system, added to it on first use; nullptr without an engine.
    static TweenSystem* Current();

    // A tween of target (nullptr: a tween bound to no object). begin reads the start value at
    // the first tick; apply writes the eased progress (0..1, more for an overshooting curve)
    // and is called with end = true exactly once, for the last write.
    TweenHandle Add(const Object* target, float duration, std::function<void()> begin,
                    std::function<void(float eased, bool end)> apply);
    // Kills every tween whose target is target; the number killed.
    int Kill(const Object* target, bool complete);
    // Tweens still running (killed and finished ones are not counted).
    size_t activeCount() const;

    void Tweens(float delta, float unscaledDelta) override;

  private:
    friend class TweenHandle;
    static void Finish(const std::shared_ptr<detail::TweenState>& state, bool complete);

    std::vector<std::shared_ptr<detail::TweenState>> tweens_;
    bool ticking_ = false;
};

// Factories of the common tweens; the default ease is OutQuad. Without an engine they log one
// line and return an empty handle.
class Tween {
  public:
    static TweenHandle Scale(Transform* target, Vector3 to, float duration);             // local scale
    static TweenHandle LocalMove(Transform* target, Vector3 to, float duration);         // local position
    static TweenHandle Move(Transform* target, Vector3 to, float duration);              // world position
    static TweenHandle LocalRotate(Transform* target, Vector3 eulerTo, float duration);  // the short way
    static TweenHandle Value(const Object* target, float from, float to, float duration,
                             std::function<void(float)> setter);
    // Kills every tween of the target (for a transform, the tweens made on that transform).
    static int Kill(const Object* target, bool complete = false);
};

}  // namespace host
