// The coin gift offer: a rewarded video for 50 coins. The panel closes when the video ends,
// well or not; only a successful video that no other channel granted pays.
#pragma once

#include "framework/ui/UiPanel.h"

namespace host {
class Transform;
}

namespace Gulpan {

class UiGiftCoinPanel : public NembraEngine::UiPanel {
  public:
    static constexpr const char* kResPath = "UI/UiTips/UiGiftCoinPanel";
    static constexpr int kCoins = 50;

    void Awake() override;
    void Show() override;
    void BtnClick(host::GameObject* btn) override;
    void OnDestroy() override;

  private:
    void OnVideoEnded(bool success, const std::string& key);

    host::Transform* Tr_bg = nullptr;
};

}  // namespace Gulpan
