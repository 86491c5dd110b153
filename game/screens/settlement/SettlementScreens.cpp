#include "game/screens/ScreenComponents.h"

namespace Gulpan {

// Registers the panels of the settlement with the content registry.
void RegisterSettlementScreens() {}

}  // namespace Gulpan
