#include "game/match/GameComponents.h"

#include "game/match/GameStart.h"
#include "host/content/ComponentRegistry.h"

namespace Gulpan {

void RegisterGameComponents() {
    host::ComponentRegistry::Register<GameStart>("GameStart");
}

}  // namespace Gulpan
