// The coin tip: coins gained, or not enough coins; runs its callback when it hides.
#pragma once

#include <functional>
#include <string>

#include "framework/ui/UiPanel.h"

namespace Gulpan {

class UiTipsCoinPanel : public NembraEngine::UiPanel {
  public:
    static constexpr const char* kResPath = "UI/UiTips/UiTipsCoinPanel";

    std::function<void()> callBack;

    // tips false: the coins-gained look with content; true: the not-enough-coins look.
    void Init(const std::string& content, bool tips, std::function<void()> _callback);
    void Hide() override;
    const std::string& Content() const { return content_; }

  private:
    std::string content_;
};

}  // namespace Gulpan
