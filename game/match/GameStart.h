// Entry point of the game: a component of the start scene whose creation runs the whole
// start-up sequence (tables, profile, daily reset, the map's scene), and the once-a-day
// reset of the profile's daily counters on the local date TimeTools gives.
#pragma once

#include "framework/core/BaseBehaviour.h"

namespace Gulpan {

class GameStart : public NembraEngine::BaseBehaviour {
  public:
    void Awake() override;

    // The start-up sequence; false when a step failed (logged) and the rest did not run.
    static bool RunStartUp();
    // The daily reset: runs once on the first start of a new day of the month.
    static void LoginCount();
};

}  // namespace Gulpan
