// A screen's logic beside its panel: it finds the panel on its own object when it is created
// and is found from outside with the panel's GetMediator<T>().
#pragma once

#include "framework/core/BaseBehaviour.h"
#include "framework/ui/UiPanel.h"

namespace NembraEngine {

class UiMediator : public BaseBehaviour {
  public:
    UiPanel* Panel() const { return panel_.Get(); }
    void Awake() override { panel_ = gameObject()->GetComponent<UiPanel>(); }

  private:
    host::Ref<UiPanel> panel_;
};

}  // namespace NembraEngine
