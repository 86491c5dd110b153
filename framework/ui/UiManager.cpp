/*
 * Builds the UI root and its panel root in Awake and keeps the reference size and the panel size
 * in static members. SetSize stores the size, gives it to the canvas and then fits it to the
 * screen; Init does only the first two. UiPanel and ScreenAdaptive copy FixedSize once, as they
 * awake or start, so SetSize has to run before them.
 */
#include "framework/ui/UiManager.h"

#include <fmt/format.h>

#include "framework/core/Log.h"
#include "host/core/RectTransform.h"
#include "host/platform/Screen.h"

namespace NembraEngine {

void UiManager::Awake() {
    SceneSingleton<UiManager>::Awake();
    if (instance.Get() != this) return;
    host::Ref<UiManager> self(this);
    // Roots already present are switched off before the new one exists, so that it is not caught
    // by the search.
    for (NembraEngine::UiRoot* root : host::FindObjectsOfType<NembraEngine::UiRoot>()) {
        root->gameObject()->SetActive(false);
    }
    // The size is static and would otherwise carry over from an earlier manager.
    size_ = {0, 0};
    host::GameObject* rootObject = host::GameObject::Create("UiRoot", transform());
    uiRoot_ = rootObject->AddComponent<NembraEngine::UiRoot>();
    if (!self || !uiRoot_) return;
    NembraEngine::UiCanvas* canvas = uiRoot_->UiCanvas();
    if (!canvas) return;
    panelRoot_ = canvas->gameObject()->AddComponent<NembraEngine::PanelRoot>();
}

void UiManager::SetCanvasResolution(host::Vector2 size) {
    // Without a manager, root or canvas this does nothing, but the callers have stored size_ by
    // then.
    UiManager* manager = Existing();
    NembraEngine::UiRoot* root = manager ? manager->UiRoot() : nullptr;
    if (root && root->UiCanvas()) root->UiCanvas()->SetReferenceResolution(size);
}

void UiManager::Init() {
    size_ = {1280, 720};
    SetCanvasResolution(size_);
}

void UiManager::SetSize(host::Vector2 size) {
    size_ = size;
    SetCanvasResolution(size);
    ScreenAdaptive();
}

void UiManager::ScreenAdaptive() {
    const int w = host::Screen::width();
    const int h = host::Screen::height();
    float match = 0;
    if (h > w) {
        // A tall screen keeps the width: 1280 x 720 on a 1080 x 1920 screen gives about 1280 x
        // 2275.6.
        FixedSize = {size_.x, size_.x * static_cast<float>(h) / static_cast<float>(w)};
        Log::Critical("Portrait adaptive...:", fmt::format("({:.1f}, {:.1f})", FixedSize.x, FixedSize.y));
    } else {
        // A wide or square screen keeps the height: 1280 x 720 on a 2400 x 1080 screen gives 1600
        // x 720. The casts avoid an integer division.
        FixedSize = {size_.y * static_cast<float>(w) / static_cast<float>(h), size_.y};
        match = 1;
        Log::Critical("Landscape adaptive...:", fmt::format("({:.1f}, {:.1f})", FixedSize.x, FixedSize.y));
    }
    UiManager* manager = Existing();
    NembraEngine::UiRoot* root = manager ? manager->UiRoot() : nullptr;
    if (root && root->UiCanvas() && root->UiCanvas()->Scaler())
        root->UiCanvas()->Scaler()->matchWidthOrHeight = match;
}

void ScreenAdaptive::Start() {
    if (auto* rect = host::RectTransform::Of(gameObject())) rect->SetSizeDelta(UiManager::FixedSize);
}

}  // namespace NembraEngine
