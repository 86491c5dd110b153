// The short text tip of the tips layer: pops up, stays a few seconds and goes.
#pragma once

#include <string>

#include "framework/ui/UiPanel.h"

namespace Gulpan {

class UiTipsNetPanel : public NembraEngine::UiPanel {
  public:
    static constexpr const char* kResPath = "UI/UiTips/UiTipsNetPanel";

    bool isInit = false;

    void Init(const std::string& desc);
    void Show() override;
    const std::string& Content() const { return content_; }

  private:
    std::string content_;
};

}  // namespace Gulpan
