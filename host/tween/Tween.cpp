#include "host/tween/Tween.h"

#include <algorithm>
#include <cmath>
#include <string>
#include <utility>

#include "host/core/HostLog.h"
#include "host/core/Object.h"
#include "host/core/Transform.h"

namespace host {

namespace detail {
struct TweenState {
    Ref<const Object> target;
    bool hasTarget = false;
    double duration = 0;
    double elapsed = 0;
    Ease ease = Ease::OutQuad;
    bool unscaled = false;
    bool started = false;
    bool over = false;  // finished or killed; dropped from the list after the next tick
    std::function<void()> begin;
    std::function<void(float, bool)> apply;
    std::function<void()> onComplete;
};
}  // namespace detail

using detail::TweenState;

namespace {

// Frames of 1/60 s add up to a duration only within rounding: a tween ends on the frame
// that reaches its duration, not one frame late.
constexpr double kEndSlack = 1e-6;

bool TargetUsable(const TweenState& s) {
    return !s.hasTarget || s.target.IsUsable();
}

}  // namespace

// --- handle ---

TweenHandle TweenHandle::OnComplete(std::function<void()> callback) {
    if (auto s = state_.lock(); s && !s->over) s->onComplete = std::move(callback);
    return *this;
}

TweenHandle TweenHandle::SetEase(Ease ease) {
    if (auto s = state_.lock()) s->ease = ease;
    return *this;
}

TweenHandle TweenHandle::SetUpdate(bool unscaled) {
    if (auto s = state_.lock()) s->unscaled = unscaled;
    return *this;
}

void TweenHandle::Kill(bool complete) {
    if (auto s = state_.lock()) TweenSystem::Finish(s, complete);
}

bool TweenHandle::IsActive() const {
    auto s = state_.lock();
    return s && !s->over && TargetUsable(*s);
}

// --- system ---

TweenSystem::~TweenSystem() = default;

TweenSystem* TweenSystem::Current() {
    Engine* engine = Engine::Current();
    if (!engine) return nullptr;
    if (auto* system = engine->Get<TweenSystem>()) return system;
    return &engine->AddSubsystem<TweenSystem>();
}

TweenHandle TweenSystem::Add(const Object* target, float duration, std::function<void()> begin,
                             std::function<void(float, bool)> apply) {
    auto s = std::make_shared<TweenState>();
    s->target = Ref<const Object>(target);
    s->hasTarget = target != nullptr;
    s->duration = duration;
    s->begin = std::move(begin);
    s->apply = std::move(apply);
    tweens_.push_back(s);
    return TweenHandle(s);
}

void TweenSystem::Finish(const std::shared_ptr<TweenState>& s, bool complete) {
    if (s->over) return;
    s->over = true;
    // A gone target is never touched and its callback never runs.
    if (!complete || !TargetUsable(*s)) return;
    if (s->apply) Engine::Guard("Tween", nullptr, [&] { s->apply(1.0f, true); });
    if (!TargetUsable(*s) || !s->onComplete) return;
    // Moved out first: the callback may set another one or kill this tween again.
    auto callback = std::move(s->onComplete);
    s->onComplete = nullptr;
    Engine::Guard("Tween OnComplete", nullptr, callback);
}

int TweenSystem::Kill(const Object* target, bool complete) {
    if (!target) return 0;
    std::vector<std::shared_ptr<TweenState>> doomed;
    for (auto& s : tweens_) {
        if (!s->over && s->hasTarget && s->target.Get() == target) doomed.push_back(s);
    }
    int killed = 0;
    for (auto& s : doomed) {
        // An earlier one's callback may have ended it already.
        if (s->over) continue;
        Finish(s, complete);
        ++killed;
    }
    return killed;
}

size_t TweenSystem::activeCount() const {
    return static_cast<size_t>(std::count_if(tweens_.begin(), tweens_.end(),
                                             [](const auto& s) { return !s->over && TargetUsable(*s); }));
}

void TweenSystem::Tweens(float delta, float unscaledDelta) {
    if (ticking_) return;
    ticking_ = true;
    // Only the tweens present now: ones made by callbacks start with the next frame.
    const size_t count = tweens_.size();
    for (size_t i = 0; i < count; ++i) {
        // A copy: callbacks may add tweens and move the list.
        std::shared_ptr<TweenState> s = tweens_[i];
        if (s->over) continue;
        if (!TargetUsable(*s)) {
            s->over = true;
            continue;
        }
        if (!s->started) {
            s->started = true;
            if (s->begin) Engine::Guard("Tween", nullptr, [&] { s->begin(); });
            if (s->over) continue;
            if (!TargetUsable(*s)) {
                s->over = true;
                continue;
            }
        }
        s->elapsed += std::max(0.0f, s->unscaled ? unscaledDelta : delta);
        if (!(s->duration > 0) || s->elapsed + kEndSlack >= s->duration) {
            Finish(s, true);
            continue;
        }
        const float eased = Evaluate(s->ease, static_cast<float>(s->elapsed / s->duration));
        if (s->apply) Engine::Guard("Tween", nullptr, [&] { s->apply(eased, false); });
    }
    ticking_ = false;
    std::erase_if(tweens_, [](const std::shared_ptr<TweenState>& s) { return s->over; });
}

// --- factories ---

namespace {

TweenSystem* SystemFor(const char* what) {
    TweenSystem* system = TweenSystem::Current();
    if (!system) HostLog::Warning(std::string("Tween: no engine for ") + what + ", nothing animated");
    return system;
}

using VectorGetter = Vector3 (Transform::*)() const;
using VectorSetter = void (Transform::*)(const Vector3&);

TweenHandle VectorTween(const char* what, Transform* target, Vector3 to, float duration, VectorGetter get,
                        VectorSetter set) {
    if (!target) {
        HostLog::Warning(std::string("Tween: ") + what + " without a transform, nothing animated");
        return {};
    }
    TweenSystem* system = SystemFor(what);
    if (!system) return {};
    auto from = std::make_shared<Vector3>(0.0f);
    // The raw pointer is only used after the system has seen the target alive.
    return system->Add(
        target, duration, [target, from, get] { *from = (target->*get)(); },
        [target, from, to, set](float e, bool end) { (target->*set)(end ? to : *from + (to - *from) * e); });
}

// The signed turn from a to b in (-180, 180].
float ShortTurn(float a, float b) {
    float d = std::fmod(b - a, 360.0f);
    if (d > 180) d -= 360;
    if (d <= -180) d += 360;
    return d;
}

}  // namespace

TweenHandle Tween::Scale(Transform* target, Vector3 to, float duration) {
    return VectorTween("Scale", target, to, duration, &Transform::localScale, &Transform::SetLocalScale);
}

TweenHandle Tween::LocalMove(Transform* target, Vector3 to, float duration) {
    return VectorTween("LocalMove", target, to, duration, &Transform::localPosition,
                       &Transform::SetLocalPosition);
}

TweenHandle Tween::Move(Transform* target, Vector3 to, float duration) {
    return VectorTween("Move", target, to, duration, &Transform::position, &Transform::SetPosition);
}

TweenHandle Tween::LocalRotate(Transform* target, Vector3 eulerTo, float duration) {
    if (!target) {
        HostLog::Warning("Tween: LocalRotate without a transform, nothing animated");
        return {};
    }
    TweenSystem* system = SystemFor("LocalRotate");
    if (!system) return {};
    struct Turn {
        Vector3 from{0.0f}, by{0.0f};
    };
    auto turn = std::make_shared<Turn>();
    return system->Add(
        target, duration,
        [target, turn, eulerTo] {
            turn->from = target->localEulerAngles();
            for (int axis = 0; axis < 3; ++axis) turn->by[axis] = ShortTurn(turn->from[axis], eulerTo[axis]);
        },
        [target, turn, eulerTo](float e, bool end) {
            target->SetLocalEulerAngles(end ? eulerTo : turn->from + turn->by * e);
        });
}

TweenHandle Tween::Value(const Object* target, float from, float to, float duration,
                         std::function<void(float)> setter) {
    if (!setter) {
        HostLog::Warning("Tween: Value without a setter, nothing animated");
        return {};
    }
    TweenSystem* system = SystemFor("Value");
    if (!system) return {};
    return system->Add(target, duration, nullptr, [from, to, setter = std::move(setter)](float e, bool end) {
        setter(end ? to : from + (to - from) * e);
    });
}

int Tween::Kill(const Object* target, bool complete) {
    Engine* engine = Engine::Current();
    TweenSystem* system = engine ? engine->Get<TweenSystem>() : nullptr;
    return system ? system->Kill(target, complete) : 0;
}

}  // namespace host
