// Registers the game's screen parts with the content registry.
#pragma once

namespace Gulpan {
void RegisterScreenComponents();

// Each screen family registers its own panels.
void RegisterMenuScreens();
void RegisterPlayScreens();
void RegisterSettlementScreens();
void RegisterTipsScreens();
}  // namespace Gulpan
