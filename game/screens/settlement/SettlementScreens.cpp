#include "game/screens/ScreenComponents.h"
#include "game/screens/settlement/UiSettlementMediator.h"
#include "game/screens/settlement/UiSettlementPanel.h"
#include "host/content/ComponentRegistry.h"

namespace Gulpan {

// Registers the panels of the settlement with the content registry.
void RegisterSettlementScreens() {
    host::ComponentRegistry::Register<UiSettlementPanel>("UiSettlementPanel");
    host::ComponentRegistry::Register<UiSettlementMediator>("UiSettlementMediator");
}

}  // namespace Gulpan
