/*
 * Ties each menu component class to the name by which content asks for it.
 * RegisterScreenComponents calls it together with the other screen families.
 */
#include "game/screens/ScreenComponents.h"
#include "game/screens/menu/ComingSoonPanels.h"
#include "game/screens/menu/PCCBtnEvents.h"
#include "game/screens/menu/UiMenuMediator.h"
#include "game/screens/menu/UiMenuPanel.h"
#include "game/screens/menu/UiModelChoose.h"
#include "game/screens/menu/UiUpLevelPanel.h"
#include "host/content/ComponentRegistry.h"
#include "host/ui/InputField.h"

namespace Gulpan {

// Registers the panels of the main menu, the mode choice and the level-up pop-up with the content registry.
void RegisterMenuScreens() {
    using host::ComponentRegistry;
    ComponentRegistry::Register<UiMenuPanel>("UiMenuPanel");
    ComponentRegistry::Register<UiMenuMediator>("UiMenuMediator");
    ComponentRegistry::Register<UiModelChoose>("UiModelChoose");
    ComponentRegistry::Register<UiUpLevelPanel>("UiUpLevelPanel");
    // Each placeholder is registered as its own class, since the award and skin offer panels close
    // differently from the rest.
    ComponentRegistry::Register<UiSkinPanel>("UiSkinPanel");
    ComponentRegistry::Register<UiMapsPanel>("UiMapsPanel");
    ComponentRegistry::Register<UiAwardPanel>("UiAwardPanel");
    ComponentRegistry::Register<UiSkinAdsPanel>("UiSkinAdsPanel");
    ComponentRegistry::Register<UiOlineAwardPanel>("UiOlineAwardPanel");
    // The two fields are filled from the layout; action must hold exactly one of the strings that
    // PCCBtnEvents::Awake compares with, or a click does nothing.
    ComponentRegistry::Register<PCCBtnEvents>("PCCBtnEvents")
        .Field("NameText", &PCCBtnEvents::NameText)
        .Field("action", &PCCBtnEvents::action);
}

}  // namespace Gulpan
