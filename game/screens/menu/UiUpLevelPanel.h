// The player's level-up pop-up: the new level's name and rank badge over a turning light; its
// buttons give the menu its corner groups back. Relies on the menu mediator's badge drawing.
#pragma once

#include "framework/ui/UiPanel.h"
#include "host/core/Ref.h"

namespace host {
class Text;
class Transform;
}  // namespace host

namespace Gulpan {

class UiUpLevelPanel : public NembraEngine::UiPanel {
  public:
    static constexpr const char* kResPath = "UI/UiTips/UiUpLevelPanel";
    static constexpr float kEffectDegreesPerSecond = 90.0f;

    host::Ref<host::Text> LabNextLevel;
    host::Ref<host::Transform> Tr_content;
    host::Ref<host::GameObject> Obj_effect;
    host::Ref<host::GameObject> Obj_Bedge2;

    void Awake() override;
    void Update() override;
    void BtnClick(host::GameObject* btn) override;

    void UpdateUpLevelInfo(int level);
    void ShowLevelUp();
};

}  // namespace Gulpan
