/*
 * Shuts the panel by two routes: the ordinary close in Awake, and the immediate one for its
 * buttons and the matching ad notification.
 */
#include "game/screens/tips/UiAdvertisingPanel.h"

#include "game/screens/tips/TipsBinding.h"
#include "host/core/GameObject.h"

namespace Gulpan {

void UiAdvertisingPanel::Awake() {
    UiPanel::Awake();
    Close(false);
}

void UiAdvertisingPanel::BtnClick(host::GameObject* btn) {
    UiPanel::BtnClick(btn);
    if (!btn) return;
    tips::PlayTap();
    if (btn->name() == "Btn_X" || btn->name() == "Btn_BG") CloseImmediate(false);
}

void UiAdvertisingPanel::AdsDone(const std::string& name, bool state) {
    // The state is not consulted: either outcome closes the panel.
    if (name == "qugaunggao") CloseImmediate(false);
}

}  // namespace Gulpan
