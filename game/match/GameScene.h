// A component of the game's scenes: when it starts, the platform services package's
// anti-addiction loading panel goes away and the package's on-screen log is switched off.
#pragma once

#include "framework/core/BaseBehaviour.h"

namespace Gulpan {

class GameScene : public NembraEngine::BaseBehaviour {
  public:
    void Start() override;
};

}  // namespace Gulpan
