/*
 * Presents an offer that is either refused or taken up by watching a video. Refusing reports the
 * dismissal, hides the panel and then runs the optional callback, in that order; accepting hides
 * it once Pay returns. Video results are forwarded from Awake until OnDestroy, even while the
 * panel is hidden.
 */
#include "game/screens/tips/UiHoleAdsPanel.h"

#include "game/ads/HoleAdsOffer.h"
#include "game/ads/RewardedVideo.h"
#include "game/match/MultiLanguageMgr.h"
#include "game/screens/tips/TipsBinding.h"
#include "host/core/GameObject.h"
#include "host/core/Transform.h"
#include "host/tween/Tween.h"
#include "host/ui/Selectable.h"

namespace Gulpan {

void UiHoleAdsPanel::Awake() {
    UiPanel::Awake();
    // The lambda captures nothing, so it does not depend on the panel's fields; the panel is
    // passed as the key that OnDestroy unsubscribes.
    RewardedVideo::Subscribe(
        this, [](bool success, const std::string& key) { HoleAdsOffer::OnVideoEnded(success, key); });
    Tr_bg = tips::Bind<host::Transform>(*this, "Tr_bg");
    Btn_Pay = tips::Bind<host::Button>(*this, "Btn_Pay");
    Obj_cntitle = tips::Bind<host::GameObject>(*this, "Obj_cntitle");
    Obj_entitle = tips::Bind<host::GameObject>(*this, "Obj_entitle");
}

void UiHoleAdsPanel::Show() {
    UiPanel::Show();
    if (Tr_bg) {
        host::Tween::Kill(Tr_bg);
        Tr_bg->SetLocalScale(host::Vector3(0.0f));
        host::Tween::Scale(Tr_bg, 1.0f, 0.3f).SetEase(host::Ease::OutExpo);
    }
    // Traditional Chinese has neither title.
    if (Obj_cntitle) Obj_cntitle->SetActive(MultiLanguageMgr::LType == LanguageType::Chinese);
    if (Obj_entitle) Obj_entitle->SetActive(MultiLanguageMgr::LType == LanguageType::English);
}

void UiHoleAdsPanel::BtnClick(host::GameObject* btn) {
    UiPanel::BtnClick(btn);
    if (!btn) return;
    tips::PlayTap();
    const std::string& name = btn->name();
    if (name == "Btn_Close" || name == "Btn_Bg0") {
        HoleAdsOffer::Dismissed();
        // The callback is a member, so it may be read only if the panel outlives Hide.
        host::Ref<UiHoleAdsPanel> self(this);
        Hide();
        if (!self) return;
        // A copy: the callback may replace itself or close this panel.
        if (std::function<void()> cb = callback) cb();
    } else if (name == "Btn_Pay") {
        // Pay runs code outside this class that may end the panel, so Hide needs the check.
        host::Ref<UiHoleAdsPanel> self(this);
        HoleAdsOffer::Pay();
        if (self) Hide();
    }
}

void UiHoleAdsPanel::OnDestroy() {
    RewardedVideo::Unsubscribe(this);
    UiPanel::OnDestroy();
}

}  // namespace Gulpan
