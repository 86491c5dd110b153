/*
 * Runs the game frame by frame on steady-clock time. Each frame pumps events first and settles the
 * pause state before anything is stepped or drawn. The step length is the distance from last_ to
 * this frame's start, where last_ is the previous stepped frame's start or the moment of resuming.
 * Quitting is checked before the events, after them and at the end, so a close request prevents a
 * further step.
 */
#include "host/platform/GameLoop.h"

#include <epoxy/gl.h>

#include <algorithm>
#include <thread>

#include "host/core/Engine.h"
#include "host/input/Input.h"
#include "host/platform/Application.h"
#include "host/platform/Window.h"

namespace host {
namespace {

// While paused the loop wakes this often to see whether it should end.
constexpr int kPausedWaitMilliseconds = 100;

void Clear(int width, int height) {
    glViewport(0, 0, width, height);
    glClearColor(0.16f, 0.20f, 0.28f, 1.0f);
    glClearStencil(0);
    glClearDepth(1.0);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT | GL_STENCIL_BUFFER_BIT);
}

}  // namespace

GameLoop::GameLoop(Window& window, Engine& engine) : window_(window), engine_(engine), last_(Clock::now()) {}

bool GameLoop::quitRequested() const {
    return quit_ || window_.quitRequested();
}

void GameLoop::UpdatePause() {
    const bool pause = !Application::RunInBackground() && (!window_.focused() || window_.minimized());
    // Only a change gets past here, so the engine is told once per transition and not on every
    // paused frame.
    if (pause == paused_) return;
    paused_ = pause;
    engine_.DeliverApplicationPause(pause);
    // The time spent away is not the game's.
    if (!pause) last_ = Clock::now();
}

bool GameLoop::Frame() {
    if (quitRequested()) return false;
    const Clock::time_point start = Clock::now();
    window_.PumpEvents(engine_.Get<InputSystem>(), paused_ ? kPausedWaitMilliseconds : 0);
    UpdatePause();
    if (quitRequested()) return false;
    if (paused_) return true;

    const float elapsed = std::chrono::duration<float>(start - last_).count();
    last_ = start;
    // The lower bound matters on the frame that resumes: UpdatePause set last_ after start was
    // taken, so elapsed is negative and the step becomes 0. A stall of 3 seconds steps 0.1.
    const float dt = std::clamp(elapsed, 0.0f, kMaxFrameTime);
    // Copies: a hook may replace the hooks while it runs.
    if (auto stepHook = step) {
        stepHook(dt);
    } else {
        engine_.Step(dt);
    }
    // Paused frames have returned above and are not counted, which Run relies on.
    ++stepped_;
    if (auto renderHook = render) {
        renderHook(window_.drawableWidth(), window_.drawableHeight());
    } else {
        Clear(window_.drawableWidth(), window_.drawableHeight());
    }
    window_.Swap();

    const int fps = Application::TargetFrameRate();
    if (fps > 0) {
        // Measured from the frame's start, so the work done counts: at 50 fps a frame lasts 20 ms,
        // and 12 ms of work leaves 8 to sleep. A frame that overran does not wait.
        const auto due =
            start + std::chrono::duration_cast<Clock::duration>(std::chrono::duration<double>(1.0 / fps));
        std::this_thread::sleep_until(due);
    }
    return !quitRequested();
}

long long GameLoop::Run(long long maxFrames) {
    // Counts from the value at entry, so Run can be called again. With a limit of 0 no frame runs,
    // and while paused Frame may be called more often than maxFrames.
    const long long first = stepped_;
    while (maxFrames < 0 || stepped_ - first < maxFrames) {
        if (!Frame()) break;
    }
    return stepped_ - first;
}

}  // namespace host
