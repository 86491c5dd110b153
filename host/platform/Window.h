// The desktop window: an SDL2 window with an OpenGL 3.3 core context, and the translation of
// its events into the host's input (pointer, fingers, keys, text, gamepads), screen size and
// focus. One window at a time, main thread only. The frame loop around it is GameLoop.
//
// Relies on: SDL2 (video, events, game controllers), libepoxy (GL entry points), host/input,
// host/platform/Screen.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

namespace host {

class InputSystem;

struct WindowSettings {
    int width = 405;  // window units; the drawable may hold more pixels on a high-DPI screen
    int height = 720;
    std::string title = "Gulpan";
    bool resizable = true;
    bool vsync = true;
};

class Window {
  public:
    static constexpr int kMinSize = 64;
    static constexpr int kMaxSize = 8192;

    // Opens the window with a current GL 3.3 core context and sets the Screen to its drawable
    // size. nullptr with one line in *error when there is no display or no such context.
    static std::unique_ptr<Window> Open(const WindowSettings& settings, std::string* error);
    ~Window();
    Window(const Window&) = delete;
    Window& operator=(const Window&) = delete;

    // Handles every waiting event (input goes to input when it is not null); with a timeout,
    // first waits up to that many milliseconds for one.
    void PumpEvents(InputSystem* input, int waitMilliseconds = 0);
    void Swap();

    // Size in window units, and in pixels of the drawable.
    int width() const;
    int height() const;
    int drawableWidth() const { return drawableWidth_; }
    int drawableHeight() const { return drawableHeight_; }
    // Window units; clamped to kMinSize..kMaxSize.
    void SetSize(int width, int height);

    // The window was closed, or SIGINT or SIGTERM arrived.
    bool quitRequested() const;
    void RequestQuit() { quit_ = true; }
    // Keyboard focus, and whether the window is minimised or hidden.
    bool focused() const { return focused_; }
    bool minimized() const { return minimized_; }

    bool vsync() const { return vsync_; }
    // What the driver reports, e.g. "4.5 (Core Profile) Mesa 22.3.6".
    const std::string& glVersion() const { return glVersion_; }
    // SDL's id of the window (synthetic events in tests name it).
    uint32_t id() const;

  private:
    struct Native;
    explicit Window(std::unique_ptr<Native> native);
    void Handle(const void* event, InputSystem* input);
    void UpdateDrawableSize();
    int Finger(int64_t touchId, int64_t fingerId, bool create);
    void ReleaseFinger(int64_t touchId, int64_t fingerId);

    std::unique_ptr<Native> native_;
    int drawableWidth_ = 0, drawableHeight_ = 0;
    bool quit_ = false;
    bool focused_ = true;  // a window that never hears of focus (offscreen) counts as focused
    bool minimized_ = false;
    bool vsync_ = false;
    std::string glVersion_;
};

}  // namespace host
