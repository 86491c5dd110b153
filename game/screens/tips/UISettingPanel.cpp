/*
 * Turns button presses into changes of the profile's setting record and shows the result as on/off
 * marks. The switches write the record first and UpdateMarks reads it back, so the marks hold no
 * state of their own. Graphics changes also pass through ApplyGraphicLevel, which the benchmark
 * reaches through a static method without needing a panel.
 */
#include "game/screens/tips/UISettingPanel.h"

#include <string>

#include "framework/core/Log.h"
#include "game/match/HoleDataMgr.h"
#include "game/match/SceneMgr.h"
#include "game/match/SoundManager.h"
#include "game/screens/tips/TipsBinding.h"
#include "host/content/ProjectSettings.h"
#include "host/core/GameObject.h"
#include "host/core/RectTransform.h"
#include "host/core/Transform.h"
#include "host/services/PlatformServices.h"
#include "host/tween/Tween.h"

namespace Gulpan {

namespace {

// 1 becomes 0 and 0 becomes 1; anything else stays.
int Flip(int value) {
    if (value == 1) return 0;
    if (value == 0) return 1;
    return value;
}

void Mark(host::GameObject* mark, bool on) {
    if (mark) mark->SetActive(on);
}

}  // namespace

void UISettingPanel::Awake() {
    UiPanel::Awake();
    Tr_bg = tips::Bind<host::Transform>(*this, "Tr_bg");
    Obj_Con = tips::Bind<host::GameObject>(*this, "Obj_Con");
    Obj_ckMusic = tips::Bind<host::GameObject>(*this, "Obj_ckMusic");
    Obj_yinxiao = tips::Bind<host::GameObject>(*this, "Obj_yinxiao");
    Obj_shake = tips::Bind<host::GameObject>(*this, "Obj_shake");
    Obj_huazi = tips::Bind<host::GameObject>(*this, "Obj_huazi");
    Obj_Panel = tips::Bind<host::GameObject>(*this, "Obj_Panel");
    UpdateMarks();
}

void UISettingPanel::UpdateMarks() {
    const UserSetting& setting = HoleDataMgr::UserData.setting;
    Mark(Obj_ckMusic, setting.Music == 1);
    Mark(Obj_yinxiao, setting.Sound == 1);
    Mark(Obj_shake, setting.ShockOpen == 1);
    // Only level 5 shows as on; any other stored level looks like off.
    Mark(Obj_huazi, setting.GraphicLevel == 5);
}

void UISettingPanel::Show() {
    UiPanel::Show();
    host::PlatformServices::ShowNativeAd(true);
    if (Obj_Panel) Obj_Panel->SetActive(false);
    if (Obj_Con) {
        if (auto* rect = host::RectTransform::Of(Obj_Con)) rect->SetAnchoredPosition({0, 0});
    }
    if (Tr_bg) {
        // Stops an earlier animation first, so that a second Show within 0.3 seconds does not
        // leave two tweens writing the same scale.
        host::Tween::Kill(Tr_bg);
        Tr_bg->SetLocalScale(host::Vector3(0.0f));
        host::Tween::Scale(Tr_bg, 1.0f, 0.3f).SetEase(host::Ease::OutExpo);
    }
}

void UISettingPanel::ApplyGraphicLevel(int level) {
    // Without a match manager there are no lights to switch, and only the quality level changes.
    if (SceneMgr* scene = SceneMgr::Existing()) scene->ActiveLight(level == 5);
    host::QualitySettings::SetQualityLevel(level);
}

void UISettingPanel::SetGraphicLevel(int L) {
    NembraEngine::Log::Warning("SetGraphicLevel ===== ", L);
    const int level = L == Level[0] ? Level[0] : Level[1];
    HoleDataMgr::UserData.setting.GraphicLevel = level;
    ApplyGraphicLevel(level);
}

void UISettingPanel::BtnClick(host::GameObject* btn) {
    UiPanel::BtnClick(btn);
    if (!btn) return;
    // The click comes before the switch is applied, so turning sound effects off is still heard,
    // while turning them on is silent.
    tips::PlayTap();
    UserSetting& setting = HoleDataMgr::UserData.setting;
    const std::string& name = btn->name();
    if (name == "Btn_Close" || name == "Btn_SettingBG") {
        Close(false);
    } else if (name == "Btn_huazhi") {
        // Anything but 5 goes up to 5, so a stored 3 becomes 5 and the next press gives 1.
        setting.GraphicLevel = setting.GraphicLevel == 5 ? 1 : 5;
        ApplyGraphicLevel(setting.GraphicLevel);
        UpdateMarks();
    } else if (name == "Btn_shake") {
        setting.ShockOpen = Flip(setting.ShockOpen);
        UpdateMarks();
    } else if (name == "Btn_music") {
        // Music does not use Flip because playback has to change together with the value. A value
        // other than 0 or 1 changes neither.
        if (setting.Music == 1) {
            setting.Music = 0;
            SoundManager::StopBgSound();
        } else if (setting.Music == 0) {
            setting.Music = 1;
            // Music that was off at start-up never started: start it now.
            if (SoundManager::bgSound)
                SoundManager::StartBgSound();
            else
                SoundManager::PlayBgSound();
        }
        UpdateMarks();
    } else if (name == "Btn_yinxiao") {
        setting.Sound = Flip(setting.Sound);
        UpdateMarks();
    } else if (name == "Btn_LabClose") {
        if (Obj_Panel) Obj_Panel->SetActive(false);
    } else if (name == "Btn_panel") {
        host::PlatformServices::ShowPrivacyPolicy();
    }
}

}  // namespace Gulpan
