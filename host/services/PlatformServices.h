// Desktop stand-in for the publisher's platform services package. Only the data-deletion
// request is here so far; on the desktop nobody can ask for it, so it is off unless set.
#pragma once

namespace host {

class PlatformServices {
  public:
    // True when the player asked (outside the game) for the game data to be deleted.
    static bool IsDeleteGameData();
    static void SetDeleteGameData(bool value);
};

}  // namespace host
