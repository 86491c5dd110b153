// A two-state switch button: its "On" child shows while on, its "Off" child while off; a
// click flips it.
#pragma once

#include "framework/core/BaseBehaviour.h"
#include "host/core/Ref.h"
#include "host/ui/Selectable.h"

namespace NembraEngine {

class SButtonOnOrOff : public BaseBehaviour {
  public:
    host::Ref<host::Button> Btn;
    host::Ref<host::GameObject> OnObj, OffObj;
    bool On = true;

    void Awake() override;
    // Shows the child of that state and hides the other.
    void Active(bool state);
    void BtnClick();
};

}  // namespace NembraEngine
