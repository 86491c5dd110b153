/*
 * Shows the reached level with its badge and name above the menu. UpdateUpLevelInfo opens and
 * fills the panel, Update turns the light behind it, and ShowLevelUp plays an animation that hides
 * the panel by itself. Only the button path also restores the menu's state and redraws it.
 */
#include "game/screens/menu/UiUpLevelPanel.h"

#include "framework/core/Log.h"
#include "game/match/SoundManager.h"
#include "game/screens/AnimMgr.h"
#include "game/screens/menu/MenuLookup.h"
#include "game/screens/menu/UiMenuMediator.h"
#include "game/screens/menu/UiMenuPanel.h"
#include "host/core/GameObject.h"
#include "host/core/Time.h"
#include "host/services/PlatformServices.h"
#include "host/ui/Text.h"

namespace Gulpan {

using NembraEngine::Log;

void UiUpLevelPanel::Awake() {
    UiPanel::Awake();
    LabNextLevel = Bound<host::Text>("Lab_NextLevel");
    Tr_content = Bound<host::Transform>("Tr_content");
    Obj_effect = Bound<host::GameObject>("Obj_effect");
    Obj_Bedge2 = Bound<host::GameObject>("Obj_Bedge2");
}

void UiUpLevelPanel::Update() {
    // Clockwise as seen on screen: the angle about the view axis falls.
    if (host::GameObject* effect = Obj_effect.Get()) {
        host::Transform* tr = effect->transform();
        host::Vector3 euler = tr->localEulerAngles();
        // Scaled by frame time so the speed does not depend on frame rate: a frame of 0.1 s turns
        // the light by 9 degrees.
        euler.z -= kEffectDegreesPerSecond * host::Time::deltaTime();
        tr->SetLocalEulerAngles(euler);
    }
}

void UiUpLevelPanel::UpdateUpLevelInfo(int level) {
    host::PlatformServices::HideBanner();
    Show();
    transform()->SetAsLastSibling();
    // Above level 21 the panel still opens but keeps the badge and name it already had.
    if (level > 21) return;
    if (host::GameObject* badge = Obj_Bedge2.Get())
        UiMenuMediator::SetDuanweiAndXing(badge->transform(), level);
    // Level names sit at text ids from 40000 up, so level 5 reads id 40005.
    if (host::Text* label = LabNextLevel.Get()) label->text = MenuLookup::Text(40000 + level, label->text);
}

// The callback holds a Ref, so a panel destroyed during the animation is not touched.
void UiUpLevelPanel::ShowLevelUp() {
    AnimMgr::EnlargeAndCancleByOver(Tr_content.Get(), 1, 0.3f, 3, [self = host::Ref<UiUpLevelPanel>(this)] {
        if (UiUpLevelPanel* panel = self.Get()) panel->Hide();
    });
}

void UiUpLevelPanel::BtnClick(host::GameObject* btn) {
    if (!btn) return;
    const std::string& name = btn->name();
    if (name != "Btn_X" && name != "Btn_Bg") return;
    SoundManager::PlaySound("tap_button");
    Hide();
    if (UiMenuPanel* menu = UiMenuPanel::Find()) {
        if (UiMenuMediator* mediator = menu->Mediator()) {
            mediator->MainUIState(true);
            mediator->RefreshUI();
        }
    }
}

}  // namespace Gulpan
