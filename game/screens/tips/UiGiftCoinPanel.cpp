/*
 * Offers coins for a rewarded video and pays them once the video ends. The unlock button only
 * starts the video; the result comes back through the subscription made in Awake, and OnVideoEnded
 * claims the reward and updates the profile. OnDestroy ends that subscription.
 */
#include "game/screens/tips/UiGiftCoinPanel.h"

#include <string>

#include "framework/core/EventControl.h"
#include "game/ads/ConstantRewardedArgs.h"
#include "game/ads/RewardedVideo.h"
#include "game/match/HoleDataMgr.h"
#include "game/screens/tips/TipsBinding.h"
#include "game/screens/tips/UiTipsCoinPanel.h"
#include "host/core/GameObject.h"
#include "host/core/Transform.h"
#include "host/tween/Tween.h"

namespace Gulpan {

void UiGiftCoinPanel::Awake() {
    UiPanel::Awake();
    Tr_bg = tips::Bind<host::Transform>(*this, "Tr_bg");
    RewardedVideo::Subscribe(this,
                             [self = host::Ref<UiGiftCoinPanel>(this)](bool success, const std::string& key) {
                                 // A notice that arrives after the panel is gone finds null here
                                 // and is dropped.
                                 if (UiGiftCoinPanel* panel = self.Get()) panel->OnVideoEnded(success, key);
                             });
}

void UiGiftCoinPanel::Show() {
    UiPanel::Show();
    if (!Tr_bg) return;
    host::Tween::Kill(Tr_bg);
    Tr_bg->SetLocalScale(host::Vector3(0.0f));
    host::Tween::Scale(Tr_bg, 1.0f, 0.3f).SetEase(host::Ease::OutExpo);
}

void UiGiftCoinPanel::BtnClick(host::GameObject* btn) {
    UiPanel::BtnClick(btn);
    if (!btn) return;
    tips::PlayTap();
    const std::string& name = btn->name();
    if (name == "Btn_Close" || name == "Btn_Bg0") {
        CloseImmediate(false);
    } else if (name == "Btn_Unlock") {
        RewardedVideo::Show(ConstantRewardedArgs::jinbi);
    }
}

void UiGiftCoinPanel::OnVideoEnded(bool success, const std::string& key) {
    if (key != ConstantRewardedArgs::jinbi) return;
    // The claim is tried only after a success, so a failed video uses up no reward.
    if (success && RewardedVideo::ClaimReward(key)) {
        HoleDataMgr::UserData.GiftCoinCount += 1;
        // The profile is changed before the events go out, so listeners read the new total: 120
        // coins are already 170.
        HoleDataMgr::UserData.CurCoin += kCoins;
        host::Ref<UiGiftCoinPanel> self(this);
        UiTipsCoinPanel::Open("+" + std::to_string(kCoins), false, {});
        NembraEngine::EventControl::Dispatch(this, "ResetCoin");
        NembraEngine::EventControl::Dispatch(this, "CoinUpdate");
        // The tip or a listener may have ended this panel, so it is checked before closing.
        if (!self) return;
    }
    CloseImmediate(false);
}

void UiGiftCoinPanel::OnDestroy() {
    RewardedVideo::Unsubscribe(this);
    UiPanel::OnDestroy();
    NembraEngine::EventControl::RemvoeListener(this);
}

}  // namespace Gulpan
