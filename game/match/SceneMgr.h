// The match manager: lives for the whole run, owns the camera rig and the canvas under which
// the holes are made, starts a match on "GameStart" (the player's hole and the robots) and
// chooses the robots' behaviour for the next match on "GameOver".
#pragma once

#include "framework/core/SceneSingleton.h"
#include "host/core/Ref.h"

namespace host {
class GameObject;
}

namespace Gulpan {

class FollowCamera;
class Player;
class SceneTools;

class SceneMgr : public NembraEngine::SceneSingleton<SceneMgr> {
  public:
    host::Ref<Gulpan::FollowCamera> FollowCamera;
    host::Ref<Gulpan::SceneTools> SceneTools;
    host::Ref<host::GameObject> SceneCanvas;

    Gulpan::Player* Player() const { return player_.Get(); }

    void GameStart(int gameModel);
    void LoadRobots();
    void GameOver();
    void SetAiFlag();
    void ResetScene();
    void Clear();
    void ActiveLight(bool state);

    void Awake() override;
    void OnDestroy() override;

  private:
    host::Ref<Gulpan::Player> player_;
};

}  // namespace Gulpan
