#include "game/screens/ScreenComponents.h"

namespace Gulpan {

// Registers the panels of the match HUD, its start countdown, the continue offer and the scene loading
// overlay with the content registry.
void RegisterPlayScreens() {}

}  // namespace Gulpan
