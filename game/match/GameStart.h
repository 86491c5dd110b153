// Entry point of the game: a component of the start scene whose creation runs the whole
// start-up sequence (tables, profile, UI layers, daily reset, main menu and tips layer, the
// map's scene), and the once-a-day
// reset of the profile's daily counters on the local date TimeTools gives.
#pragma once

#include <string>
#include "framework/core/BaseBehaviour.h"

namespace Gulpan {

struct StartUpReport {
    bool ran = false;        // a sequence has run
    bool completed = false;  // it reached its last step
    int step = 0;            // the step it stopped at
    std::string stepName;
    std::string error;
};

class GameStart : public NembraEngine::BaseBehaviour {
  public:
    // The UI's reference size and the two screens the start-up opens.
    static constexpr float kUiWidth = 720;
    static constexpr float kUiHeight = 1280;
    static constexpr const char* kMenuPath = "UI/UiMenu/UiMenuPanel";
    static constexpr const char* kTipsPath = "UiTipsPanel";

    void Awake() override;

    // The start-up sequence; false when a step failed (logged) and the rest did not run.
    static bool RunStartUp();
    // The daily reset: runs once on the first start of a new day of the month.
    static void LoginCount();

    // What the last start-up sequence of this process did, for the app's exit status.
    using StartUpReport = Gulpan::StartUpReport;
    static const StartUpReport& LastStartUp() { return lastStartUp_; }

  private:
    static inline StartUpReport lastStartUp_;
};

}  // namespace Gulpan
