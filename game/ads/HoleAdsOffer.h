// What the match-bonus offer panel does apart from drawing: dismissing it, asking for the
// bonus video, and granting the bonus when that video ends well. The panel's buttons and its
// ended-notification handler call these; the main menu sets how its bonus marker is shown.
// Relies on RewardedVideo and CommonData.
#pragma once

#include <functional>
#include <string>

namespace Gulpan {

class HoleAdsOffer {
  public:
    // "Btn_Close" or "Btn_Bg0": counts the refusal; the panel then hides and runs its callback.
    static void Dismissed();
    // "Btn_Pay": asks for the "buffjiacheng" video; the panel then hides.
    static void Pay();
    // The panel's ended handler; true when the bonus was granted.
    static bool OnVideoEnded(bool success, const std::string& key);

    // How the main menu's mediator shows the bonus marker (set by the menu).
    static void SetBonusMarkerShower(std::function<void()> shower);

  private:
    static inline std::function<void()> shower_;
};

}  // namespace Gulpan
