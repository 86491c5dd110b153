// The share panel: shares made so far on a progress bar with the rewards at its steps, and a
// share button. Sharing itself (the link and its texts) is ShareGame's.
#pragma once

#include "framework/ui/UiPanel.h"
#include "game/ads/ShareGame.h"

namespace host {
class Image;
class Text;
class Transform;
}  // namespace host

namespace Gulpan {

class UiShareGamePanel : public NembraEngine::UiPanel {
  public:
    static constexpr const char* kResPath = "UI/UiShareGame/UiShareGamePanel";

    int shareCount = 0;

    void Awake() override;
    void BtnClick(host::GameObject* btn) override;
    void RequestShow();
    // Shares through the SDK facade on the given platform; false where nothing is shared.
    bool Share(SharePlatform platform = SharePlatform::Other);

  private:
    host::Image* Img_Skin = nullptr;
    host::Transform* Tr_bg = nullptr;
    host::Text* Lab_sure = nullptr;
    host::GameObject* Obj_getskin = nullptr;
    host::GameObject* Obj_getcoin = nullptr;
    host::Image* Img_process = nullptr;
};

}  // namespace Gulpan
