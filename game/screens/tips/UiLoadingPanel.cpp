#include "game/screens/tips/UiLoadingPanel.h"

#include <utility>

namespace Gulpan {

void UiLoadingPanel::Awake() {
    UiPanel::Awake();
}

void UiLoadingPanel::Set(int mapId, int mode, float time, std::function<void()> act) {
    (void)mapId;
    GameMode = mode;
    finishLoad = std::move(act);
    index = 0.5f;
    speed = time / 100.0f;
    Show();
}

void UiLoadingPanel::Show() {
    UiPanel::Show();
    progress_ = 0.05f;
    isMatch = true;
}

void UiLoadingPanel::Update() {
    if (progress_ < 1.0f) {
        index += speed;
        progress_ = index / totalCount;
        if (progress_ < 1.0f) return;
    }
    isMatch = false;
    // The action may open the next screen or destroy this one: take it first.
    std::function<void()> act = std::move(finishLoad);
    finishLoad = nullptr;
    host::Ref<UiLoadingPanel> self(this);
    if (act) act();
    if (self) Hide();
}

}  // namespace Gulpan
