/*
 * Clock readings come from the current engine, and without one each has a fixed fallback: 0 for
 * most, 1 for the time scale and 0.02 for the fixed step. Setting the time scale without an engine
 * does nothing. Only realtimeSinceStartup works on its own clock.
 */
#include "host/core/Time.h"

#include <chrono>

#include "host/core/Engine.h"

namespace host {

float Time::deltaTime() {
    return Engine::Current() ? Engine::Current()->deltaTime() : 0.0f;
}
float Time::time() {
    return Engine::Current() ? static_cast<float>(Engine::Current()->time()) : 0.0f;
}
double Time::timeAsDouble() {
    return Engine::Current() ? Engine::Current()->time() : 0.0;
}
float Time::unscaledDeltaTime() {
    return Engine::Current() ? Engine::Current()->unscaledDeltaTime() : 0.0f;
}
float Time::unscaledTime() {
    return Engine::Current() ? static_cast<float>(Engine::Current()->unscaledTime()) : 0.0f;
}
float Time::fixedDeltaTime() {
    return Engine::Current() ? Engine::Current()->fixedDeltaTime() : 0.02f;
}
float Time::fixedTime() {
    return Engine::Current() ? static_cast<float>(Engine::Current()->fixedTime()) : 0.0f;
}
float Time::fixedStepFraction() {
    return Engine::Current() ? Engine::Current()->fixedStepFraction() : 0.0f;
}
float Time::timeScale() {
    return Engine::Current() ? Engine::Current()->timeScale() : 1.0f;
}
void Time::SetTimeScale(float scale) {
    if (Engine::Current()) Engine::Current()->SetTimeScale(scale);
}
uint64_t Time::frameCount() {
    return Engine::Current() ? Engine::Current()->frameCount() : 0;
}

// Counts from the first call of this method, which returns about 0. The steady clock keeps it from
// jumping when the system time is changed.
float Time::realtimeSinceStartup() {
    static const auto start = std::chrono::steady_clock::now();
    return std::chrono::duration<float>(std::chrono::steady_clock::now() - start).count();
}

}  // namespace host
