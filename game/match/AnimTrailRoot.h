// The dotted trail some hole skins leave: one trail object per hole under one root, each
// dropping fading dots behind its hole. Relies on the host's tweens and the dot prefab.
#pragma once

#include <deque>
#include <vector>

#include "framework/core/BaseBehaviour.h"
#include "framework/core/SceneSingleton.h"
#include "host/core/Math.h"
#include "host/core/Ref.h"

namespace host {
class GameObject;
}

namespace Gulpan {

class BasePlayer;

class AnimTrailPlayer : public NembraEngine::BaseBehaviour {
  public:
    std::deque<host::Ref<host::GameObject>> poolGO;
    host::Color color{0, 0, 0, 1};
    host::Ref<BasePlayer> player;
    float rdx = 0, rdz = 0, rd = 0;

    void Begin(BasePlayer* hole, const host::Color& dotColor, float delay);
    void DropDot();
};

class AnimTrailRoot : public NembraEngine::SceneSingleton<AnimTrailRoot> {
  public:
    std::vector<host::Ref<AnimTrailPlayer>> TrailPlayers;

    AnimTrailPlayer* CreatePlayerTrail(BasePlayer* bp, const host::Color& color, float delay);
    void RemovePlayerTrail();
};

}  // namespace Gulpan
