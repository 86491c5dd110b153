/*
 * Holds one pending callback at a time. Set stores it and starts a named timer, InvokMethod takes
 * it out, runs it and hides the overlay, and Update turns the spinner meanwhile.
 */
#include "game/screens/play/UiSceneLoadPanel.h"

#include <utility>

#include "game/screens/play/HudText.h"
#include "host/core/Time.h"
#include "host/core/Transform.h"

namespace Gulpan {

void UiSceneLoadPanel::Awake() {
    UiPanel::Awake();
    Tr_jh = HudText::Control<host::Transform>(this, "Tr_jh");
}

void UiSceneLoadPanel::Show() {
    UiPanel::Show();
    transform()->SetAsLastSibling();
}

void UiSceneLoadPanel::Set(std::function<void()> callBack) {
    Show();
    callBack_ = std::move(callBack);
    // A second Set before the delay ends replaces the callback and restarts the 1.5 seconds.
    CancelInvoke("InvokMethod");
    Invoke("InvokMethod", kDelay, [this] { InvokMethod(); });
}

void UiSceneLoadPanel::InvokMethod() {
    host::Ref<UiSceneLoadPanel> self(this);
    // Taken out first, since the callback may destroy the panel; self decides whether Hide still
    // runs.
    std::function<void()> callBack = std::move(callBack_);
    callBack_ = nullptr;
    if (callBack) callBack();
    if (self) Hide();
}

void UiSceneLoadPanel::Update() {
    host::Transform* spinner = Tr_jh.Get();
    if (!spinner) return;
    // Clockwise on screen: negative turns about the axis out of the screen.
    host::Vector3 e = spinner->localEulerAngles();
    e.z -= kTurnSpeed * host::Time::deltaTime();
    spinner->SetLocalEulerAngles(e);
}

}  // namespace Gulpan
