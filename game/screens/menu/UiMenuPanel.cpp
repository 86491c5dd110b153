/*
 * Drives the main menu screen: it binds the layout's controls, reacts to its buttons and events,
 * and starts a match. Awake fills the control fields, adds the mediator that handles level, skin
 * preview and coin flight, and registers the event handlers; Show then refreshes everything each
 * time the menu appears. Button presses arrive in BtnClick by object name, and those that lead to
 * a match pass through GotoGame, ChooseLevel and GameStart. Progress, coins and counters live in
 * the shared HoleDataMgr::UserData, so rewards can be granted there even after the panel is gone.
 * Calls that can run other code are followed by a check of a host::Ref to the panel, which must be
 * kept when steps are added.
 */
#include "game/screens/menu/UiMenuPanel.h"

#include <fmt/format.h>

#include <charconv>

#include "framework/core/EventControl.h"
#include "framework/core/Log.h"
#include "framework/ui/PanelRoot.h"
#include "game/ads/AdsController.h"
#include "game/ads/ConstantRewardedArgs.h"
#include "game/ads/RewardedVideo.h"
#include "game/ads/SDKManager.h"
#include "game/ads/WechatAdsManager.h"
#include "game/city/ScreenAdapter.h"
#include "game/match/BuildingPool.h"
#include "game/match/CommonData.h"
#include "game/match/ConfigMgr.h"
#include "game/match/HoleDataMgr.h"
#include "game/match/MultiLanguageMgr.h"
#include "game/match/SoundManager.h"
#include "game/screens/menu/ComingSoonPanels.h"
#include "game/screens/menu/MenuLookup.h"
#include "game/screens/menu/UiMenuMediator.h"
#include "game/screens/menu/UiUpLevelPanel.h"
#include "game/screens/tips/UiLoadingPanel.h"
#include "game/screens/tips/UiTipsCoinPanel.h"
#include "game/screens/tips/UiTipsNetPanel.h"
#include "host/core/GameObject.h"
#include "host/core/RectTransform.h"
#include "host/core/SceneManager.h"
#include "host/services/PlatformServices.h"
#include "host/ui/Image.h"
#include "host/ui/InputField.h"
#include "host/ui/Selectable.h"
#include "host/ui/Text.h"
#include "host/ui/Toggle.h"

namespace Gulpan {

using NembraEngine::EventControl;
using NembraEngine::EventHandler;
using NembraEngine::LoadType;
using NembraEngine::Log;
using NembraEngine::PanelRoot;
using NembraEngine::UiPanel;

namespace {

// Shown by BuySpeedUp when the price is higher than CurCoin.
constexpr const char* kNoEnergy = "能量不足！";

// The developer controls: a layout may leave them out without a word.
template <class T>
T* Optional(const UiPanel& panel, const std::string& name) {
    // HasControl is asked first, so Control is reached only for a name the layout has. The result
    // can be null, and users such as the Btn_AddTime and Btn_screen branches must test it.
    return panel.HasControl(name) ? panel.Control<T>(name) : nullptr;
}

// Takes null quietly, so callers can pass Get() of a reference whose object is absent or gone.
void SetActive(host::GameObject* o, bool state) {
    if (o) o->SetActive(state);
}

// The overload for components: it switches the object the component sits on. A GameObject pointer
// picks the plain function above, because a non-template wins on an equal match.
template <class T>
void SetActive(T* c, bool state) {
    if (c) c->gameObject()->SetActive(state);
}

}  // namespace

// Looks the menu up in the window layer by the panel name derived from kResPath. Null means there
// is no window layer, no such child, or a child of another type, so callers must test it.
UiMenuPanel* UiMenuPanel::Find() {
    UiPanel* win = PanelRoot::WinPanel();
    if (!win) return nullptr;
    return dynamic_cast<UiMenuPanel*>(win->GetChildPanel(GetPanelNameByResPath(kResPath)));
}

// A missing tip layer or panel costs only the message: the text goes to the log and the caller
// carries on.
void UiMenuPanel::ShowTip(const std::string& text) {
    UiPanel* tips = PanelRoot::TipsPanel();
    UiTipsNetPanel* tip =
        tips ? tips->NewChildPanel<UiTipsNetPanel>(UiTipsNetPanel::kResPath, LoadType::Resources, {})
             : nullptr;
    if (!tip) {
        Log::Warning("[menu] no tip panel for '", text, "'");
        return;
    }
    tip->Init(text);
}

// The controls are bound before the mediator is added and before any listener is registered, so no
// handler registered here can meet unbound fields.
void UiMenuPanel::Awake() {
    UiPanel::Awake();
    Obj_Anchor_LeftUp = Bound<host::GameObject>("Obj_Anchor_LeftUp");
    ObjAnchorRightUp = Bound<host::GameObject>("Obj_Anchor_RightUp");
    Obj_Anchor_Bottom = Bound<host::GameObject>("Obj_Anchor_Bottom");
    Btn_Link = Bound<host::Button>("Btn_Link");
    InputName = Bound<host::InputField>("Input_Name");
    Input_Time = Optional<host::InputField>(*this, "Input_Time");
    ImageSkinTag = Bound<host::Image>("Img_SkinTag");
    Lab_Coin = Bound<host::Text>("Lab_Coin");
    Lab_maxScore = Bound<host::Text>("Lab_maxScore");
    Img_ModeTag = Bound<host::Image>("Img_ModeTag");
    Img_MapTag = Bound<host::Image>("Img_MapTag");
    Lab_Mode = Bound<host::Text>("Lab_Mode");
    Lab_Map = Bound<host::Text>("Lab_Map");
    TrBedge = Bound<host::Transform>("Tr_Bedge");
    ExpSlider = Bound<host::Image>("Img_Exp");
    Obj_freend = Bound<host::GameObject>("Obj_freend");
    Obj_ndRed = Bound<host::GameObject>("Obj_ndRed");
    Obj_freeIcon = Bound<host::GameObject>("Obj_freeIcon");
    Obj_botBtn = Bound<host::GameObject>("Obj_botBtn");
    Tr_BtnsGrid = Bound<host::Transform>("Tr_BtnsGrid");
    RectTr_lucknd = Bound<host::RectTransform>("RectTr_lucknd");
    RectTr_onlineTime = Bound<host::RectTransform>("RectTr_onlineTime");
    Lab_ndTimer = Bound<host::Text>("Lab_ndTimer");
    Lab_jlTimer = Bound<host::Text>("Lab_jlTimer");
    Btn_onlineAward = Bound<host::Button>("Btn_onlineAward");
    Btn_Luckynd = Bound<host::Button>("Btn_Luckynd");
    Btn_skinAds = Bound<host::Button>("Btn_skinAds");
    Btn_skinleft = Bound<host::Button>("Btn_skinleft");
    Btn_skinright = Bound<host::Button>("Btn_skinright");
    Btn_AwardAddTips = Bound<host::Button>("Btn_AwardAddTips");
    Tr_FlyCoinIcon = Bound<host::Transform>("Tr_FlyCoinIcon");
    Tgl_screen = Optional<host::Toggle>(*this, "Tgl_screen");
    Tr_awardAddTips = Bound<host::Transform>("Tr_awardAddTips");
    Obj_tipsAward = Bound<host::GameObject>("Obj_tipsAward");
    Obj_Title1 = Bound<host::GameObject>("Obj_Title1");
    Obj_EnTitle1 = Bound<host::GameObject>("Obj_EnTitle1");
    Obj_mode = Bound<host::GameObject>("Obj_mode");
    Obj_modeTitle = Bound<host::GameObject>("Obj_modeTitle");
    Obj_modelTips = Bound<host::GameObject>("Obj_modelTips");
    Btn_MoreGame = Bound<host::Button>("Btn_MoreGame");
    Img_SpeedUpBack = Bound<host::Image>("Img_SpeedUpBack");
    Img_StartButSpeedUpBack = Bound<host::Image>("Img_StartButSpeedUpBack");
    Btn_StartSpeedUpClose = Bound<host::Button>("Btn_StartSpeedUpClose");

    UserData& data = HoleDataMgr::UserData;
    // An empty saved name shows text 10011 instead, without raising the field's change event. The
    // profile is not touched here, but GameStart copies the field back, so an unedited default
    // becomes the saved name with the first match.
    if (host::InputField* input = InputName.Get())
        input->SetTextWithoutNotify(!data.UserName.empty() ? data.UserName
                                                           : MenuLookup::Text(10011, "神秘洞主"));

    // Adding the mediator and creating panels run other code that may destroy this panel. The
    // reference then reads null, and Awake stops before touching members again.
    host::Ref<UiMenuPanel> self(this);
    mediator_ = AddMediator<UiMenuMediator>();
    if (!self) return;
    // StartButton decides by CommonData::GameMode(), so the profile's saved mode has to be copied
    // there before the first press.
    CommonData::SetGameMode(data.GameModel);

    // All five handlers are registered with this panel as owner, which lets OnDestroy drop them
    // with one call.
    EventControl::AddListener(this, "ChooseLevel", EventHandler::Bind(this, &UiMenuPanel::ChooseLevel));
    EventControl::AddListener(this, "NewSkinTag", EventHandler::Bind(this, &UiMenuPanel::NewSkinTag));
    EventControl::AddListener(this, "AddCoin", EventHandler::Bind(this, &UiMenuPanel::AddCoin));
    EventControl::AddListener(this, "GotoGame", EventHandler::Bind(this, &UiMenuPanel::GotoGame));
    EventControl::AddListener(this, "GameStart", EventHandler::Bind(this, &UiMenuPanel::MatchStarted));

    // These live for the whole run, hidden until asked for.
    if (UiPanel* layer = ParentPanel()) {
        if (auto* up = layer->NewChildPanel<UiUpLevelPanel>(kUpLevelPath, LoadType::Resources, {}))
            up->Hide();
        for (const char* path : {kSkinPath, kMapsPath}) {
            if (UiPanel* panel = layer->NewChildPanel<UiPanel>(path, LoadType::Resources, {})) panel->Hide();
        }
    }
    if (!self) return;

    SoundManager::PlayBgSound();
    // Needs at least two played matches: a count of 1 opens nothing, a count of 2 opens the online
    // panel.
    if (data.PlayGameCount > 1) {
        if (UiPanel* online = NewChildPanel<UiPanel>(kOnlinePath, LoadType::Resources, {})) online->Show();
    }

    const LanguageType language = MultiLanguageMgr::LType;
    // The title is looked up by path and may be absent from the layout. Only Chinese hides it;
    // other languages leave it as the layout has it.
    if (host::GameObject* google = gameObject()->transform()->Find("Obj_GoogleTitle")
                                       ? gameObject()->transform()->Find("Obj_GoogleTitle")->gameObject()
                                       : nullptr;
        google && language == LanguageType::Chinese)
        google->SetActive(false);
    // Exactly one of the two titles is shown: Obj_EnTitle1 for English, Obj_Title1 for every other
    // language.
    SetActive(Obj_Title1.Get(), language != LanguageType::English);
    SetActive(Obj_EnTitle1.Get(), language == LanguageType::English);

    // A one-shot request: the flag is cleared before the flight starts, so a menu created later
    // does not repeat it.
    if (CommonData::coinAward) {
        CommonData::coinAward = false;
        if (UiMenuMediator* mediator = mediator_.Get()) mediator->CoinFlyEffect(150);
    }
    // The desktop services package always has its more-games page.
    SetActive(Btn_MoreGame.Get(), true);
}

void UiMenuPanel::Start() {
    // The callback holds a reference rather than the bare pointer, so a video that ends after the
    // menu is destroyed is ignored. The returned id is kept for OnDestroy.
    videoSubscription_ = RewardedVideo::Subscribe(
        this, [self = host::Ref<UiMenuPanel>(this)](bool success, const std::string& key) {
            if (UiMenuPanel* menu = self.Get()) menu->OnVideoEnded(success, key);
        });
}

void UiMenuPanel::OnDestroy() {
    EventControl::RemvoeListener(this);
    // Zero stands for no subscription, which covers a panel destroyed before Start ran.
    if (videoSubscription_) RewardedVideo::Unsubscribe(videoSubscription_);
    videoSubscription_ = 0;
    UiPanel::OnDestroy();
}

// Runs on each return to the menu. A pop-up is chosen first, from the state the last match left;
// then the buttons, scene and preview are rebuilt, and the result flag is cleared at the end.
void UiMenuPanel::Show() {
    UiPanel::Show();
    ShowMenuCount += 1;
    host::Ref<UiMenuPanel> self(this);
    UiMenuMediator* mediator = mediator_.Get();
    if (!mediator) return;
    UserData& data = HoleDataMgr::UserData;

    // At most one pop-up: a map unlock notice, else the level-up, else the capsule draw.
    const bool rose = mediator->UserUpLevel(false);
    // UserUpLevel has already run by now, so experience is applied even when a map unlock takes
    // the pop-up's place.
    if (HoleDataMgr::UnLockMap()) {
        Log::Warning("UserUpLevel");
    } else if (rose) {
        mediator->MainUIState(false);
        mediator->OpenUpLevel(mediator->Level);
    } else if (CommonData::ResultBackToMain && data.PlayGameCount >= 1) {
        // After 5 matches with isShowOnlineAward set, only a log line is written. After 2 matches,
        // or after 5 with the flag clear, the award panel opens and the menu hides.
        if (data.PlayGameCount >= 4 && mediator->isShowOnlineAward) {
            Log::Warning("3333");
        } else if (UiPanel* win = PanelRoot::WinPanel()) {
            auto* award =
                dynamic_cast<UiAwardPanel*>(win->NewChildPanel<UiPanel>(kAwardPath, LoadType::Resources, {}));
            if (award) award->ResultInit();
            // ResultInit runs another panel's code, so the menu must be known to exist before Hide
            // is called on it.
            if (!self) return;
            Hide();
        }
    }
    // The local mediator pointer was fetched before the pop-ups ran. Both objects are checked
    // again because either may have been destroyed since, and the lines below use that pointer.
    if (!self || !mediator_) return;

    SoundManager::SoundVolume(1);
    data.lastOperate = "last_main";
    mediator->CameraGreyOff();

    // Endless pulse, 0.8 seconds each way. The old tween is killed first, or each Show would stack
    // another on the same transform; the scale is then set back, since a killed tween stops
    // wherever it was.
    auto pulse = [](host::Button* button, host::Vector3 from, host::Vector3 to) {
        if (!button) return;
        host::Transform* tr = button->transform();
        host::Tween::Kill(tr);
        tr->SetLocalScale(from);
        host::Tween::Scale(tr, to, 0.8f).SetLoops(-1, host::LoopType::Yoyo);
    };
    // The right arrow is the left one mirrored by a negative x. Both end points keep the sign,
    // otherwise the arrow would flip through zero during the pulse.
    pulse(Btn_skinright.Get(), {-1, 1, 1}, {-1.05f, 1.05f, 1.05f});
    pulse(Btn_skinleft.Get(), {1, 1, 1}, {1.05f, 1.05f, 1.05f});
    pulse(Btn_skinAds.Get(), {1, 1, 1}, {1.1f, 1.1f, 1.1f});

    mediator->RefreshUI();
    mediator->AwardAddState(true);
    // The tag stays while skins are left to collect: with 6 in the table, owning 5 shows it and
    // owning 6 hides it.
    SetActive(ImageSkinTag.Get(), static_cast<int>(data.SkinList.size()) < ConfigMgr::SkinConfig.Count());
    CommonData::SetGameOver(false);
    mediator->ResetScene();
    // A skin on trial takes precedence over the profile's current one, which -1 selects.
    mediator->InitHoleSkin(CommonData::IsTryUsingSkin ? CommonData::tryUsingSkinId : -1);

    SetActive(Btn_Link.Get(), false);
    // Cancelling first restarts the wait, so showing the menu twice within three seconds leaves
    // one pending call.
    CancelInvoke("ShowLinkLater");
    Invoke("ShowLinkLater", 3.0f, [this] { ShowLinkLater(); });

    mediator->CameraDefault();
    // The pop-up choice above reads this flag, so it is cleared only now. A later Show that does
    // not follow a match then skips the award branch.
    CommonData::ResultBackToMain = false;
}

// Called by the timer set in Show. The button appears only if the picture has arrived and the
// reward is still open; LinkReward closes it, so a used link stays hidden on later visits.
void UiMenuPanel::ShowLinkLater() {
    WechatAdsManager* link = WechatAdsManager::Instance();
    if (link && link->GetAdsTexture()) {
        // The icon is a downloaded file; the button keeps its own picture meanwhile.
        SetActive(Btn_Link.Get(), HoleDataMgr::UserData.IsExistLinkReward);
    } else {
        Log::Warning("------------------------ WX Texture Is Null");
    }
}

void UiMenuPanel::NewSkinTag(bool) {}

// Also runs for matches started here, because GameStart's finish step sends the same event. The
// menu is normally hidden by then, and the activeSelf test avoids a second Hide.
void UiMenuPanel::MatchStarted(int) {
    // A match begun some other way (a replay, a harness) leaves no menu or preview over it.
    if (UiMenuMediator* mediator = mediator_.Get()) mediator->HidePreview();
    if (gameObject()->activeSelf()) Hide();
}

void UiMenuPanel::AddCoin(int amount) {
    if (UiMenuMediator* mediator = mediator_.Get()) mediator->CoinFlyEffect(amount);
}

// Starts the profile's current map, with the building sum zeroed first so the new match does not
// inherit the old total.
void UiMenuPanel::GotoGame() {
    BuildingPool::Sum = 0;
    ChooseLevel(HoleDataMgr::UserData.CurMapId);
}

// Serves both GotoGame and the ChooseLevel event. A map the profile does not own is ignored
// without a tip.
void UiMenuPanel::ChooseLevel(int mapId) {
    if (!HoleDataMgr::UserData.IsBuyCity(mapId)) return;
    GameStart(mapId);
}

// Everything that can refuse the start comes first: without a table row for the map, the method
// returns while the menu is still untouched.
void UiMenuPanel::GameStart(int mapId) {
    Log::Info("GameStart: ", mapId);
    const CsvTable::Row* row =
        MenuLookup::Row(ConfigMgr::ScenesConfig, "Excel/scenes", std::to_string(mapId), 2);
    if (!row) return;
    // The scene name is the row's second cell. It is copied into a string of its own, which is
    // used after the event dispatch and the hiding below.
    const std::string scene = (*row)[1];
    SDKManager* sdk = SDKManager::Instance();
    // Each map reports its own id: map 3 is sent as 10003.
    sdk->EventID(10000 + static_cast<int64_t>(mapId));
    host::Ref<UiMenuPanel> self(this);
    if (UiMenuMediator* mediator = mediator_.Get()) mediator->HidePreview();
    EventControl::Dispatch(this, "ClearTrySkin");
    // Listeners to ClearTrySkin may destroy the panel, so it is checked before Hide and the member
    // accesses that follow.
    if (!self) return;
    Hide();
    UserData& data = HoleDataMgr::UserData;
    if (host::InputField* input = InputName.Get()) data.UserName = input->text();
    if (UiMenuMediator* mediator = mediator_.Get()) mediator->IsShowAdsSkin = false;
    SetActive(Btn_skinAds.Get(), false);
    // Reports the mode from the profile; a value other than 1, 2 or 3 sends no event.
    switch (data.GameModel) {
        case 1:
            sdk->Event("play_classic");
            break;
        case 2:
            sdk->Event("play_champion");
            break;
        case 3:
            sdk->Event("play_single");
            break;
        default:
            break;
    }
    CommonData::SceneName = scene;

    // Captures only the map id, so it can run after this panel is destroyed. The play panel is
    // opened and CurMapId stored before the event goes out, so listeners to GameStart find both in
    // place.
    auto finish = [mapId] {
        if (UiPanel* win = PanelRoot::WinPanel()) {
            if (UiPanel* play = win->NewChildPanel<UiPanel>(kPlayPath, LoadType::Resources, {})) play->Show();
        }
        HoleDataMgr::UserData.CurMapId = mapId;
        EventControl::Dispatch(nullptr, "GameStart", 2);
    };
    // The loading screen receives the finish step before the scene load is requested. Without a
    // loading screen nothing else would call it, so the other branch does so itself.
    if (UiLoadingPanel* loading = UiLoadingPanel::Open()) {
        loading->Set(mapId, CommonData::GameMode(), 2, finish);
        host::SceneManager::LoadScene(scene);
    } else {
        host::SceneManager::LoadScene(scene);
        Log::Error("[menu] the loading screen ", UiLoadingPanel::kResPath,
                   " could not be opened; the match starts at once");
        finish();
    }
}

// The new panel is created before the menu is hidden, so a failure leaves the player on a working
// menu instead of an empty screen.
void UiMenuPanel::OpenSecond(const char* path, bool hideMenu) {
    UiPanel* layer = ParentPanel();
    UiPanel* panel = layer ? layer->NewChildPanel<UiPanel>(path, LoadType::Resources, {}) : nullptr;
    if (!panel) {
        Log::Warning("[menu] ", path, " could not be opened");
        return;
    }
    host::Ref<UiMenuPanel> self(this);
    if (hideMenu) {
        Hide();
        if (UiMenuMediator* mediator = mediator_.Get()) mediator->HidePreview();
    }
    if (self) panel->Show();
}

void UiMenuPanel::SetStartSpeedUp(bool shown) {
    SetActive(Img_StartButSpeedUpBack.Get(), shown);
    SetActive(Btn_StartSpeedUpClose.Get(), shown);
}

// The first match starts at once. Later, mode 2 opens the skin offer, while other modes show the
// speed-up offer, whose close button continues in CloseStartSpeedUp.
void UiMenuPanel::StartButton() {
    UserData& data = HoleDataMgr::UserData;
    if (data.PlayGameCount <= 0) {
        GotoGame();
    } else if (CommonData::GameMode() == 2) {
        OpenSecond(kSkinAdsPath, false);
        SDKManager::Instance()->Event("OpenAdsSkin");
    } else {
        data.openMainSkinOrSpeedUp = AddCount(data.openMainSkinOrSpeedUp, 1);
        SetStartSpeedUp(true);
        SDKManager::Instance()->Event("OpenKaiJuSpeedUp");
    }
}

// Declining the speed-up leads on to the skin offer, or straight into the match when
// HaveAllLockSkin holds. One press of start can thus raise openMainSkinOrSpeedUp by 2: once in
// StartButton and once here.
void UiMenuPanel::CloseStartSpeedUp() {
    SetStartSpeedUp(false);
    UserData& data = HoleDataMgr::UserData;
    if (data.HaveAllLockSkin()) {
        GotoGame();
        return;
    }
    data.openMainSkinOrSpeedUp = AddCount(data.openMainSkinOrSpeedUp, 1);
    OpenSecond(kSkinAdsPath, false);
    SDKManager::Instance()->Event("OpenAdsSkin");
}

void UiMenuPanel::BuySpeedUp(int price, int count, const char* event) {
    UserData& data = HoleDataMgr::UserData;
    // A balance equal to the price is enough. With a price of 250, 249 coins are refused and
    // nothing changes, while 300 coins leave 50.
    if (data.CurCoin < price) {
        ShowTip(kNoEnergy);
        return;
    }
    data.CurCoin -= price;
    data.speedUpPropsNum = AddCount(data.speedUpPropsNum, count);
    // The label does not follow the profile by itself here, so it is rewritten after the coins are
    // taken.
    if (host::Text* coin = Lab_Coin.Get()) coin->text = std::to_string(data.CurCoin);
    SDKManager::Instance()->Event(event);
    ShowTip(fmt::format("获得疯狂加速 X {}", count));
}

void UiMenuPanel::LinkReward() {
    HoleDataMgr::UserData.IsExistLinkReward = false;
    // The reward goes to the shared profile, so it is paid even if the menu is gone when the
    // callback runs. Only hiding the button needs the panel, hence the reference. CoinUpdate is
    // sent after the coins are added, so listeners read the new balance.
    WechatAdsManager::Instance()->GoWechatApp([self = host::Ref<UiMenuPanel>(this)] {
        UserData& data = HoleDataMgr::UserData;
        data.CurCoin = AddCount(data.CurCoin, 100);
        if (UiMenuPanel* menu = self.Get()) SetActive(menu->Btn_Link.Get(), false);
        if (UiPanel* tips = PanelRoot::TipsPanel()) {
            if (auto* tip =
                    tips->NewChildPanel<UiTipsCoinPanel>(UiTipsCoinPanel::kResPath, LoadType::Resources, {}))
                tip->Init("+100", false, nullptr);
        }
        EventControl::Dispatch(nullptr, "CoinUpdate");
    });
}

// Hears the result of each rewarded video, not only those started here, and so acts by key. Failed
// videos and other keys, such as mianfeipifu, fall through without effect.
void UiMenuPanel::OnVideoEnded(bool success, const std::string& key) {
    if (!success) return;
    if (key == ConstantRewardedArgs::goumaijiasu) {
        // The native channel may have granted this video already.
        if (!RewardedVideo::ClaimReward(key)) return;
        UserData& data = HoleDataMgr::UserData;
        data.speedUpPropsNum = AddCount(data.speedUpPropsNum, 2);
        ShowTip(AdsController::kBoughtTip);
    } else if (key == ConstantRewardedArgs::kaijugoumaijiasu) {
        AdsController::Instance()->Handler(key, true);
    } else if (key == ConstantRewardedArgs::buffjiacheng) {
        Log::Info("Buff加成处理.");
    }
}

// Single entry for the buttons, matched by object name, so renaming a button in the layout
// disconnects it here. An unknown name still plays the sound and raises ShowMenuCount.
void UiMenuPanel::BtnClick(host::GameObject* btn) {
    if (!btn) return;
    SoundManager::PlaySound("tap_button");
    ShowMenuCount += 1;
    const std::string name = btn->name();
    UserData& data = HoleDataMgr::UserData;
    UiMenuMediator* mediator = mediator_.Get();
    SDKManager* sdk = SDKManager::Instance();

    if (name == "Btn_Start") {
        StartButton();
    } else if (name == "Btn_Skin") {
        OpenSecond(kSkinPath, true);
    } else if (name == "Btn_Luckynd") {
        OpenSecond(kAwardPath, true);
    } else if (name == "Btn_onlineAward") {
        if (UiPanel* online = NewChildPanel<UiPanel>(kOnlinePath, LoadType::Resources, {})) online->Show();
    } else if (name == "Btn_Mode") {
        // Modes open after three played matches: a count of 2 gives the tip, a count of 3 opens
        // the panel.
        if (data.PlayGameCount < 3) {
            ShowTip(MultiLanguageMgr::LType == LanguageType::Chinese ? "第三局解锁" : "Unlock Third");
        } else {
            sdk->Event("success_unlockmode");
            OpenSecond(kModePath, true);
        }
    } else if (name == "Btn_Setting") {
        if (UiPanel* setting = NewChildPanel<UiPanel>(kSettingPath, LoadType::Resources, {})) setting->Show();
    } else if (name == "Btn_Map") {
        OpenSecond(kMapsPath, true);
    } else if (name == "Btn_Link") {
        LinkReward();
    } else if (name == "Btn_MoreGame") {
        host::PlatformServices::ShowMoreGames();
    } else if (name == "Btn_skinleft" || name == "Btn_skinright") {
        if (mediator) mediator->SkinSwitch(name == "Btn_skinleft" ? 1 : 2);
        host::PlatformServices::ShowNativeAd(true);
    } else if (name == "Btn_skinAds") {
        sdk->Event("tap_freeskin");
        RewardedVideo::Show(ConstantRewardedArgs::mianfeipifu);
    } else if (name == "Btn_AwardAddTips") {
        RewardedVideo::Show(ConstantRewardedArgs::buffjiacheng);
    } else if (name == "Btn_SpeedUp") {
        SetActive(Img_SpeedUpBack.Get(), true);
        host::PlatformServices::ShowNativeAd(true);
        sdk->Event("ClickBtnSpeedUp");
    } else if (name == "Btn_SpeedUpClose") {
        host::PlatformServices::HideBanner();
        SetActive(Img_SpeedUpBack.Get(), false);
    } else if (name == "Btn_AdsBuy") {
        RewardedVideo::Show(ConstantRewardedArgs::goumaijiasu);
    } else if (name == "Btn_BuyOne") {
        // Both packs cost 50 coins a piece: 50 for one, 250 for five.
        BuySpeedUp(50, 1, "CoinBuySpeedUpOne");
    } else if (name == "Btn_BuyFive") {
        BuySpeedUp(250, 5, "CoinBuySpeedUpFive");
    } else if (name == "Btn_StartSpeedUpClose") {
        CloseStartSpeedUp();
    } else if (name == "Btn_BuyStartUp") {
        // The offer is hidden directly rather than through CloseStartSpeedUp, which would go on to
        // the skin offer or the match. The outcome arrives in OnVideoEnded under the same key.
        SetStartSpeedUp(false);
        RewardedVideo::Show(ConstantRewardedArgs::kaijugoumaijiasu);
    } else if (name == "Btn_TestCoin") {
        data.CurCoin = AddCount(data.CurCoin, 100);
        if (host::Text* coin = Lab_Coin.Get()) coin->text = std::to_string(data.CurCoin);
    } else if (name == "Btn_TestMap") {
        // Raises four progress counters to 100 at once.
        data.FirstClaModel = data.UnlockSkinCount = data.LoignCount = data.FinishSingleModel = 100;
    } else if (name == "Btn_ResetND") {
        data.awardStep = 0;
        data.TimerCount = 0;
    } else if (name == "Btn_AddTime") {
        int seconds = 0;
        if (host::InputField* input = Input_Time.Get()) {
            const std::string text = input->text();
            auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), seconds);
            // The whole text must be a number. "12" gives 12 and "-5" gives -5, but "12s" parses
            // as 12 with a rest and is put back to 0; empty or overflowing text also counts as 0.
            if (ec != std::errc() || end != text.data() + text.size()) seconds = 0;
        }
        data.TimerCount = AddCount(data.TimerCount, seconds);
    } else if (name == "Btn_screen") {
        // A layout without the toggle counts as switched off.
        const bool on = Tgl_screen && Tgl_screen->isOn();
        ScreenAdapter::Instance()->needAdapter = on;
        // Moves only the two upper groups: y becomes -50 when on and 0 when off, and x is set to 0
        // either way. The bottom group keeps its place.
        for (host::GameObject* group : {Obj_Anchor_LeftUp.Get(), ObjAnchorRightUp.Get()}) {
            if (auto* rect = group ? host::RectTransform::Of(group) : nullptr)
                rect->SetAnchoredPosition({0, on ? -50.0f : 0.0f});
        }
    }
}

}  // namespace Gulpan
