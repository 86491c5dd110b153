/*
 * Runs the placeholder screens: Awake writes the caption in the current language, and a tap on one
 * of the closing buttons hides the panel and then calls the virtual Closed, where the subclasses
 * differ.
 */
#include "game/screens/menu/ComingSoonPanels.h"

#include "framework/core/Log.h"
#include "game/match/HoleDataMgr.h"
#include "game/match/MultiLanguageMgr.h"
#include "game/match/SoundManager.h"
#include "game/screens/menu/UiMenuPanel.h"
#include "host/core/GameObject.h"
#include "host/ui/Text.h"

namespace Gulpan {

void ComingSoonPanel::Awake() {
    UiPanel::Awake();
    if (!HasControl("Lab_Caption")) {
        NembraEngine::Log::Warning("[menu] ", name(), " has no child 'Lab_Caption'");
        return;
    }
    if (host::Text* caption = Control<host::Text>("Lab_Caption")) {
        switch (MultiLanguageMgr::LType) {
            case LanguageType::English:
                caption->text = "Coming soon";
                break;
            case LanguageType::ChineseTraditional:
                caption->text = "即將推出";
                break;
            default:
                caption->text = "即将推出";
                break;
        }
    }
}

void ComingSoonPanel::BtnClick(host::GameObject* btn) {
    if (!btn) return;
    const std::string& name = btn->name();
    if (name != "Btn_Close" && name != "Btn_Bg" && name != "Btn_Play") return;
    SoundManager::PlaySound("tap_button");
    // Hide may end this object's life, so the weak reference is checked before Closed is called on
    // it.
    host::Ref<ComingSoonPanel> self(this);
    Hide();
    if (self) Closed();
}

void ComingSoonPanel::Closed() {
    UiMenuPanel* menu = UiMenuPanel::Find();
    // A menu that is already active is left alone.
    if (menu && !menu->gameObject()->activeSelf()) menu->Show();
}

void UiAwardPanel::ResultInit() {
    // Set before Show, so that whatever Show runs already sees the result mode.
    resultMode_ = true;
    Show();
}

void UiAwardPanel::Closed() {
    resultMode_ = false;
    ComingSoonPanel::Closed();
}

void UiSkinAdsPanel::Closed() {
    // The match starts on the map stored as current; without a menu nothing happens.
    if (UiMenuPanel* menu = UiMenuPanel::Find()) menu->GameStart(HoleDataMgr::UserData.CurMapId);
}

}  // namespace Gulpan
