/*
 * Lets the player pick the match mode and keeps the pick in both the profile and the run's mode. A
 * tap on the first button chooses at once, while the other two go through the allowance check,
 * which either chooses or asks for a rewarded video. The video's result comes back through the
 * subscription made in Start, and gameModel carries the requested mode across that wait. A
 * successful choice rescales the buttons and closes the panel after a short delay, and closing
 * brings the menu back.
 */
#include "game/screens/menu/UiModelChoose.h"

#include <fmt/format.h>

#include "framework/core/Log.h"
#include "game/ads/ConstantRewardedArgs.h"
#include "game/ads/RewardedVideo.h"
#include "game/match/CommonData.h"
#include "game/match/HoleDataMgr.h"
#include "game/match/MultiLanguageMgr.h"
#include "game/match/SoundManager.h"
#include "game/screens/menu/UiMenuPanel.h"
#include "host/core/GameObject.h"
#include "host/services/PlatformServices.h"
#include "host/tween/Tween.h"
#include "host/ui/Selectable.h"
#include "host/ui/Text.h"

namespace Gulpan {

using NembraEngine::Log;

namespace {

// One extra mode's allowance fields.
struct Allowance {
    // References into the profile rather than copies, so a write through an Allowance changes the
    // saved player data directly.
    int& freeCount;
    int& adsCount;
    bool& watched;
    int& shownForMode;
};

// Mode 2 gets the challenge fields and any other number gets the personal ones, so callers must
// pass only 2 or 3.
Allowance AllowanceOf(int mode) {
    UserData& d = HoleDataMgr::UserData;
    if (mode == 2) return {d.challengeFreeCount, d.challengeAdsCount, d.watchChallengeAds, d.showAdsForMode2};
    return {d.personalFreeCount, d.personalAdsCount, d.watchPersonalAds, d.showAdsForMode3};
}

void SetActive(host::GameObject* o, bool state) {
    if (o) o->SetActive(state);
}

}  // namespace

void UiModelChoose::Awake() {
    UiPanel::Awake();
    TrContent = Bound<host::Transform>("Tr_Content");
    Tr_Bg1 = Bound<host::Transform>("Tr_Bg1");
    Btn_Tr1 = Bound<host::Button>("Btn_Tr1");
    Btn_Tr2 = Bound<host::Button>("Btn_Tr2");
    Btn_Tr3 = Bound<host::Button>("Btn_Tr3");
    btns = {Btn_Tr1, Btn_Tr2, Btn_Tr3};
    Obj_freetips2 = Bound<host::GameObject>("Obj_freetips2");
    Obj_freetips3 = Bound<host::GameObject>("Obj_freetips3");
    Obj_adstips2 = Bound<host::GameObject>("Obj_adstips2");
    Obj_adstips3 = Bound<host::GameObject>("Obj_adstips3");
    Lab_remainDes2 = Bound<host::Text>("Lab_remainDes2");
    Lab_remainDes3 = Bound<host::Text>("Lab_remainDes3");
    Lab_FreeChan2 = Bound<host::Text>("Lab_FreeChan2");
    Lab_FreeChan3 = Bound<host::Text>("Lab_FreeChan3");
}

// The subscription hears the result of each rewarded video, so the handler filters by key and
// ignores failures. The Ref lets it do nothing once the panel is gone.
void UiModelChoose::Start() {
    videoSubscription_ = RewardedVideo::Subscribe(
        this, [self = host::Ref<UiModelChoose>(this)](bool success, const std::string& key) {
            UiModelChoose* panel = self.Get();
            if (panel && success && key == ConstantRewardedArgs::jiesuomoshi) panel->ADSjiesuomoshi();
        });
}

void UiModelChoose::OnDestroy() {
    if (videoSubscription_) RewardedVideo::Unsubscribe(videoSubscription_);
    videoSubscription_ = 0;
    UiPanel::OnDestroy();
}

void UiModelChoose::Show() {
    UiPanel::Show();
    host::PlatformServices::ShowNativeAd(true);
    HoleDataMgr::UserData.lastOperate = "last_mode";
    if (host::Transform* frame = Tr_Bg1.Get()) {
        // A pop-in still running from an earlier opening is stopped first, otherwise two tweens
        // would drive the same scale.
        host::Tween::Kill(frame);
        frame->SetLocalScale({0, 0, 0});
        host::Tween::Scale(frame, 1.0f, 0.3f).SetEase(host::Ease::OutExpo);
    }
    BtnEffect();
    Refresh();
}

// The active state is read before the base Hide, which may change it. The pending close is
// cancelled even when nothing was shown, so a delayed Hide cannot fire into a later opening.
void UiModelChoose::Hide() {
    // Hidden from outside while already hidden (a layer hiding all its panels): nothing closes.
    const bool wasShown = gameObject()->activeSelf();
    UiPanel::Hide();
    CancelInvoke("Close");
    if (!wasShown) return;
    host::PlatformServices::HideBanner();
    if (UiMenuPanel* menu = UiMenuPanel::Find()) menu->Show();
}

// Scales each button's parent, so whatever sits beside the button in that holder grows and shrinks
// with it. Modes count from 1 and btns from 0, hence the i - 1.
void UiModelChoose::BtnEffect() {
    const int chosen = HoleDataMgr::UserData.GameModel;
    for (int i = 1; i <= 3; ++i) {
        host::Button* button = btns[i - 1].Get();
        host::Transform* holder = button ? button->transform()->parent() : nullptr;
        if (!holder) continue;
        host::Tween::Scale(holder, i == chosen ? 1.0f : 0.75f, 0.3f).SetEase(host::Ease::OutExpo);
    }
}

void UiModelChoose::Refresh() {
    const bool chinese = MultiLanguageMgr::LType == LanguageType::Chinese;
    const bool english = MultiLanguageMgr::LType == LanguageType::English;
    struct Marks {
        int mode;
        host::GameObject* freeTips;
        host::GameObject* adsTips;
        host::Text* remain;
        host::Text* freeCaption;
    };
    const Marks marks[] = {
        {2, Obj_freetips2.Get(), Obj_adstips2.Get(), Lab_remainDes2.Get(), Lab_FreeChan2.Get()},
        {3, Obj_freetips3.Get(), Obj_adstips3.Get(), Lab_remainDes3.Get(), Lab_FreeChan3.Get()},
    };
    for (const Marks& m : marks) {
        Allowance a = AllowanceOf(m.mode);
        // freeCount counts free matches already used: at 0 the free mark shows, and from 1 on the
        // video mark takes over until a video is watched or a video match is counted.
        SetActive(m.freeTips, a.freeCount <= 0);
        SetActive(m.adsTips, a.freeCount >= 1 && !a.watched && a.adsCount == 0);
        // With one video match used this gives 3 - 1 = 2. The line stays hidden while the free
        // match is still unused.
        const int left = kVideoMatches - a.adsCount;
        if (chinese) {
            if (m.remain) m.remain->text = fmt::format("今日剩余挑战次数：{}次", left);
            if (m.freeCaption) m.freeCaption->text = "免费\n挑战";
        } else if (english) {
            if (m.remain) m.remain->text = fmt::format("Remain Challenge：{}", left);
            if (m.freeCaption) m.freeCaption->text = "Free";
        }
        if (m.remain) m.remain->gameObject()->SetActive(a.freeCount > 0);
    }
}

void UiModelChoose::BtnClick(host::GameObject* btn) {
    if (!btn) return;
    SoundManager::PlaySound("tap_button");
    const std::string& name = btn->name();
    if (name == "Btn_Tr1") {
        Choose(1);
    } else if (name == "Btn_Tr2") {
        ChooseExtra(2);
    } else if (name == "Btn_Tr3") {
        ChooseExtra(3);
    } else if (name == "Btn_Bg0" || name == "Btn_Close") {
        Hide();
    }
}

void UiModelChoose::Choose(int mode) {
    HoleDataMgr::UserData.GameModel = mode;
    CommonData::SetGameMode(mode);
    BtnEffect();
    CloseLater();
}

// The checks run from strictest to loosest: a used-up day refuses first, then an open mode is
// chosen directly, and only what remains costs a video. With freeCount 1, adsCount 0 and neither
// flag set, the video is requested.
void UiModelChoose::ChooseExtra(int mode) {
    Allowance a = AllowanceOf(mode);
    // Three video matches used: the mode is shut for today, without a word.
    if (a.adsCount > kVideoMatches - 1) return;
    if (a.shownForMode == 1 || a.freeCount <= 0 || a.watched) {
        Choose(mode);
        return;
    }
    // Set before the request because the reward handler has no other way to tell which mode was
    // asked for.
    gameModel = mode;
    RewardedVideo::Show(ConstantRewardedArgs::jiesuomoshi);
}

// Unlocks the remembered mode and selects it. The guard drops a reward that arrives while no extra
// mode has been requested, when gameModel is still 0. The match counts are left alone; only the
// two flags that let ChooseExtra pass are raised.
void UiModelChoose::ADSjiesuomoshi() {
    if (gameModel != 2 && gameModel != 3) return;
    UserData& data = HoleDataMgr::UserData;
    data.GameModel = gameModel;
    CommonData::SetGameMode(gameModel);
    Allowance a = AllowanceOf(gameModel);
    a.watched = true;
    a.shownForMode = 1;
    BtnEffect();
    Refresh();
    CloseLater();
}

// A new choice within the half second restarts the delay, so the panel closes once, after the last
// tap, and the scaling has time to be seen.
void UiModelChoose::CloseLater() {
    CancelInvoke("Close");
    Invoke("Close", kCloseDelay, [this] { Hide(); });
}

}  // namespace Gulpan
