// The loading screen between the menu and a match (and back): a bar that fills over a few
// frames with the map's picture, the mode's title and a hint, then runs its finish action.
// It also shows a content update while one runs: the bar follows the download.
// Relies on the localisation table, CommonData, SUpdate and the host's random draws.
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

    // The loading screen of the pop-up layer, made on first use; nullptr without that layer or
    // the screen's prefab.
    static UiLoadingPanel* Open();

    void Awake() override;
    void Update() override;
    void Show() override;

    // time 2 fills the bar in 75 frames, 10 in 15.
    void Set(int mapId, int mode, float time, std::function<void()> act);
    float Progress() const { return progress_; }

    // The content update from url on this screen: check, download and unpack with the bar and
    // the status line following SUpdate, then a moment to read how it ended; done(ok) runs
    // once and the screen hides. ok is false when a step failed (the game goes on with the
    // content it has) or another update was running.
    enum class UpdateStage { None, Checking, Downloading, Unpacking, Done, Failed };
    void RunUpdate(const std::string& url, std::function<void(bool ok)> done);
    UpdateStage updateStage() const { return stage_; }
    // How long the last word of an update stays on screen, in seconds.
    static constexpr float kDoneHold = 1.0f;
    static constexpr float kFailedHold = 2.5f;

  private:
    void SetProgress(float progress);
    void UpdateFrame();
    void EndUpdate(bool ok);

    UpdateStage stage_ = UpdateStage::None;
    std::function<void(bool)> updateDone_;
    float holdLeft_ = 0;
    bool fetched_ = false;  // the check found files to download

    host::RawImage* RawImg_bg = nullptr;
    host::Slider* Slider_Progress = nullptr;
    host::Text* Lab_desc = nullptr;
    host::Text* Lab_pipei = nullptr;
    host::Text* LabTitle = nullptr;
    float progress_ = 0;
};

}  // namespace Gulpan
