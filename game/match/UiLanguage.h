// Shows a localised text on the label of its object when the object starts.
#pragma once

#include "framework/core/BaseBehaviour.h"

namespace Gulpan {

class UiLanguage : public NembraEngine::BaseBehaviour {
  public:
    int key = 10001;

    void Start() override;
};

}  // namespace Gulpan
