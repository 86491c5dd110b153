/*
 * Fills the host's component registry: first the host's own UI, physics, render and audio
 * components, then the game's. Control and screen components are registered by their own
 * functions, called from here. The name strings are what content matches, so renaming a C++ class
 * or member must leave its string unchanged.
 */
#include "game/match/GameComponents.h"

#include "game/city/CameraBehaviour.h"
#include "game/match/ControlComponents.h"
#include "game/match/GameScene.h"
#include "game/match/GameStart.h"
#include "game/match/SceneMgr.h"
#include "game/match/SceneTools.h"
#include "game/match/UiLanguage.h"
#include "game/screens/ScreenComponents.h"
#include "host/audio/AudioSource.h"
#include "host/content/ComponentRegistry.h"
#include "host/physics/PhysicsComponents.h"
#include "host/render/Camera.h"
#include "host/ui/Text.h"

namespace Gulpan {

void RegisterGameComponents() {
    host::RegisterUiComponents();
    host::RegisterPhysicsComponents();
    host::RegisterRenderComponents();
    host::RegisterAudioComponents();
    host::ComponentRegistry::Register<GameStart>("GameStart");
    host::ComponentRegistry::Register<GameScene>("GameScene");
    // Each Field call ties a content name to a member, so a member that content should set needs
    // its own entry here.
    host::ComponentRegistry::Register<SceneTools>("SceneTools")
        .Field("TrRes1", &SceneTools::TrRes1)
        .Field("TrRes2", &SceneTools::TrRes2);
    host::ComponentRegistry::Register<SceneMgr>("SceneMgr");
    host::ComponentRegistry::Register<CameraBehaviour>("CameraBehaviour")
        .Field("color", &CameraBehaviour::color)
        .Field("distancePercent", &CameraBehaviour::distancePercent)
        .Field("rayOffset", &CameraBehaviour::rayOffset)
        .Field("arrowOffset", &CameraBehaviour::arrowOffset);
    RegisterControlComponents();
    RegisterScreenComponents();
    host::ComponentRegistry::Register<UiLanguage>("UiLanguage").Field("key", &UiLanguage::key);
}

}  // namespace Gulpan
