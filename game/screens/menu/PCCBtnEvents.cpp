/*
 * Attaches a click handler to the button on its own object and runs the action the layout named. A
 * drawn name goes into the user data first and then into the linked input field, if there is one.
 */
#include "game/screens/menu/PCCBtnEvents.h"

#include "framework/core/Log.h"
#include "game/match/ConfigMgr.h"
#include "game/match/HoleDataMgr.h"
#include "host/core/GameObject.h"
#include "host/core/HostLog.h"
#include "host/core/Random.h"
#include "host/services/PlatformServices.h"
#include "host/ui/InputField.h"
#include "host/ui/Selectable.h"

namespace Gulpan {

void PCCBtnEvents::Awake() {
    host::Button* button = gameObject()->GetComponent<host::Button>();
    if (!button) return;
    // The listener holds a weak reference because the button may outlive this component. The
    // action is compared at click time, so a value set after Awake still counts.
    button->onClick.AddListener([self = host::Ref<PCCBtnEvents>(this)] {
        PCCBtnEvents* events = self.Get();
        if (!events) return;
        if (events->action == "ChangeName")
            events->ChangeName();
        else if (events->action == "Contact")
            events->OnBtnContactClick();
    });
}

void PCCBtnEvents::OnBtnContactClick() {
    host::PlatformServices::ShowCustomerService();
}

void PCCBtnEvents::ChangeName() {
    host::PlatformServices::ShowNativeAd(true);
    const std::vector<std::string>& names = ConfigMgr::Names;
    if (names.empty()) {
        NembraEngine::Log::Warning("[menu] the robot name list is empty; the name stays");
        return;
    }
    // Range leaves out its upper bound: 5 names give an index from 0 to 4.
    const std::string& name =
        names[static_cast<size_t>(host::Random::Range(0, static_cast<int>(names.size())))];
    host::HostLog::Plain("名字个数：" + std::to_string(names.size()) + "--当前：" + name);
    HoleDataMgr::UserData.UserName = name;
    if (host::InputField* field = NameText.Get()) field->SetText(name);
}

}  // namespace Gulpan
