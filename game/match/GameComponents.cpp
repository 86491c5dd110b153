#include "game/match/GameComponents.h"

#include "game/match/GameStart.h"
#include "game/match/UiLanguage.h"
#include "host/content/ComponentRegistry.h"
#include "host/ui/Text.h"

namespace Gulpan {

void RegisterGameComponents() {
    host::RegisterUiComponents();
    host::ComponentRegistry::Register<GameStart>("GameStart");
    // GameScene, the map scenes' component that on start hides the platform package's
    // anti-addiction loading panel and turns its on-screen log off, is registered here once the
    // platform services stand-in offers those two calls.
    host::ComponentRegistry::Register<UiLanguage>("UiLanguage").Field("key", &UiLanguage::key);
}

}  // namespace Gulpan
