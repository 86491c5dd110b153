// The base of every screen part: wires the clicks of the buttons below it to BtnClick and
// registers its named controls ("Lab_Coin", "Btn_Close" ...) by the prefix before the first
// "_". Relies on the host's UI widgets and the framework log.
#pragma once

#include <map>
#include <string>

#include "framework/core/BaseBehaviour.h"
#include "host/core/Object.h"
#include "host/core/Ref.h"

namespace NembraEngine {

class UiComponent : public BaseBehaviour {
  public:
    // Child object name -> the registered control (a transform, an object or a widget).
    std::map<std::string, host::Ref<host::Object>> UIComponents;

    // The control registered under name, as T (none when it is another kind or is gone).
    // An absent name throws std::out_of_range, as a screen's lookup of a missing control does.
    template <class T>
    T* Control(const std::string& name) const {
        return dynamic_cast<T*>(UIComponents.at(name).Get());
    }
    bool HasControl(const std::string& name) const { return UIComponents.count(name) != 0; }
    // The control under name as T for a screen that can go on without it: none, with one
    // warning line, when the layout lacks it or it is another kind.
    template <class T>
    T* Bound(const std::string& name) const {
        if (!HasControl(name)) {
            ReportUnbound(name, "has no child");
            return nullptr;
        }
        T* control = Control<T>(name);
        if (!control) ReportUnbound(name, "has another kind of control as");
        return control;
    }

    void Awake() override;
    // Called for every click of a button below this component, with the button's object.
    virtual void BtnClick(host::GameObject* btn) {}

  private:
    void ReportUnbound(const std::string& name, const char* what) const;
    void WireButtons(host::Transform* node);
    void RegisterControls(host::Transform* node);
};

}  // namespace NembraEngine
