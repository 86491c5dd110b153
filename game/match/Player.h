// The human player's hole: steered by the floating joystick, followed by the camera rig,
// with a revival countdown in the classic mode. Relies on BasePlayer, Joystick, FollowCamera.
#pragma once

#include "game/match/BasePlayer.h"
#include "host/core/Ref.h"

namespace NembraEngine {
class Timer;
}

namespace Gulpan {

class FollowCamera;
struct JoystickData;

class Player : public BasePlayer {
  public:
    host::Ref<NembraEngine::Timer> _downTimer;

    FollowCamera* GetFollowCamera() const { return followCamera_.Get(); }
    void SetCamera(FollowCamera* camera);
    void OnJoystickMove(const JoystickData& joystickData);

    void UpLevel() override;
    void IsKilled(BasePlayer* player) override;

    void Awake() override;
    void Start() override;
    void OnDestroy() override;

  private:
    void PlaceCamera();
    host::Ref<FollowCamera> followCamera_;
};

}  // namespace Gulpan
