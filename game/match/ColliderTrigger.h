// The trigger volume over a hole's mouth: what stays in it is pushed down and handed to
// physics, and what fits is moved onto the hole's own layer, so that it drops through the
// ground into this hole. Relies on BasePlayer and BaseBuilding.
#pragma once

#include "framework/core/BaseBehaviour.h"
#include "host/core/Ref.h"

namespace host {
class Collider;
class Rigidbody;
}  // namespace host

namespace Gulpan {

class BasePlayer;
class BaseBuilding;

class ColliderTrigger : public NembraEngine::BaseTrigger {
  public:
    host::Ref<BasePlayer> _player;
    host::Ref<host::Rigidbody> _r;
    host::Ref<BaseBuilding> _script;

    void Bind(BasePlayer* player) { _player = player; }

    void OnTriggerStay(host::Collider* other) override;
    void OnTriggerExit(host::Collider* other) override;
};

}  // namespace Gulpan
