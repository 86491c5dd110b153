// The remove-ads advert: it closes itself as soon as it is made (a minute later it is gone
// unless shown again); its buttons and the remove-ads placement's end close it at once.
#pragma once

#include <string>

#include "framework/ui/UiPanel.h"

namespace Gulpan {

class UiAdvertisingPanel : public NembraEngine::UiPanel {
  public:
    static constexpr const char* kResPath = "UI/UiTips/UiAdvertisingPanel";

    void Awake() override;
    void BtnClick(host::GameObject* btn) override;
    void AdsDone(const std::string& name, bool state);
};

}  // namespace Gulpan
