// Touch, mouse and keys as the game reads them: pointer and key events arrive from the window
// (or from a script in tests and the bot) at any time, and the engine's input phase turns them
// into this frame's state, so that every reader in one frame sees the same touches, presses
// and releases. The state lives in the engine's InputSystem subsystem; the static Input
// functions read the current engine's (nothing is pressed where there is none).
//
// Relies on: host/core (Engine subsystems, the frame's input phase).
#pragma once

#include <cstdint>
#include <deque>
#include <string>
#include <vector>

#include "host/core/Engine.h"
#include "host/core/Math.h"

namespace host {

enum class TouchPhase { Began, Moved, Stationary, Ended, Canceled };

// One finger in screen pixels (origin bottom left, y up).
struct Touch {
    int fingerId = 0;
    Vector2 position{0, 0};
    Vector2 deltaPosition{0, 0};
    TouchPhase phase = TouchPhase::Began;
};

enum class MouseButton { Left = 0, Right = 1, Middle = 2 };

// The keys a desktop player steers and pauses with.
enum class KeyCode {
    None,
    LeftArrow,
    RightArrow,
    UpArrow,
    DownArrow,
    A,
    D,
    W,
    S,
    Space,
    Escape,
    Return,
    Backspace,
    Count
};

// The primary pointer: the first finger on the screen, or else the left mouse button. What
// a one-finger control (the joystick, a drag) reads; down and up may both be true in a frame
// when a tap was shorter than the frame.
struct PointerState {
    bool down = false;  // went down this frame
    bool held = false;  // is down at the end of this frame
    bool up = false;    // went up this frame
    Vector2 position{0, 0};
};

// Text being composed by an input method (before it is committed as typed text): the text and
// the selected part of it, in characters.
struct TextComposition {
    std::string text;
    int start = 0;
    int length = 0;
};

// A scripted pointer step for tests and the bot: which frame (0 = the next input phase), what.
struct ScriptStep {
    enum class Action { Down, Move, Up };
    int frame = 0;
    Action action = Action::Down;
    int fingerId = 0;
    Vector2 position{0, 0};
};
// A finger put down at from, dragged to to in equal steps over the given frames, lifted on the
// frame after.
std::vector<ScriptStep> DragScript(Vector2 from, Vector2 to, int frames, int fingerId = 0);

class InputSystem : public FrameSubsystem {
  public:
    // Plays steps on the coming frames, as if a finger did them (mixes with live input).
    void Play(const std::vector<ScriptStep>& steps);
    bool IsPlaying() const { return !script_.empty(); }

    // --- feeding (the window, scripts) ---
    // Fingers and the mouse are kept apart: a touch screen may also have a mouse.
    void TouchDown(int fingerId, Vector2 position);
    void TouchMove(int fingerId, Vector2 position);
    void TouchUp(int fingerId, Vector2 position, bool canceled = false);
    void MouseDown(MouseButton button, Vector2 position);
    void MouseMove(Vector2 position);
    void MouseUp(MouseButton button, Vector2 position);
    // Wheel notches (+y away from the user, +x right); a frame sums them, each clamped.
    void MouseWheel(Vector2 notches);
    void KeyDown(KeyCode key);
    void KeyUp(KeyCode key);
    // Everything let go at once (the window lost focus, the app was paused).
    void ReleaseAll();
    // A gamepad stick, each axis -1..1 with +y up (screen up); the last one set counts.
    void SetStick(Vector2 stick);
    // Typed text (UTF-8), committed by the keyboard or an input method; broken bytes are
    // replaced, a flood is cut at kMaxTextPerFrame bytes a frame.
    void TypeText(const std::string& utf8);
    // What an input method is composing now; empty text ends the composition.
    void Compose(const std::string& utf8, int start, int length);

    // --- this frame's state ---
    const std::vector<Touch>& touches() const { return touches_; }
    bool MouseButtonHeld(MouseButton b) const { return Index(b) < kButtons && mouseHeld_[Index(b)]; }
    bool MouseButtonDown(MouseButton b) const { return Index(b) < kButtons && mouseDown_[Index(b)]; }
    bool MouseButtonUp(MouseButton b) const { return Index(b) < kButtons && mouseUp_[Index(b)]; }
    Vector2 mousePosition() const { return mousePosition_; }
    Vector2 mouseScrollDelta() const { return scroll_; }
    bool KeyHeld(KeyCode k) const { return ValidKey(k) && keyHeld_[Index(k)]; }
    bool KeyPressed(KeyCode k) const { return ValidKey(k) && keyDown_[Index(k)]; }
    bool KeyReleased(KeyCode k) const { return ValidKey(k) && keyUp_[Index(k)]; }
    const PointerState& primary() const { return primary_; }
    // Where the desktop steers to this frame, length 0..1, +y screen up: the arrow or WASD keys
    // at full deflection (diagonals no longer than straight), else the stick past its dead zone
    // (rescaled so that the deflection starts from 0 at its edge).
    Vector2 steer() const { return steer_; }
    // Text typed since the last frame, and the input method's composition as it stands.
    const std::string& inputString() const { return text_; }
    const TextComposition& composition() const { return composition_; }

    // The engine's input phase: applies what arrived since the last frame.
    void Input() override;

    static constexpr float kStickDeadZone = 0.2f;  // a resting stick drifts a little
    static constexpr size_t kMaxTextPerFrame = 4096;
    static constexpr float kMaxWheelNotches = 100;  // per event, per axis

  private:
    enum class Kind : uint8_t {
        TouchDown,
        TouchMove,
        TouchUp,
        TouchCancel,
        MouseDown,
        MouseMove,
        MouseUp,
        KeyDown,
        KeyUp,
        ReleaseAll,
        MouseWheel
    };
    struct Event {
        Kind kind;
        int id;  // finger, button or key
        Vector2 position;
    };
    static size_t Index(MouseButton b) { return static_cast<size_t>(b); }
    static size_t Index(KeyCode k) { return static_cast<size_t>(k); }
    // A code cast from the window's may be anything: only the known keys index the tables.
    static bool ValidKey(KeyCode k) { return k != KeyCode::None && Index(k) < kKeys; }
    void Push(Event e);
    Touch* FindTouch(int fingerId);
    void UpdatePrimary();

    void UpdateSteer();
    static constexpr size_t kMaxQueued = 4096;  // a stuck frame never grows the queue without end
    static constexpr size_t kButtons = 3;
    static constexpr size_t kKeys = static_cast<size_t>(KeyCode::Count);

    std::deque<Event> queue_;
    std::vector<ScriptStep> script_;  // by the input frame they are due in
    int64_t inputFrame_ = 0;
    std::vector<Touch> touches_;
    std::vector<int> beganThisFrame_;  // fingers that went down this frame (a tap may also be up)
    bool mouseHeld_[kButtons] = {}, mouseDown_[kButtons] = {}, mouseUp_[kButtons] = {};
    Vector2 mousePosition_{0, 0};
    Vector2 scroll_{0, 0};
    bool keyHeld_[kKeys] = {}, keyDown_[kKeys] = {}, keyUp_[kKeys] = {};
    PointerState primary_;
    Vector2 pendingStick_{0, 0}, stick_{0, 0}, steer_{0, 0};
    std::string pendingText_, text_;
    TextComposition pendingComposition_, composition_;
    int primaryFinger_ = -1;         // the finger the primary pointer follows, -1: the mouse
    bool overflowReported_ = false;  // the queue overflowed since the last input phase
};

// Reads the current engine's InputSystem.
class Input {
  public:
    static int touchCount();
    static Touch GetTouch(int index);  // index out of range: an Ended touch at (0, 0)
    static bool GetMouseButton(int button);
    static bool GetMouseButtonDown(int button);
    static bool GetMouseButtonUp(int button);
    static Vector2 mousePosition();
    static Vector2 mouseScrollDelta();
    static bool GetKey(KeyCode key);
    static bool GetKeyDown(KeyCode key);
    static bool GetKeyUp(KeyCode key);
    static PointerState primary();
    static Vector2 steer();
    static std::string inputString();
    static TextComposition compositionString();
    // The current engine's system, or nullptr.
    static InputSystem* System();
};

}  // namespace host
