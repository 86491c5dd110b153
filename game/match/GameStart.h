// Entry point of the game: the start-up sequence and the once-a-day reset of the profile's
// daily counters, on the local date TimeTools gives.
#pragma once

namespace Gulpan {

class GameStart {
  public:
    // The daily reset: runs once on the first start of a new day of the month.
    static void LoginCount();
};

}  // namespace Gulpan
