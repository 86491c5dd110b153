// The bot that plays through the real screens, as a player does: on the menu it picks the mode
// asked for (through the mode choice) and presses start, closes the pre-match offers and the
// pop-ups, steers the player's hole through the joystick during the match and presses the
// speed-up button when it is offered, and leaves the settlement by its continue button (never
// the multiplier). Every press is a tap at the button's centre through the input system. The
// videos it causes are answered with success by the services stand-in.
// Relies on the tap driver, the autopilot, the match record and the profile's allowances.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

namespace host {
class Engine;
class InputSystem;
}  // namespace host

namespace NembraEngine {
class UiPanel;
}

namespace Gulpan {
class AutoPilot;
}

namespace gulpan::app {

class MatchRecord;

class ScreenBot {
  public:
    // Frames between two presses outside a match, so that a screen's own animation or delayed
    // close runs before the next look.
    static constexpr int kSettleFrames = 30;
    // Game time between two matches (or before the first) after which the bot gives up.
    static constexpr double kStallSeconds = 120;

    struct Settings {
        int mode = 1;
        long long matches = 0;  // 0: no end
        uint64_t seed = 1;
    };

    ScreenBot(host::Engine& engine, const MatchRecord& record, const Settings& settings);
    ~ScreenBot();
    ScreenBot(const ScreenBot&) = delete;
    ScreenBot& operator=(const ScreenBot&) = delete;

    // Before each engine frame: looks at the shown screens and presses at most one button, or
    // moves the joystick's finger during a match.
    void BeforeFrame();
    // After each engine frame (counts the time spent without progress).
    void AfterFrame(float dt);

    // The matches asked for are played and the menu is shown again.
    bool done() const { return done_; }
    // The bot cannot go on; failure() says why in one line.
    bool failed() const { return !failure_.empty(); }
    const std::string& failure() const { return failure_; }

    // The reward keys the bot's presses can ask a video for; each is answered with success.
    static void ScriptVideos();

  private:
    bool Press(NembraEngine::UiPanel& panel, const std::string& button);
    bool OnMenu(NembraEngine::UiPanel& menu);
    bool OnModeChoice(NembraEngine::UiPanel& panel);
    bool OnHud(NembraEngine::UiPanel& hud);
    bool ClosePopUp(NembraEngine::UiPanel& panel);
    void Fail(std::string why);

    host::Engine& engine_;
    host::InputSystem* input_ = nullptr;
    const MatchRecord& record_;
    Settings settings_;
    std::unique_ptr<Gulpan::AutoPilot> pilot_;
    int pilotMatch_ = 0;  // the match the pilot was made for
    int settle_ = 0;      // frames to wait before the next press
    double idle_ = 0;     // game seconds outside a match since one started or ended
    int seenStarts_ = 0, seenEnds_ = 0;
    bool done_ = false;
    std::string lastPress_;  // what the last press was and how it went, for the failure line
    std::string failure_;
};

}  // namespace gulpan::app
