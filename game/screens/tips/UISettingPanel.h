// The settings panel: music, sound effects, vibration and graphics quality switches kept in
// the profile's setting record (the menu's periodic save writes them), and the privacy page.
// Music stops and starts at once; the graphics level drives the host's quality level and the
// match manager's extra lights. Relies on SoundManager, the services package and SceneMgr.
#pragma once

#include <array>

#include "framework/ui/UiPanel.h"

namespace host {
class Transform;
}

namespace Gulpan {

class UISettingPanel : public NembraEngine::UiPanel {
  public:
    static constexpr const char* kResPath = "UI/UISetting/UiSettingPanel";
    // The graphics levels, low then high.
    static constexpr std::array<int, 2> Level = {1, 5};

    void Awake() override;
    void Show() override;
    void BtnClick(host::GameObject* btn) override;

    // The graphics benchmark's verdict: 1 stays 1, anything else counts as 5.
    static void SetGraphicLevel(int L);

  private:
    // The level's consequences outside the profile: the extra lights and the quality level.
    static void ApplyGraphicLevel(int level);
    void UpdateMarks();

    host::Transform* Tr_bg = nullptr;
    host::GameObject* Obj_Con = nullptr;
    host::GameObject* Obj_ckMusic = nullptr;
    host::GameObject* Obj_yinxiao = nullptr;
    host::GameObject* Obj_shake = nullptr;
    host::GameObject* Obj_huazi = nullptr;
    host::GameObject* Obj_Panel = nullptr;
};

}  // namespace Gulpan
