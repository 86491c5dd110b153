#include "game/screens/ScreenComponents.h"

namespace Gulpan {

// Registers the panels of the tips layer and the small panels (tips, settings, loading, offers) with the
// content registry.
void RegisterTipsScreens() {}

}  // namespace Gulpan
