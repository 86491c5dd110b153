// The mode choice: classic is always open; survival and personal each give one free match a
// day, then a video opens the mode for up to three more matches that day. The choice goes to
// the profile and the run's mode; closing shows the main menu again. Relies on the profile's
// daily allowances (the daily reset clears them, the settlement advances them).
#pragma once

#include <array>
#include <string>

#include "framework/ui/UiPanel.h"
#include "host/core/Ref.h"

namespace host {
class Button;
class Text;
class Transform;
}  // namespace host

namespace Gulpan {

class UiModelChoose : public NembraEngine::UiPanel {
  public:
    static constexpr const char* kResPath = "UI/UIModeChoose/UiModelChoosePanel";
    static constexpr float kCloseDelay = 0.5f;
    static constexpr int kVideoMatches = 3;

    host::Ref<host::Transform> TrContent, Tr_Bg1;
    host::Ref<host::Button> Btn_Tr1, Btn_Tr2, Btn_Tr3;
    std::array<host::Ref<host::Button>, 3> btns;
    host::Ref<host::GameObject> Obj_freetips2, Obj_freetips3, Obj_adstips2, Obj_adstips3;
    host::Ref<host::Text> Lab_remainDes2, Lab_remainDes3, Lab_FreeChan2, Lab_FreeChan3;
    bool adsCanOpen = true;
    int gameModel = 0;

    void Awake() override;
    void Start() override;
    void OnDestroy() override;
    void Show() override;
    void Hide() override;
    void BtnClick(host::GameObject* btn) override;

    void BtnEffect();
    void Refresh();
    void ADSjiesuomoshi();

  private:
    void Choose(int mode);
    void ChooseExtra(int mode);
    void CloseLater();

    int videoSubscription_ = 0;
};

}  // namespace Gulpan
