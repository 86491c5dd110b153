// The loading screen between the menu and a match (and back): a bar that fills over a few
// frames with the map's picture, the mode's title and a hint, then runs its finish action.
// Relies on the localisation table, CommonData and the host's random draws.
#pragma once

#include <functional>
#include <string>

#include "framework/ui/UiPanel.h"

namespace host {
class RawImage;
class Slider;
class Text;
}  // namespace host

namespace Gulpan {

class UiLoadingPanel : public NembraEngine::UiPanel {
  public:
    static constexpr const char* kResPath = "UI/UiLoading/UiLoadingPanel";
    static constexpr const char* kBackgroundPath = "Textures/LoadingBg/bg-";

    int GameMode = 0;
    std::function<void()> finishLoad;
    float index = 0.5f;
    float speed = 0.02f;
    float totalCount = 2;
    bool isMatch = false;
    std::string currentText = "正在匹配玩家...";

    void Awake() override;
    void Update() override;
    void Show() override;

    // time 2 fills the bar in 75 frames, 10 in 15.
    void Set(int mapId, int mode, float time, std::function<void()> act);
    float Progress() const { return progress_; }

  private:
    void SetProgress(float progress);

    host::RawImage* RawImg_bg = nullptr;
    host::Slider* Slider_Progress = nullptr;
    host::Text* Lab_desc = nullptr;
    host::Text* Lab_pipei = nullptr;
    host::Text* LabTitle = nullptr;
    float progress_ = 0;
};

}  // namespace Gulpan
