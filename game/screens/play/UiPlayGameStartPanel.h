// The 3-2-1 countdown over the city before a match: reads 3, 2, 1 a second apart, then hides
// and raises "Game_StartDownTimeFinish" three seconds after it opened.
#pragma once

#include "framework/ui/UiPanel.h"
#include "host/core/Ref.h"

namespace host {
class Text;
}

namespace Gulpan {

class UiPlayGameStartPanel : public NembraEngine::UiPanel {
  public:
    host::Ref<host::Text> LabStartGameDownTime;
    int StartTime() const { return _startTime; }

    void Awake() override;
    void Start() override;

  private:
    void Step();
    int _startTime = 3;
};

}  // namespace Gulpan
