// Lowers the top button groups of the screens by a fixed height on screens with a notch. Off
// unless the menu's developer switch turns it on.
#pragma once

#include "framework/core/SceneSingleton.h"

namespace host {
class GameObject;
}

namespace Gulpan {

class ScreenAdapter : public NembraEngine::SceneSingleton<ScreenAdapter> {
  public:
    bool needAdapter = false;
    int topHeight = 50;

    bool NeedAdapter() const { return needAdapter; }
    int TopHeight() const { return topHeight; }

    // otherH is not used.
    void ChangeTopAchor(host::GameObject* go, int otherH);
};

}  // namespace Gulpan
