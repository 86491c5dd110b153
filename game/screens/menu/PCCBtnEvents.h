// A button helper the layouts place: the customer-service page, or a random robot name for the
// player's name field. "action" in the layout picks which ("Contact" or "ChangeName").
#pragma once

#include <string>

#include "framework/core/BaseBehaviour.h"
#include "host/core/Ref.h"

namespace host {
class InputField;
}

namespace Gulpan {

class PCCBtnEvents : public NembraEngine::BaseBehaviour {
  public:
    host::Ref<host::InputField> NameText;
    std::string action;

    void Awake() override;
    void OnBtnContactClick();
    void ChangeName();
};

}  // namespace Gulpan
