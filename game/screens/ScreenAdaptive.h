// The game's copy of the framework's ScreenAdaptive, for screen content that names it: sizes
// its own rect to the panel size when it starts.
#pragma once

#include "framework/ui/UiManager.h"

namespace Gulpan {

class ScreenAdaptive : public NembraEngine::ScreenAdaptive {};

}  // namespace Gulpan
