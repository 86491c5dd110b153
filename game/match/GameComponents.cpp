#include "game/match/GameComponents.h"

#include "game/match/GameScene.h"
#include "game/match/GameStart.h"
#include "game/match/UiLanguage.h"
#include "host/content/ComponentRegistry.h"
#include "host/physics/PhysicsComponents.h"
#include "host/render/Camera.h"
#include "host/ui/Text.h"

namespace Gulpan {

void RegisterGameComponents() {
    host::RegisterUiComponents();
    host::RegisterPhysicsComponents();
    host::RegisterRenderComponents();
    host::ComponentRegistry::Register<GameStart>("GameStart");
    host::ComponentRegistry::Register<GameScene>("GameScene");
    host::ComponentRegistry::Register<UiLanguage>("UiLanguage").Field("key", &UiLanguage::key);
}

}  // namespace Gulpan
