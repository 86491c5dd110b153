/*
 * Presents a newly unlocked map by switching on its card and popping the frame open. ShowUnLockMap
 * stores the id and the callback, and BtnClick later uses one or the other: the close buttons run
 * the callback, the unlock button makes the id the current map and dispatches it.
 */
#include "game/screens/tips/UiUnlockMapPanel.h"

#include <string>
#include <utility>

#include "framework/core/EventControl.h"
#include "game/match/HoleDataMgr.h"
#include "game/screens/tips/TipsBinding.h"
#include "host/core/GameObject.h"
#include "host/core/Transform.h"
#include "host/tween/Tween.h"

namespace Gulpan {

void UiUnlockMapPanel::Awake() {
    UiPanel::Awake();
    Tr_bg = tips::Bind<host::Transform>(*this, "Tr_bg");
    Tr_TryMap = tips::Bind<host::Transform>(*this, "Tr_TryMap");
}

void UiUnlockMapPanel::ShowUnLockMap(int id, std::function<void()> _callback) {
    index = id;
    callback = std::move(_callback);
    if (Tr_TryMap) {
        const std::string wanted = std::to_string(id);
        for (int i = 0; i < Tr_TryMap->childCount(); ++i) {
            host::GameObject* card = Tr_TryMap->GetChild(i)->gameObject();
            // Cards are named after map ids: for id 3 only the child "3" stays active, and an id
            // without a card leaves them all off.
            card->SetActive(card->name() == wanted);
        }
    }
    Show();
    if (Tr_bg) {
        host::Tween::Kill(Tr_bg);
        Tr_bg->SetLocalScale(host::Vector3(0.0f));
        host::Tween::Scale(Tr_bg, 1.0f, 0.3f).SetEase(host::Ease::OutExpo);
    }
}

void UiUnlockMapPanel::BtnClick(host::GameObject* btn) {
    UiPanel::BtnClick(btn);
    if (!btn) return;
    tips::PlayTap();
    const std::string& name = btn->name();
    if (name == "Btn_Close" || name == "Btn_Bg0") {
        // The callback may show the next map on this same panel. It is taken out first so a new
        // one can be stored, and run after Close so that Close doesn't put the new map away.
        std::function<void()> cb = std::move(callback);
        callback = nullptr;
        Close(false);
        if (cb) cb();
    } else if (name == "Btn_Unlock") {
        // Set before the event goes out, so listeners that read the user data already find the new
        // map.
        HoleDataMgr::UserData.CurMapId = index;
        Close(false);
        NembraEngine::EventControl::Dispatch(this, "ChooseLevel", HoleDataMgr::UserData.CurMapId);
    }
}

}  // namespace Gulpan
