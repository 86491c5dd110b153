// The panel on the UI canvas and its three drawing layers, in this sibling order: Win (full
// screens), Pop (pop-ups over them), Tips (short notes over both).
#pragma once

#include "framework/ui/UiPanel.h"

namespace NembraEngine {

class WinPanel : public UiPanel {};
class PopPanel : public UiPanel {};
class TipsPanel : public UiPanel {};

class PanelRoot : public UiPanel {
  public:
    static UiPanel* WinPanel() { return win_.Get(); }
    static UiPanel* PopPanel() { return pop_.Get(); }
    static UiPanel* TipsPanel() { return tips_.Get(); }

    void Awake() override;

  private:
    static inline host::Ref<UiPanel> win_, pop_, tips_;
};

}  // namespace NembraEngine
