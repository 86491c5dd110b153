// The screen after every match: shows the result group of the mode, pays the match through its
// mediator when it is created, offers the x2 / x5 multiplier video and leaves for the main menu
// or replays the map. Relies on the UI layers, the loading panel, RewardedVideo, the event bus,
// the match manager and the SDK's analytics. Never writes the profile file.
#pragma once

#include <string>

#include "framework/ui/UiPanel.h"
#include "host/core/Ref.h"

namespace host {
class Button;
class GameObject;
class Image;
class Text;
class Transform;
}  // namespace host

namespace Gulpan {

class UiSettlementMediator;

class UiSettlementPanel : public NembraEngine::UiPanel {
  public:
    static constexpr const char* kResPath = "UI/UiSettlement/UiSettlementPanel";
    static constexpr const char* kReplayCaption = "再来一局";

    host::Ref<host::Button> Btn_LookAt;
    host::Ref<host::Text> Lab_beishu;
    host::Ref<host::Button> Btn_Continue;
    host::Ref<host::Button> Btn_Return;
    host::Ref<host::Transform> Tr_Mode;
    host::Ref<host::Image> Img_Bg;
    host::Ref<host::GameObject> Obj_TipsCoinExp;
    host::Ref<host::Text> Lab_Coin;
    host::Ref<host::Text> Lab_Exp;
    host::Ref<host::Text> Lab_BtnDesc;
    host::Ref<UiSettlementMediator> _mediator;
    std::string _adsType;
    bool adsDoneState = false;

    void Awake() override;
    void Start() override;
    void OnDestroy() override;
    void Show() override;
    void BtnClick(host::GameObject* btn) override;

    void Init();
    void AwardBeishu();
    // The x5 label's wobble; repeats until the panel goes.
    void Effect();
    // The ended notification of a rewarded video.
    void AdsDone(bool success, const std::string& key);
    void CoinExpTips(int coins, int exp);
    // Btn_Continue: back to the menu, or a replay when the caption asks for one.
    void Continue();
    void AdsContinueDone();
    void OnAdsContinueGame(const std::string& name, const bool& state);

  private:
    void OpenSkinShortcut();
    int videoSubscription_ = 0;
    // Set once the screen is on its way out: a second tap or event does nothing.
    bool leaving_ = false;
};

}  // namespace Gulpan
