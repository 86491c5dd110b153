// Registers the player-control components (the joystick, the follow camera rig and its grey
// screen switch) with the content registry.
#pragma once

namespace Gulpan {

void RegisterControlComponents();

}  // namespace Gulpan
