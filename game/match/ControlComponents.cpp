/*
 * Registers three control components with the host's registry, tying each type and its listed
 * members to text names. Those names are separate from the C++ identifiers, so renaming a member
 * in code leaves its registered name unchanged.
 */
#include "game/match/ControlComponents.h"

#include "game/match/FollowCamera.h"
#include "game/match/GreyShaderController.h"
#include "game/match/Joystick.h"
#include "host/content/ComponentRegistry.h"
#include "host/core/Rect.h"

namespace Gulpan {

void RegisterControlComponents() {
    // joystickRadius goes through its getter and setter, while the other entries bind directly to
    // members.
    host::ComponentRegistry::Register<Joystick>("Joystick")
        .Field("joystick", &Joystick::joystick)
        .Property("joystickRadius", &Joystick::JoystickRadius, &Joystick::SetJoystickRadius)
        .Field("touchArea", &Joystick::touchArea)
        .Field("locked", &Joystick::locked);
    host::ComponentRegistry::Register<FollowCamera>("FollowCamera")
        .Field("TrPlayer", &FollowCamera::TrPlayer);
    host::ComponentRegistry::Register<GreyShaderController>("GreyShaderController")
        .Field("curShader", &GreyShaderController::curShader)
        .Field("grayScaleAmount", &GreyShaderController::grayScaleAmount);
}

}  // namespace Gulpan
