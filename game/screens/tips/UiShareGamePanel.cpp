/*
 * Pops the share panel open, shows how far the player's shares have come and handles taps on its
 * buttons. Awake looks the controls up once, and the later methods test the ones they use for
 * null. RequestShow is the way in: it shows the panel and takes a fresh share count from the user
 * data. A tap on the share button is announced as an event, not sent through Share.
 */
#include "game/screens/tips/UiShareGamePanel.h"

#include "framework/core/EventControl.h"
#include "game/match/HoleDataMgr.h"
#include "game/match/MultiLanguageMgr.h"
#include "game/screens/tips/TipsBinding.h"
#include "host/core/GameObject.h"
#include "host/core/Transform.h"
#include "host/tween/Tween.h"
#include "host/ui/Image.h"
#include "host/ui/Text.h"

namespace Gulpan {

void UiShareGamePanel::Awake() {
    UiPanel::Awake();
    Img_Skin = tips::Bind<host::Image>(*this, "Img_Skin");
    Tr_bg = tips::Bind<host::Transform>(*this, "Tr_bg");
    Lab_sure = tips::Bind<host::Text>(*this, "Lab_sure");
    Obj_getskin = tips::Bind<host::GameObject>(*this, "Obj_getskin");
    Obj_getcoin = tips::Bind<host::GameObject>(*this, "Obj_getcoin");
    Img_process = tips::Bind<host::Image>(*this, "Img_process");
}

void UiShareGamePanel::RequestShow() {
    Show();
    shareCount = HoleDataMgr::UserData.shareCount;
    if (Tr_bg) {
        // A pop still running from an earlier opening is stopped first, or both would drive the
        // same scale.
        host::Tween::Kill(Tr_bg);
        Tr_bg->SetLocalScale(host::Vector3(0.0f));
        host::Tween::Scale(Tr_bg, 1.0f, 0.3f).SetEase(host::Ease::OutExpo);
    }
    if (Img_process) Img_process->SetFillAmount(ShareGame::ProcessFill(shareCount));
    if (Lab_sure) Lab_sure->text = MultiLanguageMgr::GetText(70010);
}

void UiShareGamePanel::BtnClick(host::GameObject* btn) {
    UiPanel::BtnClick(btn);
    if (!btn) return;
    tips::PlayTap();
    const std::string& name = btn->name();
    if (name == "Btn_Close" || name == "Btn_Bg0") {
        Close(false);
    } else if (name == "Btn_Share") {
        // Listeners of the event may destroy this panel, so the reference is tested before Close
        // touches it.
        host::Ref<UiShareGamePanel> self(this);
        NembraEngine::EventControl::Dispatch(this, "RandomMainBtn");
        if (self) Close(false);
    }
}

bool UiShareGamePanel::Share(SharePlatform platform) {
    return ShareGame::Share(platform);
}

}  // namespace Gulpan
