#include "game/screens/ScreenComponents.h"
#include "game/screens/play/UiPlayGameStartPanel.h"
#include "game/screens/play/UiPlayMediator.h"
#include "game/screens/play/UiPlayPanel.h"
#include "game/screens/play/UiResurrectPanel.h"
#include "game/screens/play/UiSceneLoadPanel.h"
#include "host/content/ComponentRegistry.h"

namespace Gulpan {

// Registers the panels of the match HUD, its start countdown, the continue offer and the scene loading
// overlay with the content registry.
void RegisterPlayScreens() {
    host::ComponentRegistry::Register<UiPlayPanel>("UiPlayPanel");
    host::ComponentRegistry::Register<UiPlayMediator>("UiPlayMediator");
    host::ComponentRegistry::Register<UiPlayGameStartPanel>("UiPlayGameStartPanel");
    host::ComponentRegistry::Register<UiResurrectPanel>("UiResurrectPanel");
    host::ComponentRegistry::Register<UiSceneLoadPanel>("UiSceneLoadPanel");
}

}  // namespace Gulpan
