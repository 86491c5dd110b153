// The frame clock: scaled game time, unscaled time, the fixed physics step and the
// frame counter. Read-only for game code apart from the time scale.
#pragma once

#include <cstdint>

namespace host {

class Time {
  public:
    // Inside a physics step this is the fixed step, as physics code expects.
    static float deltaTime();
    // Inside a physics step this is the fixed time of the step.
    static float time();
    static double timeAsDouble();
    static float unscaledDeltaTime();
    static float unscaledTime();
    static float fixedDeltaTime();
    static float fixedTime();
    // How far game time is into the next physics step (0 to 1), for interpolating bodies.
    static float fixedStepFraction();
    static float timeScale();
    static void SetTimeScale(float scale);
    static uint64_t frameCount();
    static float realtimeSinceStartup();
};

}  // namespace host
