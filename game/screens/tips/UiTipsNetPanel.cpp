/*
 * Shows a line of text as a tip that pops up and goes by itself. Open gets the panel from the tips
 * layer and passes the text to Init, which stores it and calls Show. Show can also be called on
 * its own and then falls back to the default text.
 */
#include "game/screens/tips/UiTipsNetPanel.h"

#include "framework/core/Log.h"
#include "framework/ui/PanelRoot.h"
#include "game/screens/AnimMgr.h"
#include "game/screens/tips/TipsBinding.h"
#include "host/core/GameObject.h"
#include "host/core/Transform.h"
#include "host/tween/Tween.h"
#include "host/ui/Text.h"

namespace Gulpan {

void UiTipsNetPanel::Awake() {
    UiPanel::Awake();
    Lab_Content = tips::Bind<host::Text>(*this, "Lab_Content");
}

void UiTipsNetPanel::SetContent(const std::string& text) {
    content_ = text;
    if (Lab_Content) Lab_Content->text = text;
}

void UiTipsNetPanel::Init(const std::string& desc) {
    isInit = true;
    SetContent(desc);
    Show();
}

void UiTipsNetPanel::Show() {
    UiPanel::Show();
    // The flag tells a Show made by Init from a bare one. It is cleared below, so an old text
    // isn't taken for a new one the next time.
    if (!isInit) SetContent(kDefaultText);
    transform()->SetAsLastSibling();
    // Stopping the running pop gives a second tip its full time instead of the remainder of the
    // first.
    host::Tween::Kill(transform());
    AnimMgr::EnlargeAndCancleByOver(transform(), 1, 0.2f, 3.5f);
    isInit = false;
}

void UiTipsNetPanel::BtnClick(host::GameObject* btn) {
    UiPanel::BtnClick(btn);
    if (!btn) return;
    tips::PlayTap();
    if (btn->name() == "Btn_BG") Close(false);
}

bool UiTipsNetPanel::Open(const std::string& text) {
    NembraEngine::UiPanel* layer = NembraEngine::PanelRoot::TipsPanel();
    auto* tip = layer ? layer->NewChildPanel<UiTipsNetPanel>(kResPath, NembraEngine::LoadType::Resources, {})
                      : nullptr;
    if (!tip) {
        NembraEngine::Log::Warning("UiTipsNetPanel: no tips layer for \"", text, "\"");
        return false;
    }
    tip->Init(text);
    return true;
}

}  // namespace Gulpan
