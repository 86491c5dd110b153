// Tweens: a value driven from where it is to where it should be over a time, through an
// easing curve; sequences that lay tweens, pauses and calls out on one timeline; waypoint
// paths. The engine's TweenSystem ticks them in the frame's tween phase, on game time unless
// a tween asks for unscaled time. A tween belongs to a target object and ends with it: once
// the target is destroyed (or waiting for destruction) the tween is dropped without touching
// it and none of its callbacks runs again.
//
// Sections: TweenHandle (settings, callbacks, control), Sequence, TweenSystem, Tween (the
// factories: transforms, rect transforms, colours and fades, values, punches and shakes, paths).
//
// Rules every tween keeps:
// - the start value is read when the tween starts (its first tick after any delay), so a
//   tween made now starts from wherever the value is then; restarts and loops keep it;
// - a duration of 0, below 0 or NaN completes at the first tick (loops too: they all take no
//   time, so an endless loop of nothing completes at once instead of spinning);
// - the end value is exact: the last tick writes `to` itself, not an eased approximation
//   (a yoyo that ends on a backward loop writes the start value itself);
// - callbacks run guarded (a throw is logged and the frame goes on), and a callback that kills
//   tweens, makes new ones, restarts its own or destroys objects is safe: tweens made during
//   the tick wait for the next frame, killed ones are skipped;
// - a tween given to a sequence is run by that sequence only: its own delay becomes an offset
//   on the timeline, endless loops count once there, and its controls are refused.
//
// Relies on host/core (Engine subsystems, Object liveness through Ref, Transform,
// RectTransform, Random for the shakes).
#pragma once

#include <concepts>
#include <cstddef>
#include <functional>
#include <memory>
#include <type_traits>
#include <vector>

#include "host/core/Engine.h"
#include "host/core/Math.h"
#include "host/core/Ref.h"
#include "host/tween/Ease.h"

namespace host {

class Object;
class Transform;
class RectTransform;

namespace detail {
struct TweenState;
}

// Restart: each loop starts again from the start value. Yoyo: every second loop runs
// backwards to the start value.
enum class LoopType { Restart, Yoyo };

// A weak handle to one tween or sequence: copyable, and harmless once the tween is over
// (every call then does nothing, IsActive answers false).
class TweenHandle {
  public:
    TweenHandle() = default;

    // --- settings (before the tween starts; ease, update and auto-kill at any time) ---
    TweenHandle SetEase(Ease ease);
    // True: the tween runs on unscaled time (goes on while the game is paused).
    TweenHandle SetUpdate(bool unscaled);
    // Seconds of waiting before the start (negative and NaN are 0).
    TweenHandle SetDelay(float seconds);
    // loops = how many times it plays; -1 plays forever; 0 and other negatives count as 1.
    TweenHandle SetLoops(int loops, LoopType type = LoopType::Restart);
    // False keeps a finished tween (paused at its end) until it is killed, so that Restart
    // and Rewind can play it again.
    TweenHandle SetAutoKill(bool autoKill);

    // --- callbacks (each replaces the earlier one; nullptr removes it) ---
    // Once, when the tween starts after its delay (before the first write).
    TweenHandle OnStart(std::function<void()> callback);
    // After every tick's write.
    TweenHandle OnUpdate(std::function<void()> callback);
    // When the tween reaches its end (or is killed with complete); again after each replay.
    TweenHandle OnComplete(std::function<void()> callback);
    // When it is killed or, with auto-kill, right after completing.
    TweenHandle OnKill(std::function<void()> callback);

    // --- control ---
    // Stops the tween; with complete, it first jumps to its end value and runs OnComplete.
    void Kill(bool complete = false);
    // Jumps to the end (as Kill(true) but kept when auto-kill is off).
    void Complete();
    void Pause();
    void Play();
    // Back to the start values and playing again; the delay is waited again when asked.
    void Restart(bool includeDelay = true);
    // Back to the start values, paused.
    void Rewind();

    // Not killed, not finished with auto-kill, and the target still there.
    bool IsActive() const;
    bool IsPlaying() const;
    bool IsComplete() const;
    // Seconds played since the start, delay not counted (loops counted).
    float Elapsed() const;
    // One loop's length in seconds.
    float Duration() const;

  protected:
    friend class TweenSystem;
    friend class Sequence;
    friend class Tween;
    explicit TweenHandle(std::weak_ptr<detail::TweenState> state) : state_(std::move(state)) {}
    std::shared_ptr<detail::TweenState> Live() const;
    std::weak_ptr<detail::TweenState> state_;
};

// A timeline of tweens, pauses and calls. Build it in the frame it is made (it starts with
// the next tween tick); additions after that are refused with one line. Times in seconds.
class Sequence : public TweenHandle {
  public:
    Sequence() = default;

    // At the end of the timeline.
    Sequence Append(TweenHandle tween);
    // At the start time of the item added last.
    Sequence Join(TweenHandle tween);
    // At the given time (the timeline grows to hold it).
    Sequence Insert(float at, TweenHandle tween);
    // At 0, everything else moved later by its length.
    Sequence Prepend(TweenHandle tween);
    Sequence AppendInterval(float seconds);
    Sequence PrependInterval(float seconds);
    Sequence AppendCallback(std::function<void()> callback);
    Sequence InsertCallback(float at, std::function<void()> callback);

  private:
    friend class Tween;
    friend class TweenSystem;
    explicit Sequence(std::weak_ptr<detail::TweenState> state) : TweenHandle(std::move(state)) {}
};

class TweenSystem : public FrameSubsystem {
  public:
    ~TweenSystem() override;

    // The current engine's system, added to it on first use; nullptr without an engine.
    static TweenSystem* Current();

    // A tween of target (nullptr: a tween bound to no object). begin reads the start value
    // when the tween starts; apply writes the eased progress (0 at the start, 1 at the end,
    // outside 0..1 for an overshooting curve). apply is called only while the target is usable.
    TweenHandle Add(const Object* target, float duration, std::function<void()> begin,
                    std::function<void(float eased)> apply);
    // An empty sequence; target only serves Kill by target and its end with that object.
    Sequence AddSequence(const Object* target);
    // Kills every tween whose target is target (sequences set on it and tweens inside
    // sequences too); the number killed.
    int Kill(const Object* target, bool complete);
    // Tweens and sequences the system runs (not killed, not finished with auto-kill; the ones
    // inside sequences are not counted).
    size_t activeCount() const;

    void Tweens(float delta, float unscaledDelta) override;

  private:
    friend class TweenHandle;
    std::vector<std::shared_ptr<detail::TweenState>> tweens_;
    bool ticking_ = false;
};

// What a waypoint path does. Positions are local (to the parent) when local is set.
enum class PathType { Linear, CatmullRom };
struct PathOptions {
    PathType type = PathType::CatmullRom;
    bool local = false;
    // Back to the first point (where the object stood) at the end.
    bool closed = false;
    // Faces along the path: looks at the point lookAhead (a fraction of the path) ahead.
    bool orientToPath = false;
    float lookAhead = 0.01f;
};

// Components whose colour or alpha a fade drives: a public `color` or `alpha` field, or the
// accessor pairs color()/SetColor() and alpha()/SetAlpha().
template <class T>
concept ColorField = requires(T& t) {
    { t.color } -> std::convertible_to<Color>;
    t.color = Color{};
};
template <class T>
concept ColorAccessors = requires(T& t, Color c) {
    { t.color() } -> std::convertible_to<Color>;
    t.SetColor(c);
};
template <class T>
concept AlphaField = requires(T& t) {
    { t.alpha } -> std::convertible_to<float>;
    t.alpha = 1.0f;
};
template <class T>
concept AlphaAccessors = requires(T& t, float a) {
    { t.alpha() } -> std::convertible_to<float>;
    t.SetAlpha(a);
};

// Factories of the common tweens; the default ease is OutQuad (Linear for sequences). Without
// an engine or without a target they log one line and return an empty handle.
class Tween {
  public:
    // --- transforms ---
    static TweenHandle Scale(Transform* target, Vector3 to, float duration);  // local scale
    static TweenHandle Scale(Transform* target, float to, float duration) {
        return Scale(target, Vector3(to), duration);
    }
    static TweenHandle LocalMove(Transform* target, Vector3 to, float duration);  // local position
    static TweenHandle LocalMoveX(Transform* target, float to, float duration);   // one axis, the
    static TweenHandle LocalMoveY(Transform* target, float to, float duration);   // others left to
    static TweenHandle LocalMoveZ(Transform* target, float to, float duration);   // other tweens
    static TweenHandle Move(Transform* target, Vector3 to, float duration);       // world position
    static TweenHandle MoveX(Transform* target, float to, float duration);
    static TweenHandle MoveY(Transform* target, float to, float duration);
    // Euler angles, each axis the short way.
    static TweenHandle LocalRotate(Transform* target, Vector3 eulerTo, float duration);
    // World rotation, the short way.
    static TweenHandle Rotate(Transform* target, Vector3 eulerTo, float duration);

    // --- rect transforms ---
    static TweenHandle AnchorPos(RectTransform* target, Vector2 to, float duration);
    static TweenHandle AnchorPosX(RectTransform* target, float to, float duration);
    static TweenHandle AnchorPosY(RectTransform* target, float to, float duration);
    static TweenHandle SizeDelta(RectTransform* target, Vector2 to, float duration);

    // --- colours and fades: through a getter and a setter, or on a component with a colour
    // or an alpha (images, texts, canvas groups) ---
    static TweenHandle ColorTo(const Object* target, std::function<host::Color()> get,
                               std::function<void(host::Color)> set, host::Color to, float duration);
    // Only the alpha changes; the other channels stay whatever they are at each write.
    static TweenHandle FadeTo(const Object* target, std::function<host::Color()> get,
                              std::function<void(host::Color)> set, float alpha, float duration);
    static TweenHandle AlphaTo(const Object* target, std::function<float()> get,
                               std::function<void(float)> set, float alpha, float duration);
    template <class T>
    requires ColorField<T> || ColorAccessors<T>
    static TweenHandle Color(T* target, host::Color to, float duration) {
        if (!target) return ColorTo(nullptr, nullptr, nullptr, to, duration);
        return ColorTo(target, Getter(target), Setter(target), to, duration);
    }
    template <class T>
    requires ColorField<T> || ColorAccessors<T> || AlphaField<T> || AlphaAccessors<T>
    static TweenHandle Fade(T* target, float alpha, float duration) {
        if constexpr (ColorField<T> || ColorAccessors<T>) {
            if (!target) return FadeTo(nullptr, nullptr, nullptr, alpha, duration);
            return FadeTo(target, Getter(target), Setter(target), alpha, duration);
        } else if constexpr (AlphaField<T>) {
            if (!target) return AlphaTo(nullptr, nullptr, nullptr, alpha, duration);
            return AlphaTo(
                target, [target] { return static_cast<float>(target->alpha); },
                [target](float a) { target->alpha = a; }, alpha, duration);
        } else {
            if (!target) return AlphaTo(nullptr, nullptr, nullptr, alpha, duration);
            return AlphaTo(
                target, [target] { return static_cast<float>(target->alpha()); },
                [target](float a) { target->SetAlpha(a); }, alpha, duration);
        }
    }

    // --- values ---
    static TweenHandle Value(const Object* target, float from, float to, float duration,
                             std::function<void(float)> setter);
    static TweenHandle Value(const Object* target, Vector3 from, Vector3 to, float duration,
                             std::function<void(Vector3)> setter);

    // --- punches and shakes: out and back to where they started ---
    // Swings by punch and back, vibrato half-swings in all; elasticity 0..1 is how far the
    // swings past the start go (0: never beyond it).
    static TweenHandle PunchScale(Transform* target, Vector3 punch, float duration, int vibrato = 10,
                                  float elasticity = 1);
    static TweenHandle PunchPosition(Transform* target, Vector3 punch, float duration, int vibrato = 10,
                                     float elasticity = 1);  // local position
    static TweenHandle PunchRotation(Transform* target, Vector3 punch, float duration, int vibrato = 10,
                                     float elasticity = 1);  // local Euler angles
    // Random jolts of up to strength on each axis, vibrato jolts a second; randomness (0..180
    // degrees) is how far each jolt's direction strays from straight back; fadeOut lets the
    // jolts die down. The directions come from the seeded random generator when the tween is made.
    static TweenHandle ShakeScale(Transform* target, float duration, Vector3 strength, int vibrato = 10,
                                  float randomness = 90, bool fadeOut = true);
    static TweenHandle ShakePosition(Transform* target, float duration, Vector3 strength, int vibrato = 10,
                                     float randomness = 90, bool fadeOut = true);  // local position
    static TweenHandle ShakeRotation(Transform* target, float duration, Vector3 strength, int vibrato = 10,
                                     float randomness = 90, bool fadeOut = true);  // local Euler angles

    // --- paths: from where the object stands through every waypoint, at an even speed ---
    static TweenHandle Path(Transform* target, std::vector<Vector3> waypoints, float duration,
                            PathOptions options = {});

    // --- sequences and kills ---
    static Sequence NewSequence(const Object* target = nullptr);
    // Kills every tween of the target (for a transform, the tweens made on that transform).
    static int Kill(const Object* target, bool complete = false);

  private:
    template <class T>
    static std::function<host::Color()> Getter(T* t) {
        if constexpr (ColorField<T>)
            return [t] { return static_cast<host::Color>(t->color); };
        else
            return [t] { return static_cast<host::Color>(t->color()); };
    }
    template <class T>
    static std::function<void(host::Color)> Setter(T* t) {
        if constexpr (ColorField<T>)
            return [t](host::Color c) { t->color = c; };
        else
            return [t](host::Color c) { t->SetColor(c); };
    }
};

}  // namespace host
