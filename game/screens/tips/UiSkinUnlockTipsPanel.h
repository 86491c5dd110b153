// The drop-down notice of a newly unlocked skin: the skin's picture and name slide in from
// above, stay a second and slide away, then the notice calls back. A skin missing from the
// table shows nothing and never calls back.
#pragma once

#include <functional>

#include "framework/ui/UiPanel.h"

namespace host {
class Image;
class Text;
}  // namespace host

namespace Gulpan {

class UiSkinUnlockTipsPanel : public NembraEngine::UiPanel {
  public:
    static constexpr float kSlide = 0.2f;
    static constexpr float kStay = 1.0f;
    static constexpr float kOffset = 200.0f;

    void Awake() override;
    void ShowSkinUnLockTips(int skinId, std::function<void()> callback);

  private:
    host::Image* SkinImage = nullptr;
    host::Text* ContentLab = nullptr;
    host::Text* NameLab = nullptr;
};

}  // namespace Gulpan
