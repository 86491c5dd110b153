// The short text tip of the tips layer: pops up, stays a few seconds and goes. Reused: a
// second tip while one shows replaces its text and restarts the pop.
#pragma once

#include <string>

#include "framework/ui/UiPanel.h"

namespace host {
class Text;
}

namespace Gulpan {

class UiTipsNetPanel : public NembraEngine::UiPanel {
  public:
    static constexpr const char* kResPath = "UI/UiTips/UiTipsNetPanel";
    static constexpr const char* kDefaultText = "网络开小差了";

    bool isInit = false;

    void Awake() override;
    void Init(const std::string& desc);
    void Show() override;
    void BtnClick(host::GameObject* btn) override;
    // The text shown now.
    const std::string& Content() const { return content_; }

    // Opens the tip with the text on the tips layer (the ad logic's tips go here); false when
    // there is no tips layer.
    static bool Open(const std::string& text);

  private:
    void SetContent(const std::string& text);

    host::Text* Lab_Content = nullptr;
    std::string content_;
};

}  // namespace Gulpan
