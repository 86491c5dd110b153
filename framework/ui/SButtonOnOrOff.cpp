/*
 * Toggles between two child objects: Awake finds them and hooks the click, BtnClick flips On, and
 * Active shows the matching child.
 */
#include "framework/ui/SButtonOnOrOff.h"

#include <initializer_list>

#include "host/core/GameObject.h"

namespace NembraEngine {

namespace {
// Name order beats child order: a child called "ON" wins over an earlier "on". Null when no name
// matches.
host::GameObject* FirstChildNamed(host::Transform* t, std::initializer_list<const char*> names) {
    for (const char* name : names) {
        for (int i = 0; i < t->childCount(); ++i) {
            if (t->GetChild(i)->gameObject()->name() == name) return t->GetChild(i)->gameObject();
        }
    }
    return nullptr;
}
}  // namespace

void SButtonOnOrOff::Awake() {
    host::Button* button = gameObject()->GetComponent<host::Button>();
    if (!button) button = gameObject()->AddComponent<host::Button>();
    Btn = button;
    button->transition = host::Transition::None;
    // Holds a Ref rather than this, so a click after the component is gone does nothing.
    button->onClick.AddListener([self = host::Ref<SButtonOnOrOff>(this)] {
        if (SButtonOnOrOff* s = self.Get()) s->BtnClick();
    });
    OnObj = FirstChildNamed(transform(), {"ON", "On", "on"});
    OffObj = FirstChildNamed(transform(), {"OFF", "Off", "off"});
    Active(On);
}

void SButtonOnOrOff::Active(bool state) {
    if (host::GameObject* on = OnObj.Get()) on->SetActive(state);
    if (host::GameObject* off = OffObj.Get()) off->SetActive(!state);
}

void SButtonOnOrOff::BtnClick() {
    On = !On;
    Active(On);
}

}  // namespace NembraEngine
