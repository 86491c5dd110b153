// The main menu's logic beside its panel: the player level and its badge, the mode and map
// tags, which buttons a player has earned, the preview hole, the coin flight, the pulses of the
// capsule and online buttons, and the game's only periodic save (every second, for the whole
// run). Relies on HoleDataMgr, the tables, SceneMgr's scene canvas and the host's tweens.
#pragma once

#include "framework/ui/UiMediator.h"
#include "host/core/Ref.h"
#include "host/tween/Tween.h"

namespace host {
class Transform;
}

namespace Gulpan {

class HoleSkin;
class UiMenuPanel;

class UiMenuMediator : public NembraEngine::UiMediator {
  public:
    static constexpr float kPreviewScale = 6.0f;
    static constexpr float kFlyTime = 0.6f;
    static constexpr int kMaxLevel = 22;

    host::Ref<Gulpan::HoleSkin> Skin;
    int Level = 1;
    int CurExp = 0;
    int UpLevelNeedExp = 0;
    host::Sequence ndScale, onlineScale;
    bool isShowOnlineAward = false;
    bool IsShowAdsSkin = false;

    Gulpan::UiMenuPanel* MenuPanel() const { return menu_.Get(); }

    void Awake() override;
    void Start() override;
    void OnDestroy() override;

    // Saves the profile, then advances the online time once the first match is played.
    void TimerCount();
    void MainUIState(bool state);
    void RefreshUI();
    void AwardAddState(bool state);
    // Applies the experience to levels; true when the level rose.
    bool UserUpLevel(bool isShowTips);
    void UpdatePlayerInfo(int level, int curExp, int needExp);
    // The rank badge of a player level: the tier's child shown with its first stars.
    static void SetDuanweiAndXing(host::Transform* container, int level);
    // 1 previous, 2 next owned skin.
    void SkinSwitch(int type);
    // -1: the profile's current skin.
    void InitHoleSkin(int skinId);
    void HidePreview();
    void CoinFlyEffect(int n);
    void OpenUpLevel(int level);
    // The scene behind the menu: its holes and pieces back, the follow camera's menu framing.
    void ResetScene();
    void CameraGreyOff();
    void CameraDefault();

  private:
    void StartPulse(host::Sequence& pulse, host::Transform* target);
    void StopPulse(host::Sequence& pulse, host::Transform* target);
    void Fly(int from, int to, int n);

    host::Ref<Gulpan::UiMenuPanel> menu_;
    host::Ref<host::GameObject> preview_;
    bool flyMirrored_ = false;
};

}  // namespace Gulpan
