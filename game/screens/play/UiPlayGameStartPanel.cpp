/*
 * Counts down once a second on a large pulsing label and then announces that the match may start.
 * Awake starts the repetition, and Step both draws the number and decides when to stop.
 */
#include "game/screens/play/UiPlayGameStartPanel.h"

#include <string>

#include "framework/core/EventControl.h"
#include "game/screens/AnimMgr.h"
#include "game/screens/play/HudText.h"
#include "host/core/RectTransform.h"
#include "host/core/Transform.h"
#include "host/ui/Text.h"

namespace Gulpan {

void UiPlayGameStartPanel::Awake() {
    UiPanel::Awake();
    LabStartGameDownTime = HudText::Control<host::Text>(this, "Lab_StartGameDownTime");
    // The zero delay makes the first number appear without a second's wait.
    InvokeRepeating("Step", 0.0f, 1.0f, [this] { Step(); });
}

void UiPlayGameStartPanel::Start() {
    // Through the rect, so that a later layout of the panel's size keeps the place.
    if (host::RectTransform* rect = host::RectTransform::Of(gameObject())) {
        rect->SetAnchoredPosition({0, 388});
    } else {
        transform()->SetLocalPosition({0, 388, 0});
    }
}

void UiPlayGameStartPanel::Step() {
    if (host::Text* label = LabStartGameDownTime.Get()) {
        label->text = std::to_string(_startTime);
        AnimMgr::EnlargeAndShrink(label->transform(), 1.6f, 0.4f);
    }
    _startTime -= 1;
    // Starting from 3, the steps leave 2, 1, 0 and -1, so the fourth step ends the count. It
    // writes a 0 too, but hides the panel in the same call. The event goes out last, after the
    // repetition is cancelled.
    if (_startTime < 0) {
        Hide();
        CancelInvoke("Step");
        NembraEngine::EventControl::Dispatch(this, "Game_StartDownTimeFinish");
    }
}

}  // namespace Gulpan
