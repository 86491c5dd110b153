// The tips layer's manager: two queues of announcements, new skins and new maps, each shown
// by its own panel one at a time. Both queues share one "nothing is showing" flag, but each
// goes on only from its own panel's end: an id of one kind that arrives while the other kind
// shows waits, and is announced only when a later arrival of its own kind finds it alone in
// its buffer. Opened once by the start-up sequence; lives for the whole run.
#pragma once

#include <vector>

#include "framework/ui/UiPanel.h"

namespace Gulpan {

class UiTipsPanel : public NembraEngine::UiPanel {
  public:
    static constexpr const char* kName = "UiTipsPanel";
    static constexpr const char* kSkinNoticePath = "UI/UiTips/UiSkinUnlockTipsPanel";
    static constexpr const char* kMapPanelPath = "UI/UiTips/UiUnlockMapPanel";

    std::vector<int> unLockSkinBuffer;
    std::vector<int> unLockMapBuffer;
    bool isCanPlay = true;

    // The manager on the tips layer, created on first call (an empty object, no prefab).
    static UiTipsPanel* Open();

    void Awake() override;
    void OnDestroy() override;

    void OnSkinUnlock(int skinId);
    void OnMapUnlock(int mapId);

  private:
    void ShowSkin(int skinId);
    void ShowMap(int mapId);
    void SkinDone(int skinId);
    void MapDone(int mapId);
};

}  // namespace Gulpan
