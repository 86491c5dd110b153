// Taps the screens' buttons as a finger does, for the autoplay bot and scripted screen tests:
// finds a button by name among the shown panels, takes the centre of its rectangle on the
// screen, checks that nothing lies over it there, and plays a press and a release a few frames
// apart through the input system, so that the event system routes them as it routes a player's.
// Relies on the UI manager's panel layers, the rect transforms' placement under the root canvas
// (whose world x and y are screen pixels) and the event system's ray casts.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "host/core/Math.h"

namespace host {
class Button;
class GameObject;
class InputSystem;
}  // namespace host

namespace NembraEngine {
class UiPanel;
}

namespace Gulpan {

class AutoTapper {
  public:
    static constexpr int kFinger = 0;
    static constexpr int kPressFrames = 3;  // frames the finger stays down

    // The shown panels on the UI manager's layers, back to front: window, pop-up and tips layer
    // in that order, a layer's later children in front, nested panels after their parent.
    static std::vector<NembraEngine::UiPanel*> ShownPanels();
    // The front-most shown panel whose object has that name, or nullptr.
    static NembraEngine::UiPanel* ShownPanel(const std::string& name);
    // An active, interactable button of that name in the panel's own tree (not inside the panels
    // nested in it), or nullptr.
    static host::Button* FindButton(const NembraEngine::UiPanel& panel, const std::string& name);
    // The same over every shown panel, front-most first.
    static host::Button* FindButton(const std::string& name);
    // Whether the object is active and its panel's tree holds it shown.
    static bool Shown(const NembraEngine::UiPanel& panel, const std::string& childName);

    // The centre of the object's rectangle in screen pixels; nullopt without a rectangle.
    static std::optional<host::Vector2> ScreenCentre(const host::GameObject& object);
    // Whether a press at the point reaches the object: the front-most graphic there is the object
    // or lies inside it.
    static bool Reaches(const host::GameObject& object, host::Vector2 point);
    // The name of the front-most graphic's object at the point, empty when there is none.
    static std::string FrontName(host::Vector2 point);

    enum class Result { Started, Busy, NotFound, Covered };
    // Starts a tap on the button (or on the shown button of that name); the press comes at the
    // next input phase (one later when a finger has to be lifted first), the release
    // kPressFrames after it. Busy while the last tap is still playing.
    static Result Tap(host::InputSystem& input, host::Button& button);
    static Result Tap(host::InputSystem& input, const std::string& name);
    static bool Busy(const host::InputSystem& input);
    static const char* ResultName(Result result);
};

}  // namespace Gulpan
