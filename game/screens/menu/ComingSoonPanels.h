// Small stand-ins for the screens that come later (skins, maps, capsule draw, pre-match skin
// offer, online reward): each shows its title and "coming soon", and its close button gives the
// player the menu back, so that every menu button leads somewhere and the loop stays playable.
// They carry only what the menu and the settlement call on them.
#pragma once

#include "framework/ui/UiPanel.h"

namespace Gulpan {

class ComingSoonPanel : public NembraEngine::UiPanel {
  public:
    void Awake() override;
    void BtnClick(host::GameObject* btn) override;

  protected:
    // What closing does after the panel is hidden: the menu is shown again.
    virtual void Closed();
};

class UiSkinPanel : public ComingSoonPanel {};
class UiMapsPanel : public ComingSoonPanel {};
class UiOlineAwardPanel : public ComingSoonPanel {};

class UiAwardPanel : public ComingSoonPanel {
  public:
    // The after-match look, opened by the menu on the way back and by the settlement.
    void ResultInit();
    bool InResultMode() const { return resultMode_; }

  protected:
    void Closed() override;

  private:
    bool resultMode_ = false;
};

// Survival's start button opens it; closing it starts the match, so survival stays playable.
class UiSkinAdsPanel : public ComingSoonPanel {
  protected:
    void Closed() override;
};

}  // namespace Gulpan
