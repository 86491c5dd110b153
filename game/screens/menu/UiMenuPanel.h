// The main menu: the player's name, badge, coins and best result, the mode and map tags, the
// start button with its pre-match offers, the skin arrows, the speed-up shop, the side and
// bottom buttons that open the other screens, and the start of a match behind the loading
// screen. Its mediator keeps the levels, the preview hole and the once-per-second save.
// Relies on the profile, the tables, the ads service and the panel layers.
#pragma once

#include <string>

#include "framework/ui/UiPanel.h"
#include "host/core/Ref.h"

namespace host {
class Button;
class Image;
class InputField;
class RectTransform;
class Text;
class Toggle;
class Transform;
}  // namespace host

namespace Gulpan {

class UiMenuMediator;

class UiMenuPanel : public NembraEngine::UiPanel {
  public:
    static constexpr const char* kResPath = "UI/UiMenu/UiMenuPanel";
    static constexpr const char* kPlayPath = "UI/UiPlay/UiPlayPanel";
    static constexpr const char* kSkinPath = "UI/UISkin/UiSkinPanel";
    static constexpr const char* kMapsPath = "UI/UIMapPanel/UiMapsPanel";
    static constexpr const char* kModePath = "UI/UIModeChoose/UiModelChoosePanel";
    static constexpr const char* kAwardPath = "UI/UiMenu/SecondPanel/UiAwardPanel";
    static constexpr const char* kSkinAdsPath = "UI/UiMenu/SecondPanel/UiSkinAdsPanel";
    static constexpr const char* kOnlinePath = "UI/UiMenu/SecondPanel/UiOlineAwardPanel";
    static constexpr const char* kSettingPath = "UI/UISetting/UiSettingPanel";
    static constexpr const char* kUpLevelPath = "UI/UiTips/UiUpLevelPanel";
    static constexpr const char* kCoinGift = "+";

    host::Ref<host::GameObject> Obj_Anchor_LeftUp, ObjAnchorRightUp, Obj_Anchor_Bottom;
    host::Ref<host::Button> Btn_Link;
    host::Ref<host::InputField> InputName, Input_Time;
    host::Ref<host::Image> ImageSkinTag;
    host::Ref<host::Text> Lab_Coin, Lab_maxScore;
    host::Ref<host::Image> Img_ModeTag, Img_MapTag;
    host::Ref<host::Text> Lab_Mode, Lab_Map;
    host::Ref<host::Transform> TrBedge;
    host::Ref<host::Image> ExpSlider;
    host::Ref<host::GameObject> Obj_freend, Obj_ndRed, Obj_freeIcon, Obj_botBtn;
    host::Ref<host::Transform> Tr_BtnsGrid;
    host::Ref<host::RectTransform> RectTr_lucknd, RectTr_onlineTime;
    host::Ref<host::Text> Lab_ndTimer, Lab_jlTimer;
    host::Ref<host::Button> Btn_onlineAward, Btn_Luckynd, Btn_skinAds, Btn_skinleft, Btn_skinright;
    host::Ref<host::Button> Btn_AwardAddTips;
    host::Ref<host::Transform> Tr_FlyCoinIcon;
    host::Ref<host::Toggle> Tgl_screen;
    host::Ref<host::Transform> Tr_awardAddTips;
    host::Ref<host::GameObject> Obj_tipsAward, Obj_Title1, Obj_EnTitle1;
    host::Ref<host::GameObject> Obj_mode, Obj_modeTitle, Obj_modelTips;
    host::Ref<host::Button> Btn_MoreGame;
    host::Ref<host::Image> Img_SpeedUpBack, Img_StartButSpeedUpBack;
    host::Ref<host::Button> Btn_StartSpeedUpClose;
    int ShowMenuCount = 0;

    UiMenuMediator* Mediator() const { return mediator_.Get(); }

    void Awake() override;
    void Start() override;
    void OnDestroy() override;
    void Show() override;
    void BtnClick(host::GameObject* btn) override;

    void GotoGame();
    void ChooseLevel(int mapId);
    // Starts a match on the map behind the loading screen; the HUD opens when it is done.
    void GameStart(int mapId);
    void AddCoin(int amount);
    void NewSkinTag(bool state);
    void MatchStarted(int gameModel);

    // A short tip on the tips layer (logged when the layer cannot show it).
    static void ShowTip(const std::string& text);
    // The menu on the window layer, or none.
    static UiMenuPanel* Find();

  private:
    void StartButton();
    void CloseStartSpeedUp();
    void BuySpeedUp(int price, int count, const char* event);
    void LinkReward();
    void ShowLinkLater();
    void OnVideoEnded(bool success, const std::string& key);
    void OpenSecond(const char* path, bool hideMenu);
    void SetStartSpeedUp(bool shown);

    host::Ref<UiMenuMediator> mediator_;
    int videoSubscription_ = 0;
};

}  // namespace Gulpan
