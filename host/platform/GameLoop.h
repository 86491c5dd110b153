// The windowed frame loop: events into the input, the paused/resumed notice, one engine frame
// of real elapsed time, drawing, the buffer swap, and sleeping out the rest of the frame for
// the frame-rate target. The drawing is a hook, so the renderer plugs in from outside.
//
// Relies on: host/platform/Window, host/core/Engine, host/input, host/platform/Application.
#pragma once

#include <chrono>
#include <functional>

namespace host {

class Engine;
class Window;

class GameLoop {
  public:
    // A frame never runs more real time than this into the engine (a stall, a breakpoint).
    static constexpr float kMaxFrameTime = 0.1f;

    GameLoop(Window& window, Engine& engine);

    // Draws the frame with the window's context current, into a drawable of width x height
    // pixels. Unset: the frame is cleared to a plain colour.
    std::function<void(int width, int height)> render;
    // Advances the game by one frame of dt seconds. Unset: engine.Step(dt).
    std::function<void(float dt)> step;

    // One frame. While paused (unfocused or minimised, unless the application runs in the
    // background) it only waits for events: no step, no drawing. False once the loop should end.
    bool Frame();
    // Frames until the window closes, a stop signal arrives, RequestQuit, or maxFrames frames
    // have stepped the game (below 0: no limit). Returns the frames that stepped it.
    long long Run(long long maxFrames = -1);
    void RequestQuit() { quit_ = true; }
    bool quitRequested() const;

    bool paused() const { return paused_; }
    long long steppedFrames() const { return stepped_; }

  private:
    using Clock = std::chrono::steady_clock;
    void UpdatePause();

    Window& window_;
    Engine& engine_;
    Clock::time_point last_;
    bool paused_ = false;
    bool quit_ = false;
    long long stepped_ = 0;
};

}  // namespace host
