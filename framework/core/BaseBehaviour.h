// Common bases of the framework's behaviours: every host lifecycle call is an
// overridable operation that does nothing, so subclasses override and call the base.
#pragma once

#include "host/core/GameObject.h"

namespace NembraEngine {

class BaseBehaviour : public host::Component {};

// Contact hooks for subclasses interested in collisions or trigger volumes only.
class BaseCollision : public host::Component {};
class BaseTrigger : public host::Component {};

}  // namespace NembraEngine
