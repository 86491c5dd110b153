/*
 * Makes two platform service calls when the component starts, keeping no state.
 */
#include "game/match/GameScene.h"

#include "host/services/PlatformServices.h"

namespace Gulpan {

void GameScene::Start() {
    host::PlatformServices::HideLoadingPanel();
    host::PlatformServices::SetLogEnabled(false);
}

}  // namespace Gulpan
