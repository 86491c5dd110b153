// The camera rig over the player's hole: a menu framing, a match framing, and a pull-back that
// widens and tilts the view as the hole grows. Relies on the scene camera below the rig, the
// scenes table and the profile's current map, the quality settings' shadow distance and
// the host's tweens.
#pragma once

#include "framework/core/BaseBehaviour.h"
#include "host/core/Ref.h"
#include "host/core/Transform.h"
#include "host/render/Camera.h"

namespace Gulpan {

class FollowCamera : public NembraEngine::BaseBehaviour {
  public:
    static constexpr float kScaleTweenTime = 0.3f;

    // Followed each frame when set.
    host::Ref<host::Transform> TrPlayer;

    // The camera found among the rig's children when the rig was created; nullptr without one.
    host::Camera* SceneCamera() const { return sceneCamera_.Get(); }

    void DefaultSetting();
    void PlaySetting();
    void ChangeDistance(int level);
    void ActiveGrey(bool state);

    void Awake() override;
    void Update() override;

  private:
    host::Ref<host::Camera> sceneCamera_;
};

}  // namespace Gulpan
