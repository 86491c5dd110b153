/*
 * Drives a window without a display by pushing made-up SDL events and reading what comes out in
 * the input system, the screen size and the window's own flags. An event goes from SDL's queue
 * through PumpEvents into the input system, and the engine step that follows turns it into the
 * frame's state, so both must run, in that order, before input is checked. Screen size, minimising
 * and quit requests show after PumpEvents alone. The last test needs no fixture: it asks for a
 * driver without GL and expects a plain failure.
 */
#include "host/platform/Window.h"

#include <SDL.h>
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <cstring>
#include <string>

#include "host/core/Engine.h"
#include "host/input/Input.h"
#include "host/platform/Screen.h"

using namespace host;

namespace {

constexpr float kFrame = 1.0f / 60.0f;

// An offscreen window (no display needed) over an engine with an input system; events are
// pushed into SDL's queue as a window system would deliver them.
class WindowTest : public ::testing::Test {
  protected:
    void SetUp() override {
        // The last argument 0 keeps a driver already chosen in the environment; the variable must
        // be set before Open starts video.
        setenv("SDL_VIDEODRIVER", "offscreen", 0);
        std::string error;
        window = Window::Open(WindowSettings{}, &error);
        ASSERT_TRUE(window) << error;
    }
    void TearDown() override {
        window.reset();
        // The screen size is shared static state, so it goes back to 720 x 1280 after each test
        // and later ones do not see this window's size.
        Screen::SetResolution(720, 1280);
    }

    // Handles what was pushed and runs the engine's input phase.
    void Frame() {
        window->PumpEvents(&input);
        engine.Step(kFrame);
    }
    void PushWindowEvent(SDL_WindowEventID what) {
        SDL_Event e{};
        e.type = SDL_WINDOWEVENT;
        e.window.windowID = window->id();
        e.window.event = static_cast<Uint8>(what);
        SDL_PushEvent(&e);
    }
    void PushMouseButton(Uint32 type, int x, int y) {
        SDL_Event e{};
        e.type = type;
        e.button.windowID = window->id();
        // Mouse 0 stands for a real mouse; SDL_TOUCH_MOUSEID here would mark the event as made
        // from a touch.
        e.button.which = 0;
        e.button.button = SDL_BUTTON_LEFT;
        e.button.state = type == SDL_MOUSEBUTTONDOWN ? SDL_PRESSED : SDL_RELEASED;
        e.button.x = x;
        e.button.y = y;
        SDL_PushEvent(&e);
    }
    void PushMouseMotion(int x, int y) {
        SDL_Event e{};
        e.type = SDL_MOUSEMOTION;
        e.motion.windowID = window->id();
        e.motion.x = x;
        e.motion.y = y;
        e.motion.state = SDL_BUTTON_LMASK;
        SDL_PushEvent(&e);
    }
    void PushFinger(Uint32 type, SDL_FingerID finger, float x, float y) {
        SDL_Event e{};
        e.type = type;
        e.tfinger.touchId = 7;
        e.tfinger.fingerId = finger;
        // SDL gives finger places as 0 to 1 across the window, from the top left, not in pixels.
        e.tfinger.x = x;
        e.tfinger.y = y;
        e.tfinger.pressure = 1;
        SDL_PushEvent(&e);
    }
    void PushKey(Uint32 type, SDL_Keycode key, bool repeat = false) {
        SDL_Event e{};
        e.type = type;
        e.key.windowID = window->id();
        e.key.state = type == SDL_KEYDOWN ? SDL_PRESSED : SDL_RELEASED;
        e.key.repeat = repeat ? 1 : 0;
        e.key.keysym.sym = key;
        e.key.keysym.scancode = SDL_GetScancodeFromKey(key);
        SDL_PushEvent(&e);
    }
    void PushAxis(SDL_JoystickID pad, SDL_GameControllerAxis axis, Sint16 value) {
        SDL_Event e{};
        e.type = SDL_CONTROLLERAXISMOTION;
        e.caxis.which = pad;
        e.caxis.axis = static_cast<Uint8>(axis);
        e.caxis.value = value;
        SDL_PushEvent(&e);
    }

    Engine engine;
    // The engine owns the input system and this is a reference into it, so the engine must stay
    // declared above.
    InputSystem& input = engine.AddSubsystem<InputSystem>();
    std::unique_ptr<Window> window;
};

}  // namespace

TEST_F(WindowTest, OpensAPortraitWindowWithACoreContextAndGivesTheScreenItsPixels) {
    EXPECT_EQ(window->width(), 405);
    EXPECT_EQ(window->height(), 720);
    EXPECT_EQ(Screen::width(), window->drawableWidth());
    EXPECT_EQ(Screen::height(), window->drawableHeight());
    EXPECT_EQ(Screen::width(), 405) << "no high-DPI scaling offscreen";
    EXPECT_EQ(Screen::height(), 720);

    ASSERT_NE(SDL_GL_GetCurrentContext(), nullptr) << "the context is current for the renderer";
    int major = 0, minor = 0, profile = 0;
    SDL_GL_GetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, &major);
    SDL_GL_GetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, &minor);
    SDL_GL_GetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, &profile);
    // Major and minor are joined into one number so that one comparison orders versions: 3.3 gives
    // 33, 4.1 gives 41.
    EXPECT_GE(major * 10 + minor, 33);
    EXPECT_EQ(profile, SDL_GL_CONTEXT_PROFILE_CORE);
    int stencil = 0;
    SDL_GL_GetAttribute(SDL_GL_STENCIL_SIZE, &stencil);
    EXPECT_GE(stencil, 8) << "the ground's cut-out draws with the stencil";
    EXPECT_NE(window->glVersion().find("Core"), std::string::npos) << window->glVersion();
}

TEST_F(WindowTest, ASizeOutsideTheLimitsIsClampedAndAResizeReachesTheScreen) {
    // Resized by the window system: the size-changed event carries it to the screen.
    SDL_SetWindowSize(SDL_GetWindowFromID(window->id()), 300, 640);
    window->PumpEvents(&input);
    EXPECT_EQ(Screen::width(), 300);
    EXPECT_EQ(Screen::height(), 640);

    // SetSize clamps each side on its own, 10 up to kMinSize and 100000 down to kMaxSize, and the
    // screen follows without a pump.
    window->SetSize(10, 100000);
    EXPECT_EQ(window->width(), Window::kMinSize);
    EXPECT_EQ(window->height(), Window::kMaxSize);
    EXPECT_EQ(Screen::width(), Window::kMinSize);
    EXPECT_EQ(Screen::height(), Window::kMaxSize);
}

TEST_F(WindowTest, AMouseDragIsThePrimaryTouchInPixelsFromTheBottomLeft) {
    PushMouseButton(SDL_MOUSEBUTTONDOWN, 100, 600);
    Frame();
    PointerState p = input.primary();
    EXPECT_TRUE(p.down);
    EXPECT_TRUE(p.held);
    // SDL counts y down from the top and the input system counts it up from the bottom, so 600
    // becomes 120 in a window 720 high.
    EXPECT_EQ(p.position, Vector2(100, 720 - 600));

    PushMouseMotion(120, 500);  // up the window
    Frame();
    p = input.primary();
    EXPECT_FALSE(p.down);
    EXPECT_TRUE(p.held);
    EXPECT_EQ(p.position, Vector2(120, 220)) << "up the window is up the screen";

    PushMouseButton(SDL_MOUSEBUTTONUP, 120, 500);
    Frame();
    EXPECT_TRUE(input.primary().up);
    EXPECT_FALSE(input.primary().held);
}

TEST_F(WindowTest, MouseEventsMadeFromTouchesAreNotCountedTwice) {
    PushFinger(SDL_FINGERDOWN, 1, 0.5f, 0.5f);
    // SDL can send a mouse press for a touch as well; taking both would give two pointers for one
    // finger.
    SDL_Event e{};
    e.type = SDL_MOUSEBUTTONDOWN;
    e.button.which = SDL_TOUCH_MOUSEID;
    e.button.button = SDL_BUTTON_LEFT;
    e.button.x = 10;
    e.button.y = 10;
    SDL_PushEvent(&e);
    Frame();
    EXPECT_EQ(input.touches().size(), 1u);
    EXPECT_FALSE(input.MouseButtonHeld(MouseButton::Left));
}

TEST_F(WindowTest, AFingerInNormalisedCoordinatesLandsOnItsPixelWithYFlipped) {
    // This finger id does not fit in 32 bits and the next one is negative: SDL's ids are wide and
    // arbitrary, so they cannot serve as small indices.
    PushFinger(SDL_FINGERDOWN, 5000000000LL, 0.25f, 0.25f);
    Frame();
    ASSERT_EQ(input.touches().size(), 1u);
    EXPECT_EQ(input.touches()[0].phase, TouchPhase::Began);
    EXPECT_FLOAT_EQ(input.touches()[0].position.x, 0.25f * 405);
    // One quarter down from the top is three quarters up from the bottom: 0.75 * 720 = 540.
    EXPECT_FLOAT_EQ(input.touches()[0].position.y, 0.75f * 720);
    EXPECT_TRUE(input.primary().down);

    // A second finger gets its own small id; the first stays the primary one.
    PushFinger(SDL_FINGERDOWN, -3, 1.0f, 0.0f);
    PushFinger(SDL_FINGERMOTION, 5000000000LL, 0.5f, 1.0f);
    Frame();
    ASSERT_EQ(input.touches().size(), 2u);
    EXPECT_NE(input.touches()[0].fingerId, input.touches()[1].fingerId);
    EXPECT_EQ(input.touches()[1].position, Vector2(405, 720)) << "the top right corner";
    EXPECT_EQ(input.primary().position, Vector2(202.5f, 0)) << "the bottom edge";

    PushFinger(SDL_FINGERUP, 5000000000LL, 0.5f, 1.0f);
    PushFinger(SDL_FINGERUP, -3, 1.0f, 0.0f);
    // Two frames, since a lifted finger may still be listed in the frame that ends it; after the
    // second the list must be empty.
    Frame();
    Frame();
    EXPECT_TRUE(input.touches().empty());
}

TEST_F(WindowTest, KeysReachTheKeyStateAndRepeatsAreNotNewPresses) {
    struct Case {
        SDL_Keycode sdl;
        KeyCode key;
    };
    for (const Case& c :
         {Case{SDLK_LEFT, KeyCode::LeftArrow}, Case{SDLK_RIGHT, KeyCode::RightArrow},
          Case{SDLK_UP, KeyCode::UpArrow}, Case{SDLK_DOWN, KeyCode::DownArrow}, Case{SDLK_a, KeyCode::A},
          Case{SDLK_d, KeyCode::D}, Case{SDLK_w, KeyCode::W}, Case{SDLK_s, KeyCode::S},
          Case{SDLK_SPACE, KeyCode::Space}, Case{SDLK_ESCAPE, KeyCode::Escape},
          Case{SDLK_RETURN, KeyCode::Return}, Case{SDLK_BACKSPACE, KeyCode::Backspace}}) {
        PushKey(SDL_KEYDOWN, c.sdl);
        Frame();
        EXPECT_TRUE(input.KeyPressed(c.key)) << SDL_GetKeyName(c.sdl);
        PushKey(SDL_KEYUP, c.sdl);
        PushKey(SDL_KEYDOWN, c.sdl, true);  // a late repeat after the release
        Frame();
        // The release must win over the repeat that came behind it in the same frame, or the key
        // would stay held for good.
        EXPECT_TRUE(input.KeyReleased(c.key)) << SDL_GetKeyName(c.sdl);
        EXPECT_FALSE(input.KeyHeld(c.key)) << SDL_GetKeyName(c.sdl) << ": a repeat is no press";
    }
}

TEST_F(WindowTest, ArrowKeysAndAGamepadStickSteerWithADeadZoneAndNormalisedDiagonals) {
    // Up and right together make (1, 1), which is 1.414 long; scaled to length 1, each part is
    // about 0.707.
    PushKey(SDL_KEYDOWN, SDLK_UP);
    PushKey(SDL_KEYDOWN, SDLK_d);
    Frame();
    EXPECT_NEAR(input.steer().x, std::sqrt(0.5f), 1e-6f);
    EXPECT_NEAR(input.steer().y, std::sqrt(0.5f), 1e-6f);
    PushKey(SDL_KEYUP, SDLK_UP);
    PushKey(SDL_KEYUP, SDLK_d);
    Frame();
    EXPECT_EQ(input.steer(), Vector2(0, 0));

    // 3000 of 32767 is about 0.09 of full travel, inside the dead zone, so it counts as zero.
    PushAxis(3, SDL_CONTROLLER_AXIS_LEFTX, 3000);  // a resting stick's drift
    Frame();
    EXPECT_EQ(input.steer(), Vector2(0, 0));
    PushAxis(3, SDL_CONTROLLER_AXIS_LEFTX, 0);
    PushAxis(3, SDL_CONTROLLER_AXIS_LEFTY, -32768);  // pushed away from the player: screen up
    Frame();
    EXPECT_NEAR(input.steer().x, 0, 1e-6f);
    EXPECT_NEAR(input.steer().y, 1, 1e-6f);
    // The y axis keeps its full push from the earlier event, so the stick now stands at about (1,
    // 1) and must be cut back to length 1.
    PushAxis(3, SDL_CONTROLLER_AXIS_LEFTX, 32767);  // into the corner
    Frame();
    EXPECT_NEAR(glm::length(input.steer()), 1, 1e-5f) << "the corner is no faster";

    // The pad goes: its stick lets go.
    SDL_Event gone{};
    gone.type = SDL_CONTROLLERDEVICEREMOVED;
    gone.cdevice.which = 3;
    SDL_PushEvent(&gone);
    Frame();
    EXPECT_EQ(input.steer(), Vector2(0, 0));
}

TEST_F(WindowTest, LosingFocusLetsGoOfKeysFingersAndTheStick) {
    PushKey(SDL_KEYDOWN, SDLK_w);
    PushFinger(SDL_FINGERDOWN, 1, 0.5f, 0.5f);
    PushAxis(1, SDL_CONTROLLER_AXIS_LEFTX, 32767);
    Frame();
    EXPECT_TRUE(window->focused());
    // An unfocused window may miss releases, so all that is held must be dropped now or it would
    // stick.
    PushWindowEvent(SDL_WINDOWEVENT_FOCUS_LOST);
    Frame();
    EXPECT_FALSE(window->focused());
    EXPECT_FALSE(input.KeyHeld(KeyCode::W));
    // The finger is not dropped silently: it stays listed for this frame as Canceled, so code
    // following it can tell that it ended.
    EXPECT_EQ(input.touches().size(), 1u);
    EXPECT_EQ(input.touches()[0].phase, TouchPhase::Canceled);
    EXPECT_EQ(input.steer(), Vector2(0, 0));
    // The finger lifted meanwhile: its release names nobody now.
    PushFinger(SDL_FINGERUP, 1, 0.5f, 0.5f);
    PushWindowEvent(SDL_WINDOWEVENT_FOCUS_GAINED);
    Frame();
    EXPECT_TRUE(window->focused());
    EXPECT_TRUE(input.touches().empty());

    PushWindowEvent(SDL_WINDOWEVENT_MINIMIZED);
    window->PumpEvents(&input);
    EXPECT_TRUE(window->minimized());
    PushWindowEvent(SDL_WINDOWEVENT_RESTORED);
    window->PumpEvents(&input);
    EXPECT_FALSE(window->minimized());
}

TEST_F(WindowTest, TypedTextAndAnInputMethodsCompositionReachTheFramesTextQueue) {
    SDL_Event editing{};
    editing.type = SDL_TEXTEDITING;
    editing.edit.windowID = window->id();
    std::strcpy(editing.edit.text, "ni");
    editing.edit.start = 2;
    editing.edit.length = 0;
    SDL_PushEvent(&editing);
    Frame();
    // This text is still being edited, so it shows in composition() and stays out of inputString()
    // until it is committed.
    EXPECT_EQ(input.composition().text, "ni");
    EXPECT_EQ(input.composition().start, 2);
    EXPECT_TRUE(input.inputString().empty());

    SDL_Event typed{};
    typed.type = SDL_TEXTINPUT;
    typed.text.windowID = window->id();
    std::strcpy(typed.text.text, "\xE4\xBD\xA0\xE5\xA5\xBD");  // 你好, committed
    SDL_PushEvent(&typed);
    // An empty editing event ends the composition; it lies between two commits, which must still
    // join in order in one frame.
    editing.edit.text[0] = '\0';
    SDL_PushEvent(&editing);
    std::strcpy(typed.text.text, "!");
    SDL_PushEvent(&typed);
    Frame();
    EXPECT_EQ(input.inputString(), "\xE4\xBD\xA0\xE5\xA5\xBD!");
    EXPECT_TRUE(input.composition().text.empty());
    Frame();
    EXPECT_TRUE(input.inputString().empty()) << "text is for the frame it came in";
}

TEST_F(WindowTest, ClosingTheWindowOrQuittingAsksTheLoopToEnd) {
    EXPECT_FALSE(window->quitRequested());
    PushWindowEvent(SDL_WINDOWEVENT_CLOSE);
    window->PumpEvents(&input);
    EXPECT_TRUE(window->quitRequested());

    // A close event and SDL_QUIT are separate ways to ask, so each gets a window with a fresh
    // flag; otherwise the second check would pass on the first event.
    window.reset();
    std::string error;
    window = Window::Open(WindowSettings{}, &error);
    ASSERT_TRUE(window) << error;
    EXPECT_FALSE(window->quitRequested()) << "a new window starts afresh";
    SDL_Event quit{};
    quit.type = SDL_QUIT;
    SDL_PushEvent(&quit);
    window->PumpEvents(&input);
    EXPECT_TRUE(window->quitRequested());
}

TEST(WindowWithoutADisplayTest, OpeningFailsWithOneLineThatSaysWhy) {
    const char* before = std::getenv("SDL_VIDEODRIVER");
    // Copied at once, because setenv may invalidate the pointer that getenv returned.
    const std::string saved = before ? before : "";
    setenv("SDL_VIDEODRIVER", "dummy", 1);  // a video driver without GL
    std::string error;
    std::unique_ptr<Window> window = Window::Open(WindowSettings{}, &error);
    // The environment is restored before the checks, and an unset variable is unset again, so that
    // other tests keep their driver.
    if (before) {
        setenv("SDL_VIDEODRIVER", saved.c_str(), 1);
    } else {
        unsetenv("SDL_VIDEODRIVER");
    }
    EXPECT_FALSE(window);
    EXPECT_FALSE(error.empty());
    EXPECT_EQ(error.find('\n'), std::string::npos) << error;
}
