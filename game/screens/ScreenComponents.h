// Registers the game's screen parts with the content registry.
#pragma once

namespace Gulpan {
void RegisterScreenComponents();
}
