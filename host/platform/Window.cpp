/*
 * Opens an SDL window with an OpenGL 3.3 core context and turns SDL's events into calls on the
 * game's input. Open builds a Native step by step, and its destructor undoes whatever was reached,
 * so a failure at some step needs no cleanup of its own. PumpEvents feeds each queued event to
 * Handle, which updates the quit, focus and minimized flags, the pads and the fingers, and passes
 * positions on in drawable pixels with y up. UpdateDrawableSize keeps Screen in step with the real
 * drawable. SIGINT and SIGTERM only raise a flag that quitRequested reads.
 */
#include "host/platform/Window.h"

#include <SDL.h>
#include <epoxy/gl.h>

#include <algorithm>
#include <csignal>
#include <cstring>
#include <map>
#include <utility>
#include <vector>

#include <fmt/format.h>

#include "host/core/HostLog.h"
#include "host/core/Math.h"
#include "host/input/Input.h"
#include "host/platform/Screen.h"

#if defined(__SANITIZE_ADDRESS__)
#include <dlfcn.h>
#include <link.h>
#endif

namespace host {
namespace {

volatile std::sig_atomic_t g_stopSignal = 0;

// Does nothing but set the flag, since little else may be done inside a signal handler; the loop
// sees it through quitRequested.
extern "C" void OnStopSignal(int) {
    g_stopSignal = 1;
}

// SDL counts how often each subsystem is started, so Open and ~Native must name the same set for
// the counts to balance.
constexpr Uint32 kSubsystems = SDL_INIT_VIDEO | SDL_INIT_EVENTS;

// Sanitizer builds keep the GL driver's libraries loaded once a context was made: LeakSanitizer
// cannot name what a library that is gone allocated, and so could not tell Mesa's own
// allocations (suppressed) from ours.
void PinGlDriver() {
#if defined(__SANITIZE_ADDRESS__)
    dl_iterate_phdr(
        [](dl_phdr_info* info, size_t, void*) {
            const char* name = info->dlpi_name;
            if (name && (std::strstr(name, "/dri/") || std::strstr(name, "libLLVM") ||
                         std::strstr(name, "libgallium") || std::strstr(name, "_mesa.so"))) {
                // RTLD_NOLOAD takes up only a library that is already loaded, and RTLD_NODELETE
                // makes it stay when its other users close it.
                dlopen(name, RTLD_LAZY | RTLD_NOLOAD | RTLD_NODELETE);
            }
            return 0;
        },
        nullptr);
#endif
}

// None marks a key the game does not use, and Handle drops it. Both Enter keys give Return, so the
// game cannot tell them apart.
KeyCode KeyOf(SDL_Keycode sym) {
    switch (sym) {
        case SDLK_LEFT:
            return KeyCode::LeftArrow;
        case SDLK_RIGHT:
            return KeyCode::RightArrow;
        case SDLK_UP:
            return KeyCode::UpArrow;
        case SDLK_DOWN:
            return KeyCode::DownArrow;
        case SDLK_a:
            return KeyCode::A;
        case SDLK_d:
            return KeyCode::D;
        case SDLK_w:
            return KeyCode::W;
        case SDLK_s:
            return KeyCode::S;
        case SDLK_SPACE:
            return KeyCode::Space;
        case SDLK_ESCAPE:
            return KeyCode::Escape;
        case SDLK_RETURN:
        case SDLK_KP_ENTER:
            return KeyCode::Return;
        case SDLK_BACKSPACE:
            return KeyCode::Backspace;
        default:
            return KeyCode::None;
    }
}

// The pad's cross steers like the arrow keys.
KeyCode KeyOfPadButton(Uint8 button) {
    switch (button) {
        case SDL_CONTROLLER_BUTTON_DPAD_LEFT:
            return KeyCode::LeftArrow;
        case SDL_CONTROLLER_BUTTON_DPAD_RIGHT:
            return KeyCode::RightArrow;
        case SDL_CONTROLLER_BUTTON_DPAD_UP:
            return KeyCode::UpArrow;
        case SDL_CONTROLLER_BUTTON_DPAD_DOWN:
            return KeyCode::DownArrow;
        case SDL_CONTROLLER_BUTTON_A:
            return KeyCode::Return;
        case SDL_CONTROLLER_BUTTON_START:
            return KeyCode::Escape;
        default:
            return KeyCode::None;
    }
}

bool MouseButtonOf(Uint8 sdlButton, MouseButton* out) {
    switch (sdlButton) {
        case SDL_BUTTON_LEFT:
            *out = MouseButton::Left;
            return true;
        case SDL_BUTTON_RIGHT:
            *out = MouseButton::Right;
            return true;
        case SDL_BUTTON_MIDDLE:
            *out = MouseButton::Middle;
            return true;
        default:
            return false;
    }
}

float AxisValue(Sint16 raw) {
    // The raw range is -32768 to 32767, so the lowest value would come to about -1.00003; the
    // clamp brings it to -1.
    return std::clamp(static_cast<float>(raw) / 32767.0f, -1.0f, 1.0f);
}

}  // namespace

// Owns the SDL side of the window. Open creates it only after SDL_InitSubSystem succeeded and
// saves the old signal handlers in it at once, because the destructor quits those subsystems and
// restores those handlers without a check.
struct Window::Native {
    SDL_Window* window = nullptr;
    SDL_GLContext context = nullptr;
    bool pads = false;  // the game-controller subsystem is up
    struct Pad {
        SDL_GameController* controller = nullptr;  // null for one only heard of in events
        Vector2 stick{0, 0};
    };
    // Keyed by the joystick instance id, which SDL keeps for as long as a pad stays connected,
    // unlike the device index.
    std::map<SDL_JoystickID, Pad> pads_;
    // Fingers by their place: SDL's ids are 64-bit and arbitrary, the game's are small.
    std::vector<std::pair<SDL_TouchID, SDL_FingerID>> fingers;
    // Runs parallel to fingers. A lifted finger only clears its flag here, so the places of the
    // others do not shift.
    std::vector<bool> fingerUsed;
    struct sigaction oldInt {
    }, oldTerm{};

    // Goes in reverse of Open: pads before their subsystem, the context before its window, and the
    // subsystems after all that uses them. The tests cover a Native that Open gave up on halfway.
    ~Native() {
        for (auto& [id, pad] : pads_) {
            if (pad.controller) SDL_GameControllerClose(pad.controller);
        }
        if (window) SDL_StopTextInput();
        if (context) SDL_GL_DeleteContext(context);
        if (window) SDL_DestroyWindow(window);
        if (pads) SDL_QuitSubSystem(SDL_INIT_GAMECONTROLLER);
        SDL_QuitSubSystem(kSubsystems);
        sigaction(SIGINT, &oldInt, nullptr);
        sigaction(SIGTERM, &oldTerm, nullptr);
    }

    // Gives the stick pushed furthest, so an idle pad does not cancel one in use: lengths 0.3 and
    // 0.8 give the second. Without pads it is zero.
    Vector2 Stick() const {
        Vector2 best{0, 0};
        for (const auto& [id, pad] : pads_) {
            if (glm::length(pad.stick) > glm::length(best)) best = pad.stick;
        }
        return best;
    }
};

std::unique_ptr<Window> Window::Open(const WindowSettings& settings, std::string* error) {
    // The message is built before native is destroyed, so SDL_GetError still tells of the failed
    // step and not of the cleanup.
    auto fail = [&](std::string message) -> std::unique_ptr<Window> {
        if (error) *error = std::move(message);
        return nullptr;
    };
    // Our own handlers end the loop cleanly; touches are fingers, never also a mouse.
    SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
    SDL_SetHint(SDL_HINT_TOUCH_MOUSE_EVENTS, "0");
    SDL_SetHint(SDL_HINT_MOUSE_TOUCH_EVENTS, "0");
    SDL_SetHint(SDL_HINT_IME_SHOW_UI, "1");
    if (SDL_InitSubSystem(kSubsystems) != 0)
        return fail(fmt::format("no display to open a window on (SDL: {})", SDL_GetError()));

    auto native = std::make_unique<Native>();
    struct sigaction stop {};
    stop.sa_handler = OnStopSignal;
    sigemptyset(&stop.sa_mask);
    // A stop signal from an earlier window must not close this one, so the flag is cleared before
    // the handlers go in.
    g_stopSignal = 0;
    sigaction(SIGINT, &stop, &native->oldInt);
    sigaction(SIGTERM, &stop, &native->oldTerm);
    native->pads = SDL_InitSubSystem(SDL_INIT_GAMECONTROLLER) == 0;
    if (!native->pads) HostLog::Warning(fmt::format("[window] no gamepads: {}", SDL_GetError()));

    // SDL reads these attributes when it creates the window and the context, so they must be set
    // before both.
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 3);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_CORE);
    SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
    SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 24);
    SDL_GL_SetAttribute(SDL_GL_STENCIL_SIZE, 8);  // the ground's cut-out needs it

    const int w = std::clamp(settings.width, kMinSize, kMaxSize);
    const int h = std::clamp(settings.height, kMinSize, kMaxSize);
    Uint32 flags = SDL_WINDOW_OPENGL | SDL_WINDOW_ALLOW_HIGHDPI;
    if (settings.resizable) flags |= SDL_WINDOW_RESIZABLE;
    native->window =
        SDL_CreateWindow(settings.title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, w, h, flags);
    if (!native->window)
        return fail(fmt::format("no window could be opened (SDL, video driver '{}': {})",
                                SDL_GetCurrentVideoDriver() ? SDL_GetCurrentVideoDriver() : "none",
                                SDL_GetError()));
    native->context = SDL_GL_CreateContext(native->window);
    if (!native->context) return fail(fmt::format("no OpenGL 3.3 core context (SDL: {})", SDL_GetError()));
    if (SDL_GL_MakeCurrent(native->window, native->context) != 0)
        return fail(fmt::format("the OpenGL context could not be made current (SDL: {})", SDL_GetError()));
    // epoxy gives the version as ten times the major plus the minor, so 3.3 is 33. It asks the
    // current context, so this cannot come before SDL_GL_MakeCurrent.
    if (epoxy_gl_version() < 33)
        return fail(fmt::format("OpenGL {}.{} is too old; 3.3 core is needed", epoxy_gl_version() / 10,
                                epoxy_gl_version() % 10));

    PinGlDriver();

    std::unique_ptr<Window> window(new Window(std::move(native)));
    const GLubyte* version = glGetString(GL_VERSION);
    window->glVersion_ = version ? reinterpret_cast<const char*>(version) : "";
    // Adaptive sync where the driver has it, else plain; neither is fine too (offscreen).
    if (settings.vsync) window->vsync_ = SDL_GL_SetSwapInterval(-1) == 0 || SDL_GL_SetSwapInterval(1) == 0;
    SDL_StartTextInput();
    window->UpdateDrawableSize();
    HostLog::Plain(fmt::format("[window] {}x{} ({}x{} pixels), driver '{}', GL {}{}", window->width(),
                               window->height(), window->drawableWidth_, window->drawableHeight_,
                               SDL_GetCurrentVideoDriver(), window->glVersion_,
                               window->vsync_ ? ", vsync" : ""));
    return window;
}

Window::Window(std::unique_ptr<Native> native) : native_(std::move(native)) {}

Window::~Window() = default;

int Window::width() const {
    int w = 0, h = 0;
    SDL_GetWindowSize(native_->window, &w, &h);
    return w;
}

int Window::height() const {
    int w = 0, h = 0;
    SDL_GetWindowSize(native_->window, &w, &h);
    return h;
}

uint32_t Window::id() const {
    return SDL_GetWindowID(native_->window);
}

void Window::SetSize(int width, int height) {
    SDL_SetWindowSize(native_->window, std::clamp(width, kMinSize, kMaxSize),
                      std::clamp(height, kMinSize, kMaxSize));
    UpdateDrawableSize();
}

bool Window::quitRequested() const {
    return quit_ || g_stopSignal != 0;
}

void Window::Swap() {
    SDL_GL_SwapWindow(native_->window);
}

void Window::UpdateDrawableSize() {
    int w = 0, h = 0;
    SDL_GL_GetDrawableSize(native_->window, &w, &h);
    if (w == drawableWidth_ && h == drawableHeight_) return;
    // A size that Screen refuses, such as 0 x 0, leaves the fields here unchanged too, so the next
    // call tries again.
    if (!Screen::SetResolution(w, h)) return;
    drawableWidth_ = w;
    drawableHeight_ = h;
}

// Maps SDL's finger ids to a small slot index, or -1. A known finger keeps its slot; with create a
// new one takes the lowest free slot before the list grows. With slots 0 and 1 in use and 0
// released, the next finger gets 0.
int Window::Finger(int64_t touchId, int64_t fingerId, bool create) {
    auto& slots = native_->fingers;
    auto& used = native_->fingerUsed;
    for (size_t i = 0; i < slots.size(); ++i) {
        if (used[i] && slots[i].first == touchId && slots[i].second == fingerId) return static_cast<int>(i);
    }
    if (!create) return -1;
    for (size_t i = 0; i < slots.size(); ++i) {
        if (!used[i]) {
            slots[i] = {touchId, fingerId};
            used[i] = true;
            return static_cast<int>(i);
        }
    }
    if (slots.size() >= 64) return -1;  // more fingers than hands: the rest are ignored
    slots.emplace_back(touchId, fingerId);
    used.push_back(true);
    return static_cast<int>(slots.size() - 1);
}

void Window::ReleaseFinger(int64_t touchId, int64_t fingerId) {
    int slot = Finger(touchId, fingerId, false);
    if (slot >= 0) native_->fingerUsed[static_cast<size_t>(slot)] = false;
}

void Window::PumpEvents(InputSystem* input, int waitMilliseconds) {
    SDL_Event event;
    // Waiting takes one event off the queue, so it must be handled here; the loop below then
    // drains the rest without waiting. A wait of 0 or less skips straight to the loop.
    if (waitMilliseconds > 0 && SDL_WaitEventTimeout(&event, waitMilliseconds)) Handle(&event, input);
    while (SDL_PollEvent(&event)) Handle(&event, input);
    // Some drivers resize without a word.
    UpdateDrawableSize();
}

// raw must point to an SDL_Event. input may be null: window state, pads and finger slots are still
// tracked, and only the calls on the input are left out.
void Window::Handle(const void* raw, InputSystem* input) {
    const SDL_Event& e = *static_cast<const SDL_Event*>(raw);
    // Window units to pixels of the drawable, y up from the bottom.
    auto pixel = [&](int x, int y) {
        int w = 0, h = 0;
        SDL_GetWindowSize(native_->window, &w, &h);
        // In a 400 x 300 window with an 800 x 600 drawable the scale is 2, so the point (100, 50)
        // becomes (200, 500).
        const float sx = w > 0 ? static_cast<float>(drawableWidth_) / static_cast<float>(w) : 1.0f;
        const float sy = h > 0 ? static_cast<float>(drawableHeight_) / static_cast<float>(h) : 1.0f;
        return Vector2(static_cast<float>(x) * sx,
                       static_cast<float>(drawableHeight_) - static_cast<float>(y) * sy);
    };
    auto fingerPixel = [&](float x, float y) {
        // SDL gives touches as fractions of the window, so they scale by the drawable alone: x
        // 0.25 and y 0.25 in 800 x 600 give (200, 450).
        return Vector2(std::clamp(x, 0.0f, 1.0f) * static_cast<float>(drawableWidth_),
                       (1 - std::clamp(y, 0.0f, 1.0f)) * static_cast<float>(drawableHeight_));
    };
    auto releaseAll = [&] {
        // Freeing the slots here makes later motion of a finger that is still down find no slot,
        // so it stays ignored until it touches again.
        std::fill(native_->fingerUsed.begin(), native_->fingerUsed.end(), false);
        if (input) input->ReleaseAll();
    };
    switch (e.type) {
        case SDL_QUIT:
            quit_ = true;
            break;
        case SDL_WINDOWEVENT:
            if (e.window.windowID != id()) break;
            switch (e.window.event) {
                case SDL_WINDOWEVENT_CLOSE:
                    quit_ = true;
                    break;
                case SDL_WINDOWEVENT_RESIZED:
                case SDL_WINDOWEVENT_SIZE_CHANGED:
                    UpdateDrawableSize();
                    break;
                case SDL_WINDOWEVENT_FOCUS_LOST:
                    focused_ = false;
                    releaseAll();  // the keys' releases go to whoever has the focus now
                    break;
                case SDL_WINDOWEVENT_FOCUS_GAINED:
                    focused_ = true;
                    break;
                case SDL_WINDOWEVENT_MINIMIZED:
                case SDL_WINDOWEVENT_HIDDEN:
                    minimized_ = true;
                    releaseAll();
                    break;
                case SDL_WINDOWEVENT_RESTORED:
                case SDL_WINDOWEVENT_SHOWN:
                case SDL_WINDOWEVENT_MAXIMIZED:
                    minimized_ = false;
                    break;
                default:
                    break;
            }
            break;
        case SDL_MOUSEBUTTONDOWN:
        case SDL_MOUSEBUTTONUP: {
            MouseButton button;
            // The order matters: MouseButtonOf runs last and fills button when it returns true, so
            // past this line button is set.
            if (!input || e.button.which == SDL_TOUCH_MOUSEID || !MouseButtonOf(e.button.button, &button))
                break;
            if (e.type == SDL_MOUSEBUTTONDOWN) {
                input->MouseDown(button, pixel(e.button.x, e.button.y));
            } else {
                input->MouseUp(button, pixel(e.button.x, e.button.y));
            }
            break;
        }
        case SDL_MOUSEMOTION:
            if (input && e.motion.which != SDL_TOUCH_MOUSEID) input->MouseMove(pixel(e.motion.x, e.motion.y));
            break;
        case SDL_MOUSEWHEEL:
            if (input && e.wheel.which != SDL_TOUCH_MOUSEID) {
                // SDL reports a flipped wheel with the signs turned round, so multiplying by -1
                // gives one direction for both settings.
                const float flip = e.wheel.direction == SDL_MOUSEWHEEL_FLIPPED ? -1.0f : 1.0f;
                input->MouseWheel(Vector2(e.wheel.preciseX, e.wheel.preciseY) * flip);
            }
            break;
        case SDL_FINGERDOWN: {
            int finger = Finger(e.tfinger.touchId, e.tfinger.fingerId, true);
            if (input && finger >= 0) input->TouchDown(finger, fingerPixel(e.tfinger.x, e.tfinger.y));
            break;
        }
        case SDL_FINGERMOTION: {
            int finger = Finger(e.tfinger.touchId, e.tfinger.fingerId, false);
            if (input && finger >= 0) input->TouchMove(finger, fingerPixel(e.tfinger.x, e.tfinger.y));
            break;
        }
        case SDL_FINGERUP: {
            int finger = Finger(e.tfinger.touchId, e.tfinger.fingerId, false);
            if (input && finger >= 0) input->TouchUp(finger, fingerPixel(e.tfinger.x, e.tfinger.y));
            ReleaseFinger(e.tfinger.touchId, e.tfinger.fingerId);
            break;
        }
        case SDL_KEYDOWN:
        case SDL_KEYUP: {
            const KeyCode key = KeyOf(e.key.keysym.sym);
            // Key repeats from the keyboard are dropped, so a held key gives one KeyDown.
            if (!input || key == KeyCode::None || e.key.repeat) break;
            if (e.type == SDL_KEYDOWN) {
                input->KeyDown(key);
            } else {
                input->KeyUp(key);
            }
            break;
        }
        case SDL_TEXTINPUT:
            if (input) input->TypeText(e.text.text);
            break;
        case SDL_TEXTEDITING:
            if (input) input->Compose(e.edit.text, e.edit.start, e.edit.length);
            break;
        case SDL_CONTROLLERDEVICEADDED:
            if (native_->pads) {
                // For an added pad, which is a device index; for a removed one it is the instance
                // id. The map uses instance ids, hence the conversion.
                if (SDL_GameController* pad = SDL_GameControllerOpen(e.cdevice.which)) {
                    SDL_JoystickID instance = SDL_JoystickInstanceID(SDL_GameControllerGetJoystick(pad));
                    Native::Pad& entry = native_->pads_[instance];
                    // The entry may already hold this pad from an earlier event. SDL counts opens,
                    // so closing the old pointer takes back the extra one and the pad stays open.
                    if (entry.controller) SDL_GameControllerClose(entry.controller);
                    entry.controller = pad;
                    HostLog::Plain(
                        fmt::format("[window] gamepad '{}' connected",
                                    SDL_GameControllerName(pad) ? SDL_GameControllerName(pad) : "?"));
                }
            }
            break;
        case SDL_CONTROLLERDEVICEREMOVED: {
            auto it = native_->pads_.find(e.cdevice.which);
            if (it != native_->pads_.end()) {
                if (it->second.controller) SDL_GameControllerClose(it->second.controller);
                native_->pads_.erase(it);
                // Without this the input would keep the last push of a pad that is gone.
                if (input) input->SetStick(native_->Stick());
            }
            break;
        }
        case SDL_CONTROLLERAXISMOTION: {
            // operator[] adds an entry with a null controller when the pad was never opened here,
            // so its stick still counts.
            Native::Pad& pad = native_->pads_[e.caxis.which];
            // The pad's y grows downwards; screen up is +y.
            if (e.caxis.axis == SDL_CONTROLLER_AXIS_LEFTX) pad.stick.x = AxisValue(e.caxis.value);
            // Pushed fully up, the raw value is about -32767, which becomes -1 and then +1.
            if (e.caxis.axis == SDL_CONTROLLER_AXIS_LEFTY) pad.stick.y = -AxisValue(e.caxis.value);
            if (input) input->SetStick(native_->Stick());
            break;
        }
        case SDL_CONTROLLERBUTTONDOWN:
        case SDL_CONTROLLERBUTTONUP: {
            const KeyCode key = KeyOfPadButton(e.cbutton.button);
            if (!input || key == KeyCode::None) break;
            if (e.type == SDL_CONTROLLERBUTTONDOWN) {
                input->KeyDown(key);
            } else {
                input->KeyUp(key);
            }
            break;
        }
        default:
            break;
    }
}

}  // namespace host
