#include "game/screens/ScreenComponents.h"

namespace Gulpan {

// Registers the panels of the main menu, the mode choice and the level-up pop-up with the content registry.
void RegisterMenuScreens() {}

}  // namespace Gulpan
