/*
 * Runs the result screen from creation to exit. Awake binds the widgets, then Init pays the match
 * through the mediator and AwardBeishu picks the multiplier on offer, in that order because the
 * offer depends on counters Init advances. A tap on the video button comes back through the
 * subscription made in Start to AdsDone, which adds the extra share once. Two ways lead out,
 * Continue to the start scene and AdsContinueDone to a replay, and leaving_ keeps a second one
 * from starting. Delayed callbacks that need the panel hold a Ref and test it first.
 */
#include "game/screens/settlement/UiSettlementPanel.h"

#include <utility>

#include "framework/core/EventControl.h"
#include "framework/core/Log.h"
#include "framework/core/ObjectExtend.h"
#include "framework/ui/PanelRoot.h"
#include "game/ads/ConstantRewardedArgs.h"
#include "game/ads/RewardedVideo.h"
#include "game/ads/SDKManager.h"
#include "game/match/CommonData.h"
#include "game/match/FollowCamera.h"
#include "game/match/HoleDataMgr.h"
#include "game/match/SceneMgr.h"
#include "game/match/SoundManager.h"
#include "game/screens/AnimMgr.h"
#include "game/screens/menu/ComingSoonPanels.h"
#include "game/screens/settlement/UiSettlementMediator.h"
#include "game/screens/tips/UiLoadingPanel.h"
#include "host/core/GameObject.h"
#include "host/core/RectTransform.h"
#include "host/core/SceneManager.h"
#include "host/core/Transform.h"
#include "host/platform/Application.h"
#include "host/tween/Tween.h"
#include "host/ui/Image.h"
#include "host/ui/Selectable.h"
#include "host/ui/Text.h"

namespace Gulpan {

using NembraEngine::EventControl;
using NembraEngine::EventHandler;
using NembraEngine::Log;

namespace {

constexpr const char* kPlayPanelPath = "UI/UiPlay/UiPlayPanel";
constexpr const char* kAwardPanelPath = "UI/UiMenu/SecondPanel/UiAwardPanel";
constexpr const char* kStartScene = "game";

void SetActive(host::Component* c, bool active) {
    // Accepts null, so callers can pass the Get() of a widget the panel lacks.
    if (c) c->gameObject()->SetActive(active);
}

int TimesFour(int value) {
    // 536870911 is the largest int whose fourfold still fits (2147483644); larger values are held
    // at the int maximum. Payouts start from table values of 0 or more, so the lower end needs no
    // check.
    return value > 536870911 ? 2147483647 : value * 4;
}

// The loading panel of the pop-up layer, made on first use.
UiLoadingPanel* LoadingPanel() {
    // Callers must take null: Continue then closes the panel itself, and AdsContinueDone goes
    // straight to OpenPlayAndStart.
    UiLoadingPanel* loading = UiLoadingPanel::Open();
    if (!loading) Log::Error("[settlement] no loading panel in the pop-up layer; going on without it");
    return loading;
}

// The replay's last step: the HUD of the window layer, then the match.
void OpenPlayAndStart() {
    if (NembraEngine::UiPanel* win = NembraEngine::PanelRoot::WinPanel()) {
        if (NembraEngine::UiPanel* play = win->NewChildPanel<NembraEngine::UiPanel>(
                kPlayPanelPath, NembraEngine::LoadType::Resources, {}))
            play->Show();
    } else {
        Log::Error("[settlement] no window layer for the HUD");
    }
    // Sent after the HUD is shown, so that it exists when the listeners run, and sent even when no
    // HUD could be made.
    EventControl::Dispatch(nullptr, "GameStart", 2);
}

}  // namespace

void UiSettlementPanel::Awake() {
    UiPanel::Awake();
    // Needed before Init, which pays nothing without a mediator.
    _mediator = AddMediator<UiSettlementMediator>();

    // T is deduced from the field, so each name is looked up as the field's own widget type.
    auto bind = [this]<class T>(host::Ref<T>& field, const char* name) { field = Bound<T>(name); };
    bind(Btn_LookAt, "Btn_LookAt");
    bind(Lab_beishu, "Lab_beishu");
    bind(Btn_Continue, "Btn_Continue");
    bind(Btn_Return, "Btn_Return");
    bind(Tr_Mode, "Tr_Mode");
    bind(Img_Bg, "Img_Bg");
    bind(Obj_TipsCoinExp, "Obj_TipsCoinExp");
    bind(Lab_Coin, "Lab_Coin");
    bind(Lab_Exp, "Lab_Exp");
    bind(Lab_BtnDesc, "Lab_BtnDesc");
    SetActive(Btn_Return.Get(), false);
    SetActive(Btn_Continue.Get(), false);
    // Has to precede Init, which turns on the group of the played mode; the other order would hide
    // the result.
    if (host::Transform* modes = Tr_Mode.Get()) NembraEngine::ObjectExtend::HideAllChild(modes);

    EventControl::AddListener(this, "Ads_ContinueGame",
                              EventHandler::Bind(this, &UiSettlementPanel::OnAdsContinueGame));

    SDKManager* sdk = SDKManager::Instance();
    sdk->Event("show_classic");
    HoleDataMgr::UserData.lastOperate = "last_gameover";

    Init();
    AwardBeishu();

    // Init has already counted this match, so with an ads config of 0 the offer starts at the
    // third one: a stored count of 2 becomes 3 and passes.
    if (sdk->GetAdsConfig() != 0 || HoleDataMgr::UserData.PlayGameCount > 2) {
        sdk->Event("show_double");
        SetActive(Btn_LookAt.Get(), true);
        if (host::Button* look = Btn_LookAt.Get()) AnimMgr::Enlarge(look->transform(), 1.2f, 0.5f);
    } else {
        SetActive(Btn_LookAt.Get(), false);
    }
}

void UiSettlementPanel::Init() {
    UserData& data = HoleDataMgr::UserData;
    SDKManager::Instance()->Event("play_map" + std::to_string(data.CurMapId + 1));
    data.PlayGameCount = AddCount(data.PlayGameCount, 1);
    // Counts matches played under the buff; Continue ends the buff once this reaches 3.
    if (CommonData::awardAdd) CommonData::awardAddPlayCount = AddCount(CommonData::awardAddPlayCount, 1);
    CommonData::PlayGameCount = AddCount(CommonData::PlayGameCount, 1);

    // Kept in a local, because a mode rule below may switch GameMode() to 1 while the result still
    // belongs to the mode just played.
    const int mode = CommonData::GameMode();
    if (host::Transform* modes = Tr_Mode.Get()) {
        if (host::Transform* group = modes->Find(std::to_string(mode))) group->gameObject()->SetActive(true);
    }
    auto frame = [this](host::Vector2 size) {
        if (host::Image* bg = Img_Bg.Get()) host::RectTransform::Of(bg->gameObject())->SetSizeDelta(size);
    };
    UiSettlementMediator* mediator = _mediator.Get();
    // The play counters above have moved by now, even if a missing mediator or an unknown mode
    // means no payout.
    if (!mediator) return;
    switch (mode) {
        case 1:
            frame({635, 532});
            mediator->ClassicRank();
            break;
        case 2:
            frame({635, 360});
            mediator->SurvivalRank();
            UiSettlementMediator::SurvivalModeRule();
            break;
        case 3:
            frame({635, 360});
            mediator->PersonRank();
            UiSettlementMediator::PersonalModeRule();
            break;
        default:
            Log::Warning("[settlement] no result for mode ", mode, "; nothing is paid");
            return;
    }
    if (mode == 2 || mode == 3) data.GameModel = CommonData::GameMode();
}

void UiSettlementPanel::AwardBeishu() {
    SDKManager* sdk = SDKManager::Instance();
    // X5 comes at even counts of CommonData::PlayGameCount, such as 2 and 4 but not 3, and stops
    // once FourAwardCount reaches 2.
    const bool five = HoleDataMgr::UserData.PlayGameCount > 0 && CommonData::FourAwardCount <= 1 &&
                      CommonData::PlayGameCount % 2 == 0;
    if (five) {
        sdk->Event("show_4reward");
        _adsType = ConstantRewardedArgs::sibeijiangli;
        // The label text doubles as state: BtnClick and AdsDone compare it with X5 to pick the
        // event and the payout, so all three must change together.
        if (host::Text* label = Lab_beishu.Get()) label->text = "X5";
        Effect();
    } else {
        sdk->Event("show_2reward");
        _adsType = ConstantRewardedArgs::jianglifanbei;
        if (host::Text* label = Lab_beishu.Get()) label->text = "X2";
    }
}

void UiSettlementPanel::Effect() {
    host::Text* label = Lab_beishu.Get();
    if (!label) return;
    host::Transform* tr = label->transform();
    host::Tween::Kill(tr);
    host::Ref<UiSettlementPanel> self(this);
    // One round takes 0.6 + 0.3 + 0.3 = 1.2 seconds and a 1 second pause follows. The last steps
    // return to angle 0 and scale 1, so the next round starts from rest.
    host::Tween::NewSequence(tr)
        .Append(host::Tween::Scale(tr, host::Vector3(1.4f, 1.4f, 1.0f), 0.6f))
        .Join(host::Tween::LocalRotate(tr, host::Vector3(0, 0, 16), 0.6f))
        .Append(host::Tween::LocalRotate(tr, host::Vector3(0, 0, -16), 0.3f))
        .Append(host::Tween::LocalRotate(tr, host::Vector3(0, 0, 0), 0.3f))
        .Join(host::Tween::Scale(tr, host::Vector3(1.0f, 1.0f, 1.0f), 0.3f))
        .AppendCallback([self] {
            // The next round stops what is left of this one before it starts.
            if (UiSettlementPanel* panel = self.Get())
                panel->Invoke("Effect", 1.0f, [self] {
                    // Tested again, since the panel may go during the pause.
                    if (UiSettlementPanel* again = self.Get()) again->Effect();
                });
        });
}

void UiSettlementPanel::Start() {
    UiPanel::Start();
    host::Ref<UiSettlementPanel> self(this);
    // The returned number is kept for OnDestroy, where 0 stands for no subscription, as when Start
    // has not run.
    videoSubscription_ = RewardedVideo::Subscribe(this, [self](bool success, const std::string& key) {
        if (UiSettlementPanel* panel = self.Get()) panel->AdsDone(success, key);
    });
}

void UiSettlementPanel::OnDestroy() {
    // Listener and subscription end before the base class is torn down, so that no event or video
    // result arrives in between.
    EventControl::RemvoeListener(this);
    if (videoSubscription_) RewardedVideo::Unsubscribe(videoSubscription_);
    videoSubscription_ = 0;
    adsDoneState = false;
    UiPanel::OnDestroy();
}

void UiSettlementPanel::Show() {
    UiPanel::Show();
    SetActive(Btn_Continue.Get(), false);
    // Neither caption written here equals kReplayCaption, so in Chinese or English Btn_Continue
    // leads to the menu. In other languages the caption already on the panel decides.
    if (host::Text* caption = Lab_BtnDesc.Get()) {
        switch (host::Application::systemLanguage()) {
            case host::SystemLanguage::Chinese:
            case host::SystemLanguage::ChineseSimplified:
                caption->text = "返回主界面";
                break;
            case host::SystemLanguage::English:
                caption->text = "Return";
                break;
            default:
                break;  // the caption the panel was made with
        }
    }
    SetActive(Btn_Continue.Get(), true);
    host::Ref<UiSettlementPanel> self(this);
    // Show may run more than once; without the cancel each run would leave its own timer behind.
    CancelInvoke("ContinueEnlarge");
    Invoke("ContinueEnlarge", 4.0f, [self] {
        UiSettlementPanel* panel = self.Get();
        if (!panel) return;
        if (host::Button* button = panel->Btn_Continue.Get())
            AnimMgr::Enlarge(button->transform(), 1.0f, 0.5f);
    });
}

void UiSettlementPanel::BtnClick(host::GameObject* btn) {
    if (!btn || leaving_) return;
    host::Ref<UiSettlementPanel> self(this);
    SoundManager::PlaySound("tap_button");
    // The panel is tested again after the sound call, before its members are used.
    if (!self) return;
    const std::string& name = btn->name();
    if (name == "Btn_LookAt") {
        const host::Text* label = Lab_beishu.Get();
        SDKManager::Instance()->Event(label && label->text == "X5" ? "tap_4reward" : "tap_2reward");
        // The outcome arrives later in AdsDone, which accepts just the two keys AwardBeishu can
        // set.
        RewardedVideo::Show(_adsType);
    } else if (name == "Btn_Continue") {
        Continue();
    } else if (name == "Btn_GetSkin") {
        OpenSkinShortcut();
    }
}

void UiSettlementPanel::AdsDone(bool success, const std::string& key) {
    if (!success) return;
    if (key != ConstantRewardedArgs::jianglifanbei && key != ConstantRewardedArgs::sibeijiangli) return;
    // One bonus per panel: a repeated notification pays nothing.
    if (adsDoneState) return;
    adsDoneState = true;
    SetActive(Btn_LookAt.Get(), false);
    UserData& data = HoleDataMgr::UserData;
    data.DoubleCoinAwardCount = AddCount(data.DoubleCoinAwardCount, 1);
    const UiSettlementMediator* mediator = _mediator.Get();
    // SetData has already paid these amounts once, so this adds only the difference: 150 coins
    // gain 150 more for X2, 300 in all, or 600 more for X5, 750 in all.
    int coins = mediator ? mediator->CurGlod : 0;
    int exp = mediator ? mediator->CurXing : 0;
    const host::Text* label = Lab_beishu.Get();
    const bool five = label && label->text == "X5";
    if (five) {
        coins = TimesFour(coins);
        exp = TimesFour(exp);
        CommonData::FourAwardCount = AddCount(CommonData::FourAwardCount, 1);
    }
    SDKManager::Instance()->Event(five ? "reward_4reward" : "reward_2reward");
    data.CurCoin = AddCount(data.CurCoin, coins);
    data.CurExp = AddCount(data.CurExp, exp);
    CoinExpTips(coins, exp);
}

void UiSettlementPanel::CoinExpTips(int coins, int exp) {
    if (host::Text* label = Lab_Coin.Get()) label->text = "+" + std::to_string(coins);
    if (host::Text* label = Lab_Exp.Get()) label->text = "+" + std::to_string(exp);
    host::GameObject* tips = Obj_TipsCoinExp.Get();
    if (!tips) return;
    tips->SetActive(true);
    // The callback watches the tip object itself, and does nothing if it is gone when the
    // animation ends.
    host::Ref<host::GameObject> alive(tips);
    AnimMgr::EnlargeAndCancleByOver(tips->transform(), 1.0f, 0.4f, 1.0f, [alive] {
        if (host::GameObject* o = alive.Get()) o->SetActive(false);
    });
}

void UiSettlementPanel::Continue() {
    // Checked on the way out, after Init has paid this match, so the third match under the buff
    // still gets its factor of 1.5.
    if (CommonData::awardAdd && CommonData::awardAddPlayCount >= 3) {
        CommonData::awardAdd = false;
        CommonData::awardAddPlayCount = 0;
    }
    const host::Text* caption = Lab_BtnDesc.Get();
    // Comes before leaving_ is set, because AdsContinueDone returns at once when it finds the flag
    // set.
    if (caption && caption->text == kReplayCaption) {
        AdsContinueDone();
        return;
    }
    leaving_ = true;
    SDKManager::Instance()->EventID(30000);
    CommonData::ResultBackToMain = true;
    CancelInvoke();
    // The skin trial ends on the way to the menu; the replay branch above returns earlier and
    // keeps it.
    if (CommonData::IsTryUsingSkin) {
        CommonData::IsTryUsingSkin = false;
        CommonData::tryUsingSkinId = -1;
    }
    host::Ref<UiSettlementPanel> self(this);
    UiLoadingPanel* loading = LoadingPanel();
    if (!self) return;
    auto close = [self] {
        if (UiSettlementPanel* panel = self.Get()) panel->CloseImmediate(false);
    };
    if (loading) {
        loading->Set(HoleDataMgr::UserData.CurMapId, CommonData::GameMode(), 10, close);
    } else {
        // This may destroy the panel, so the scene load after it uses no member.
        close();
    }
    host::SceneManager::LoadScene(kStartScene);
}

void UiSettlementPanel::OnAdsContinueGame(const std::string& name, const bool& state) {
    Log::Info("[settlement] Ads_ContinueGame ", name);
    // A false state is logged and leaves the screen as it is.
    if (state) AdsContinueDone();
}

void UiSettlementPanel::AdsContinueDone() {
    // Reached from Continue and from the event, so it holds its own guard; whichever comes first
    // wins.
    if (leaving_) return;
    leaving_ = true;
    Log::Debug(" ---------------- ");
    CommonData::SetGameOver(false);
    // With no match manager the reset is skipped and the replay still goes on.
    if (SceneMgr* mgr = SceneMgr::Existing()) {
        mgr->ResetScene();
        if (FollowCamera* camera = mgr->FollowCamera.Get()) {
            camera->ActiveGrey(false);
            camera->DefaultSetting();
        }
    }
    const int mapId = HoleDataMgr::UserData.CurMapId;
    const int mode = CommonData::GameMode();
    // Gone once this returns: nothing below touches the panel.
    CloseImmediate(false);
    CommonData::ResultBackToMain = false;
    host::SceneManager::LoadScene(CommonData::SceneName);
    if (UiLoadingPanel* loading = LoadingPanel()) {
        // A free function, because the panel is already closed when the loading panel calls it.
        loading->Set(mapId, mode, 2, &OpenPlayAndStart);
    } else {
        OpenPlayAndStart();
    }
}

void UiSettlementPanel::OpenSkinShortcut() {
    host::Ref<UiSettlementPanel> self(this);
    Hide();
    // Hide may end the panel; the award panel is then not opened.
    if (!self) return;
    NembraEngine::UiPanel* win = NembraEngine::PanelRoot::WinPanel();
    NembraEngine::UiPanel* award = win ? win->NewChildPanel<NembraEngine::UiPanel>(
                                             kAwardPanelPath, NembraEngine::LoadType::Resources, {})
                                       : nullptr;
    // A UiAwardPanel opens through ResultInit, another type is just shown. The cast also gives
    // null for a null award, which then reaches the error line.
    if (auto* draw = dynamic_cast<UiAwardPanel*>(award)) {
        draw->ResultInit();
    } else if (award) {
        award->Show();
    } else {
        Log::Error("[settlement] the capsule draw could not be opened");
    }
}

}  // namespace Gulpan
