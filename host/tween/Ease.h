// Easing curves for tweens: the usual Penner set, each mapping progress 0..1 to an eased
// 0..1 (the back curve overshoots on the way). Relies on nothing.
#pragma once

namespace host {

enum class Ease {
    Linear,
    InQuad,
    OutQuad,
    InOutQuad,
    InCubic,
    OutCubic,
    InOutCubic,
    InSine,
    OutSine,
    InOutSine,
    InExpo,
    OutExpo,
    InOutExpo,
    OutBack
};

// Progress is clamped to 0..1 (NaN counts as 0); the ends are exact: 0 gives 0, 1 gives 1.
float Evaluate(Ease ease, float t);

}  // namespace host
