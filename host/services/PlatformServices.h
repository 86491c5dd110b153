// Desktop stand-in for the publisher's platform services package: the data-deletion request,
// and the package's anti-addiction loading panel with its on-screen log. On the desktop nobody
// can ask for the deletion, so it is off unless set; the panel shows from start-up until the
// game hides it, and the package's log is on until switched off, as on a phone.
#pragma once

namespace host {

class PlatformServices {
  public:
    // True when the player asked (outside the game) for the game data to be deleted.
    static bool IsDeleteGameData();
    static void SetDeleteGameData(bool value);

    // The package's anti-addiction loading panel.
    static void HideLoadingPanel();
    static bool IsLoadingPanelShown();
    // The package's own on-screen log.
    static void SetLogEnabled(bool enabled);
    static bool IsLogEnabled();

    // Back to the state of a fresh start (tests).
    static void Reset();
};

}  // namespace host
