// Registers the game's components with the content registry, so scenes and prefabs can
// create them by type name. The app and the tests call it once at start-up.
#pragma once

namespace Gulpan {

void RegisterGameComponents();

}  // namespace Gulpan
