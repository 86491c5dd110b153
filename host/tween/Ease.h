// Easing curves for tweens: the usual Penner set, each mapping progress 0..1 to an eased
// 0..1. The back and elastic curves overshoot on the way, the in-curves of those two dip below
// 0 first. Relies on nothing.
#pragma once

namespace host {

enum class Ease {
    Linear,
    InSine,
    OutSine,
    InOutSine,
    InQuad,
    OutQuad,
    InOutQuad,
    InCubic,
    OutCubic,
    InOutCubic,
    InQuart,
    OutQuart,
    InOutQuart,
    InQuint,
    OutQuint,
    InOutQuint,
    InExpo,
    OutExpo,
    InOutExpo,
    InCirc,
    OutCirc,
    InOutCirc,
    InBack,
    OutBack,
    InOutBack,
    InElastic,
    OutElastic,
    InOutElastic,
    InBounce,
    OutBounce,
    InOutBounce
};

inline constexpr int kEaseCount = static_cast<int>(Ease::InOutBounce) + 1;

// Progress is clamped to 0..1 (NaN counts as 0); the ends are exact: 0 gives 0, 1 gives 1.
float Evaluate(Ease ease, float t);

// The curve's name as written in code ("OutExpo"), for logs and test traces.
const char* EaseName(Ease ease);

}  // namespace host
