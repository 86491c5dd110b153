// The floating on-screen joystick of the match: a finger put down in the touch area becomes
// the centre (the base jumps there unless locked), and while it is held away from the centre
// every frame reports the direction to the subscribers of OnTouchMove. While no finger is down
// the desktop's steer axis (arrow or WASD keys, a gamepad stick) reports the same way. Reads the
// primary pointer and the steer axis of the engine's InputSystem, the screen size and the scale
// of the canvas above the knob.
#pragma once

#include <cstddef>
#include <functional>
#include <memory>
#include <utility>
#include <vector>

#include "framework/core/BaseBehaviour.h"
#include "game/match/JoystickData.h"
#include "host/core/Math.h"
#include "host/core/Rect.h"
#include "host/core/Ref.h"
#include "host/core/Transform.h"

namespace Gulpan {

// A small multicast notification. Subscribers run in the order they were added; one added
// during a call waits for the next call, and one cleared during a call is not called any more.
template <class... Args>
class JoystickEvent {
  public:
    void Add(std::function<void(Args...)> subscriber) {
        if (subscriber) subscribers_.push_back(std::make_shared<Entry>(Entry{std::move(subscriber), false}));
    }
    void Clear() {
        for (auto& e : subscribers_) e->removed = true;
        subscribers_.clear();
    }
    bool empty() const { return subscribers_.empty(); }
    size_t size() const { return subscribers_.size(); }

    void Invoke(Args... args) {
        // A copy of the list: subscribers may add or clear while they are called.
        const auto snapshot = subscribers_;
        for (const auto& e : snapshot) {
            if (!e->removed) e->call(args...);
        }
    }
    void operator()(Args... args) { Invoke(args...); }

  private:
    struct Entry {
        std::function<void(Args...)> call;
        bool removed;
    };
    std::vector<std::shared_ptr<Entry>> subscribers_;
};

class Joystick : public NembraEngine::BaseBehaviour {
  public:
    static constexpr float kDefaultRadius = 200;
    static constexpr float kDeadZone = 0.01f;  // canvas units: a resting finger moves nothing

    static inline JoystickEvent<JoystickData&> OnTouchMove;
    JoystickEvent<> OnTouchDown;
    JoystickEvent<> OnTouchUp;

    host::Ref<host::Transform> joystick;  // the knob
    float joystickRadius = kDefaultRadius;
    host::Rect touchArea{0, 0, 1, 1};  // fractions of the screen; larger than 1: canvas units
    bool locked = false;               // the base stays put and the drag counts from the knob's rest

    JoystickData data;
    host::Vector3 touchOrigin{0, 0, 0};
    float scaleFactor = 1;
    host::Ref<host::Transform> self;
    host::Vector3 selfDefaultPosition{0, 0, 0};
    host::Vector3 joystickDefaultLocalPos{0, 0, 0};
    bool isStarted = false;
    bool isOnArea = false;
    bool isDragged = false;

    // The joystick's own on/off switch (the component's stays as it is): switching it while
    // started puts the joystick back at rest.
    bool joystickEnabled() const { return m_enabled; }
    void SetJoystickEnabled(bool value);
    bool visible() const { return m_visible; }
    // Shows or hides the images of the base and the knob once started.
    void SetVisible(bool value);

    // Content's way in: a radius that is not a positive number is refused with one line.
    float JoystickRadius() const { return joystickRadius; }
    void SetJoystickRadius(float radius);

    void Reset();
    void ReplaceImmediate();
    void TouchDown();
    void TouchMove();
    void TouchUp();

    void Start() override;
    void Update() override;
    void OnDisable() override;

  private:
    void ApplyVisible();
    host::Vector2 PointerPosition() const;
    // Keys or a stick steering: the knob leans that way and the subscribers hear of it.
    void Steer(host::Vector2 axis);
    void Report(float radians, float power);

    bool steering_ = false;
    bool m_enabled = true;
    bool m_visible = true;
};

}  // namespace Gulpan
