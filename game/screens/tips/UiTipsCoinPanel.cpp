/*
 * Shows a coin tip in one of two looks, pops its frame and hides it when the pop is over. Open
 * finds or makes the panel on the tips layer and hands over to Init, which sets the look, text and
 * callback before calling Show. Show starts the animation, whose end calls Hide, and Hide runs the
 * callback.
 */
#include "game/screens/tips/UiTipsCoinPanel.h"

#include <utility>

#include "framework/core/Log.h"
#include "framework/ui/PanelRoot.h"
#include "game/screens/AnimMgr.h"
#include "game/screens/tips/TipsBinding.h"
#include "host/core/GameObject.h"
#include "host/core/Transform.h"
#include "host/ui/Image.h"
#include "host/ui/Text.h"

namespace Gulpan {

void UiTipsCoinPanel::Awake() {
    UiPanel::Awake();
    Img_bg = tips::Bind<host::Image>(*this, "Img_bg");
    Lab_Content = tips::Bind<host::Text>(*this, "Lab_Content");
    obj_addCoin = tips::Bind<host::GameObject>(*this, "Obj_addCoin");
    obj_TipsCoin = tips::Bind<host::GameObject>(*this, "Obj_TipsCoin");
}

void UiTipsCoinPanel::Init(const std::string& content, bool tips, std::function<void()> _callback) {
    if (obj_addCoin) obj_addCoin->SetActive(!tips);
    if (obj_TipsCoin) obj_TipsCoin->SetActive(tips);
    content_ = content;
    if (Lab_Content) Lab_Content->text = content;
    callBack = std::move(_callback);
    Show();
}

void UiTipsCoinPanel::Show() {
    UiPanel::Show();
    // Last among its siblings, the tip is drawn over the layer's other panels.
    transform()->SetAsLastSibling();
    // Without the bound frame the whole panel is animated, so the tip still pops and still hides
    // itself.
    host::Transform* frame = Img_bg ? Img_bg->transform() : transform();
    host::Tween::Kill(frame);
    // The animation can outlast the panel, hence a reference that is checked at the end instead of
    // a bare this.
    AnimMgr::EnlargeAndCancleByOver(frame, 1, 0.2f, 0.5f, [self = host::Ref<UiTipsCoinPanel>(this)] {
        if (UiTipsCoinPanel* panel = self.Get()) panel->Hide();
    });
}

void UiTipsCoinPanel::Hide() {
    UiPanel::Hide();
    // Once: a tap that closes the tip early is followed by the pop's own end.
    std::function<void()> cb = std::move(callBack);
    // Emptied before the call: a callback that opens this tip again stores a new callback here,
    // and clearing afterwards would wipe it.
    callBack = nullptr;
    if (cb) cb();
}

void UiTipsCoinPanel::BtnClick(host::GameObject* btn) {
    UiPanel::BtnClick(btn);
    if (!btn) return;
    tips::PlayTap();
    if (btn->name() == "Btn_BG") Close(false);
}

bool UiTipsCoinPanel::Open(const std::string& content, bool tips, std::function<void()> callback) {
    NembraEngine::UiPanel* layer = NembraEngine::PanelRoot::TipsPanel();
    auto* tip = layer ? layer->NewChildPanel<UiTipsCoinPanel>(kResPath, NembraEngine::LoadType::Resources, {})
                      : nullptr;
    if (!tip) {
        NembraEngine::Log::Warning("UiTipsCoinPanel: no tips layer for \"", content, "\"");
        return false;
    }
    tip->Init(content, tips, std::move(callback));
    return true;
}

}  // namespace Gulpan
