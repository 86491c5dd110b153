// The map-unlocked panel: the new map's card pops in; closing it calls back, "play it now"
// makes it the current map and asks the menu to choose it (without calling back).
#pragma once

#include <functional>

#include "framework/ui/UiPanel.h"

namespace host {
class Transform;
}

namespace Gulpan {

class UiUnlockMapPanel : public NembraEngine::UiPanel {
  public:
    int index = 0;
    std::function<void()> callback;

    void Awake() override;
    void BtnClick(host::GameObject* btn) override;
    void ShowUnLockMap(int id, std::function<void()> _callback);

  private:
    host::Transform* Tr_bg = nullptr;
    host::Transform* Tr_TryMap = nullptr;
};

}  // namespace Gulpan
