/*
 * Fills the content registry: the framework's parts first, then the parts the game's screens
 * share, then each screen family through its own function.
 */
#include "game/screens/ScreenComponents.h"

#include "framework/ui/UiRegistry.h"
#include "game/screens/SUiPassEvent.h"
#include "game/screens/ScreenAdaptive.h"
#include "game/screens/TextFitter.h"
#include "host/content/ComponentRegistry.h"

namespace Gulpan {

void RegisterScreenComponents() {
    NembraEngine::RegisterUiFrameworkComponents();
    // The leading colons pick the global class.
    host::ComponentRegistry::Register<::SUiPassEvent>("SUiPassEvent");
    host::ComponentRegistry::Register<TextFitter>("TextFitter");
    host::ComponentRegistry::Register<ScreenAdaptive>("ScreenAdaptive");
    RegisterMenuScreens();
    RegisterPlayScreens();
    RegisterSettlementScreens();
    RegisterTipsScreens();
}

}  // namespace Gulpan
