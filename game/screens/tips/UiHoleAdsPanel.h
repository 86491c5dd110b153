// The match-bonus offer: watch a video for the bonus, or refuse it. Its buttons and its
// ended-notification handler go through HoleAdsOffer, which grants the bonus and tells the
// main menu to show its marker.
#pragma once

#include <functional>
#include <string>

#include "framework/ui/UiPanel.h"

namespace host {
class Button;
class Transform;
}  // namespace host

namespace Gulpan {

class UiHoleAdsPanel : public NembraEngine::UiPanel {
  public:
    static constexpr const char* kResPath = "UI/UiHoleAds/UiHoleAdsPanel";

    // Run when the offer is refused; may be empty.
    std::function<void()> callback;

    void Awake() override;
    void Show() override;
    void BtnClick(host::GameObject* btn) override;
    void OnDestroy() override;

  private:
    host::Transform* Tr_bg = nullptr;
    host::Button* Btn_Pay = nullptr;
    host::GameObject* Obj_cntitle = nullptr;
    host::GameObject* Obj_entitle = nullptr;
};

}  // namespace Gulpan
