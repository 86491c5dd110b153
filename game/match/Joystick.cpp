/*
 * Turns the primary pointer or the steer axis into direction and strength reports. Start records
 * the rest positions and the canvas scale; Update then handles down, held and up in that order,
 * and turns to the steer axis only when none of them is set. Both ways move the knob and end in
 * Report, which fills the shared data and calls OnTouchMove. isOnArea gates the finger's way,
 * steering_ marks that the keys hold the knob, and Reset brings both back to rest.
 */
#include "game/match/Joystick.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "framework/core/Log.h"
#include "host/core/Engine.h"
#include "host/core/GameObject.h"
#include "host/input/Input.h"
#include "host/platform/Screen.h"
#include "host/ui/Canvas.h"
#include "host/ui/Image.h"

namespace Gulpan {

namespace {
constexpr float kRadToDeg = 57.29578f;

host::InputSystem* EngineInput() {
    host::Engine* engine = host::Engine::Current();
    return engine ? engine->Get<host::InputSystem>() : nullptr;
}

const host::PointerState* PrimaryPointer() {
    host::InputSystem* input = EngineInput();
    return input ? &input->primary() : nullptr;
}

void ShowImage(host::GameObject* object, bool shown) {
    if (!object) return;
    if (auto* image = object->GetComponent<host::Image>()) image->SetEnabled(shown);
}
}  // namespace

void Joystick::SetJoystickEnabled(bool value) {
    m_enabled = value;
    // Before Start the knob's rest position is still zero, and a reset would move the knob there.
    if (isStarted) Reset();
}

void Joystick::SetVisible(bool value) {
    m_visible = value;
    if (isStarted) ApplyVisible();
}

void Joystick::SetJoystickRadius(float radius) {
    // Written as a negation so that NaN, which fails every comparison, is refused too.
    if (!(radius > 0) || !std::isfinite(radius)) {
        NembraEngine::Log::Warning("Joystick: joystickRadius ", radius, " is not a positive number, kept ",
                                   joystickRadius);
        return;
    }
    joystickRadius = radius;
}

void Joystick::ApplyVisible() {
    ShowImage(gameObject(), m_visible);
    if (host::Transform* knob = joystick.Get()) ShowImage(knob->gameObject(), m_visible);
}

host::Vector2 Joystick::PointerPosition() const {
    const host::PointerState* pointer = PrimaryPointer();
    return pointer ? pointer->position : host::Vector2(0, 0);
}

void Joystick::Start() {
    self = transform();
    selfDefaultPosition = transform()->position();

    // The canvas that holds the knob sets how many pixels a canvas unit is.
    host::Transform* knob = joystick.Get();
    host::GameObject* holder = knob ? knob->gameObject() : gameObject();
    const host::Canvas* canvas = holder->GetComponentInParent<host::Canvas>();
    scaleFactor = canvas ? canvas->scaleFactor() : 1.0f;
    // The scale divides pointer positions in TouchMove, so zero, negative and non-finite values
    // fall back to 1.
    if (!(scaleFactor > 0) || !std::isfinite(scaleFactor)) scaleFactor = 1;

    // An area given in canvas units reaches from its corner to the far screen edges.
    if (touchArea.width > 1 || touchArea.height > 1) {
        // Canvas units become pixels, then a fraction of the screen: x = 100 at scale 1.5 on a
        // screen 1080 wide gives 150 / 1080, about 0.14.
        touchArea.x = touchArea.x * scaleFactor / static_cast<float>(host::Screen::width());
        touchArea.y = touchArea.y * scaleFactor / static_cast<float>(host::Screen::height());
        touchArea.width = 1;
        touchArea.height = 1;
    }
    if (!(joystickRadius > 0) || !std::isfinite(joystickRadius)) {
        NembraEngine::Log::Warning("Joystick: joystickRadius ", joystickRadius,
                                   " is not a positive number, using ", kDefaultRadius);
        joystickRadius = kDefaultRadius;
    }

    // Must be read before ReplaceImmediate below, which writes this value back to the knob.
    if (knob) joystickDefaultLocalPos = knob->localPosition();
    isStarted = true;
    isOnArea = false;
    isDragged = false;
    ReplaceImmediate();
    ApplyVisible();
}

void Joystick::Update() {
    if (!m_enabled) return;
    host::InputSystem* engineInput = EngineInput();
    if (!engineInput) return;
    const host::PointerState* pointer = &engineInput->primary();
    // Read once: a subscriber could feed the input system meanwhile.
    const host::PointerState state = *pointer;
    const host::Vector2 axis = engineInput->steer();
    // Subscribers may switch the joystick off or destroy it.
    host::Ref<Joystick> alive(this);
    if (state.down) TouchDown();
    // The handle is tested first, because m_enabled may not be read once a subscriber has
    // destroyed the joystick.
    if (!alive || !m_enabled) return;
    if (state.held) TouchMove();
    if (!alive || !m_enabled) return;
    if (state.up) TouchUp();
    if (!alive || !m_enabled) return;
    // The frame in which the finger lifts still has up set, so the keys take over on the next
    // frame at the earliest.
    if (!state.down && !state.held && !state.up) Steer(axis);
}

void Joystick::Steer(host::Vector2 axis) {
    const float length = glm::length(axis);
    if (!(length > 0) || !std::isfinite(length)) {
        // Resets once when the keys are let go; later idle frames find steering_ false and leave
        // the knob alone.
        if (steering_) Reset();
        return;
    }
    steering_ = true;
    isDragged = true;
    const float radians = std::atan2(axis.y, axis.x);
    // Caps a diagonal: the axis (1, 1) has length 1.41 but reports power 1 at 45 degrees, and with
    // radius 200 the knob leans about 141 each way.
    const float power = std::min(length, 1.0f);
    if (host::Transform* knob = joystick.Get()) {
        const float dist = power * joystickRadius;
        knob->SetLocalPosition(joystickDefaultLocalPos +
                               host::Vector3(std::cos(radians) * dist, std::sin(radians) * dist, 0));
    }
    Report(radians, power);
}

void Joystick::Report(float radians, float power) {
    if (OnTouchMove.empty()) return;
    // The one data instance is overwritten by each report and passed by reference, so a subscriber
    // that needs the values later has to copy them.
    data.power = power;
    data.radians = radians;
    data.angle = radians * kRadToDeg;
    // atan2 gives -180 to 180 degrees; -90, straight down, becomes 270.
    data.angle360 = data.angle < 0 ? data.angle + 360 : data.angle;
    OnTouchMove.Invoke(data);
}

void Joystick::OnDisable() {
    if (isStarted) Reset();
}

void Joystick::TouchDown() {
    // A finger takes over from the keys: the knob leaves their lean.
    if (steering_) Reset();
    const host::Vector2 p = PointerPosition();
    const host::Vector2 fraction(p.x / static_cast<float>(host::Screen::width()),
                                 p.y / static_cast<float>(host::Screen::height()));
    // The area is kept in fractions of the screen, so the pointer's pixels are divided by the
    // screen size before the test.
    isOnArea = touchArea.Contains(fraction);
    // Outside the area the touch is ignored until the finger is lifted.
    if (!isOnArea) return;
    host::Transform* knob = joystick.Get();
    if (locked) {
        touchOrigin = knob ? knob->position() : transform()->position();
    } else {
        // Unlocked, the drag starts at length zero wherever the finger lands; the base moves under
        // it but keeps its own z.
        touchOrigin = host::Vector3(p.x, p.y, 0);
        const host::Vector3 base = transform()->position();
        transform()->SetPosition(host::Vector3(p.x, p.y, base.z));
    }
    OnTouchDown.Invoke();
}

void Joystick::TouchMove() {
    if (!isOnArea) return;
    // Both points are brought to canvas units, the measure of joystickRadius: a drag of 300 pixels
    // at scale 1.5 is 200 units.
    const host::Vector2 origin = host::Vector2(touchOrigin.x, touchOrigin.y) / scaleFactor;
    const host::Vector2 current = PointerPosition() / scaleFactor;
    float dist = glm::length(current - origin);
    // Leaves before the direction is computed, as an offset of almost nothing has no meaningful
    // angle. The knob stays where it last was and nothing is reported.
    if (dist < kDeadZone) return;

    isDragged = true;
    const host::Vector2 offset = current - origin;
    const float radians = std::atan2(offset.y, offset.x);
    if (host::Transform* knob = joystick.Get()) {
        // The knob stops at the rim: a drag of 300 with radius 200 places it at 200 and reports
        // power 1 below.
        dist = std::min(dist, joystickRadius);
        knob->SetLocalPosition(joystickDefaultLocalPos +
                               host::Vector3(std::cos(radians) * dist, std::sin(radians) * dist, 0));
    }
    Report(radians, dist / joystickRadius);
}

void Joystick::TouchUp() {
    isOnArea = false;
    isDragged = false;
    // Everything is at rest before the subscribers are called, and no member is touched after them
    // here, since one of them may destroy the joystick.
    ReplaceImmediate();
    OnTouchUp.Invoke();
}

void Joystick::ReplaceImmediate() {
    // self is empty until Start, which keeps the base from being sent to a default position not
    // yet recorded.
    if (!locked && self) self->SetPosition(selfDefaultPosition);
    if (host::Transform* knob = joystick.Get()) knob->SetLocalPosition(joystickDefaultLocalPos);
}

// Silent: neither OnTouchUp nor OnTouchMove is called, so subscribers do not hear that a drag was
// cut off.
void Joystick::Reset() {
    steering_ = false;
    isOnArea = false;
    isDragged = false;
    ReplaceImmediate();
}

}  // namespace Gulpan
