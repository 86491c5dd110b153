// The match HUD's view: binds the named children, draws the rank board (or the personal
// progress bar) every frame, and runs the speed-up button with its first-match guide and its
// video. Its mediator (UiPlayMediator) owns the clock and the end of the match.
// Relies on the player pool, the profile, CommonData, the event bus and the rewarded videos.
#pragma once

#include <string>

#include "framework/ui/UiPanel.h"
#include "host/core/Ref.h"

namespace host {
class Button;
class Image;
class Slider;
class Text;
class Transform;
}  // namespace host

namespace Gulpan {

class BasePlayer;
class UiPlayMediator;

class UiPlayPanel : public NembraEngine::UiPanel {
  public:
    static constexpr const char* kResPath = "UI/UiPlay/UiPlayPanel";
    static constexpr const char* kStartPath = "UI/UiPlay/UiPlayGameStartPanel";

    host::Ref<host::Text> LabRestTimeTips;
    host::Ref<host::Text> LabKillPlayerTips;
    host::Ref<host::Text> LabKillPlayer;
    host::Ref<host::Text> LabDownTime;
    host::Ref<host::Transform> TrPlayers;
    host::Ref<host::Transform> Tr_KillCount;
    host::Ref<host::Transform> TrHoleUp;
    host::Ref<host::Transform> TrKillPlayerTips;
    host::Ref<host::Transform> TrRestTimeTips;
    host::Ref<host::GameObject> ObjResurrection;
    host::Ref<host::GameObject> TopLeft;
    host::Ref<host::GameObject> TopRight;
    host::Ref<host::GameObject> Obj_Progress;
    host::Ref<host::Slider> Slider_Progress;
    host::Ref<host::Text> Lab_MaxScore;
    host::Ref<host::Text> Lab_Progress;
    host::Ref<host::Button> Btn_SpeedUp;
    host::Ref<host::Text> Lab_num;
    host::Ref<host::Image> Img_back;
    host::Ref<host::Image> Img_Ads;
    host::Ref<host::Image> Img_GuideBack;
    host::Ref<UiPlayMediator> Mediator;
    bool isGuide = false;

    void ActivePlayerPanel(bool state);
    void OpenSpeedUpBtn(bool state);
    void OnBtnSpeedUpEvent();
    void UpdatePlayerdScore();
    // Personal mode: the share of the map swallowed, 0 when the map has nothing to swallow.
    void UpdateProgress();

    void Awake() override;
    void Start() override;
    void Update() override;
    void OnDestroy() override;
    void Show() override;
    void BtnClick(host::GameObject* btn) override;

  private:
    void UpdateItemInfo(host::Transform* row, BasePlayer* h, int i);
    void OnVideoEnded(bool success, const std::string& key);
    void SpeedUpClicked();
    static void SetShown(host::Object* control, bool shown);

    bool reportedEmptyMap_ = false;
};

}  // namespace Gulpan
