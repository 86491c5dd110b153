// The frame clock: scaled game time, unscaled time, the fixed physics step and the
// frame counter. Read-only for game code apart from the time scale.
#pragma once

#include <cstdint>

namespace host {

class Time {
  public:
    // Inside a physics step this is the fixed step, as physics code expects.
    static float deltaTime();
    static float time();
    static double timeAsDouble();
    static float unscaledDeltaTime();
    static float unscaledTime();
    static float fixedDeltaTime();
    static float fixedTime();
    static float timeScale();
    static void SetTimeScale(float scale);
    static uint64_t frameCount();
    static float realtimeSinceStartup();
};

}  // namespace host
