// Components: what gives a scene object behaviour. Every component gets the lifecycle
// hooks below, called by the engine in the documented frame order (see Engine.h), and keeps
// its own delayed calls (named by the operation they call) and routines.
//
// Lifecycle: Awake when added to an active object (or at the object's first activation),
// OnEnable, Start before its first frame, then per frame Update / FixedUpdate / LateUpdate,
// OnDisable when disabled or deactivated, OnDestroy once when destroyed (only if awoken).
// The engine walks a component only in the frame phases whose hook its class overrides, so
// a component that overrides none of Start, FixedUpdate, Update, LateUpdate costs nothing
// per frame. The overrides are seen when the component is made by AddComponent<T> or
// MakeComponent<T>; a component made otherwise is walked in every phase.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <type_traits>
#include <utility>
#include <vector>

#include "host/core/Object.h"
#include "host/core/Ref.h"
#include "host/core/Routine.h"

namespace host {

class Engine;
class GameObject;
class Transform;
class Collider;
struct Collision;
struct InvokeState;
struct RoutineState;
class Component;

// Frame hooks a component class overrides.
enum ComponentHook : uint8_t {
    kHookStart = 1,
    kHookFixedUpdate = 2,
    kHookUpdate = 4,
    kHookLateUpdate = 8,
    kAllFrameHooks = 15,
};

namespace detail {
template <class T>
constexpr uint8_t FrameHooksOf();
const Component* FirstComponent(const GameObject* object, bool (*test)(const Component*));
template <class T>
bool IsA(const Component* c) {
    return dynamic_cast<const T*>(c) != nullptr;
}
}  // namespace detail

// Makes a component with its frame hooks known; AddComponent<T> and the registry use it.
template <class T, class... Args>
std::unique_ptr<T> MakeComponent(Args&&... args);

class Component : public Object {
  public:
    ~Component() override;

    GameObject* gameObject() const { return gameObject_; }
    Transform* transform() const;
    // The object's name (components share it).
    const std::string& name() const;
    // Plain class name, e.g. "TimerManager".
    const std::string& TypeName() const;

    bool enabled() const { return enabled_; }
    void SetEnabled(bool enabled);
    bool isActiveAndEnabled() const;

    template <class T>
    T* GetComponent() const {
        return dynamic_cast<T*>(const_cast<Component*>(detail::FirstComponent(gameObject_, &detail::IsA<T>)));
    }

    // Delayed calls on game time. A name identifies the operation for CancelInvoke;
    // several calls may fall due in one long frame. They keep running while the object is
    // inactive and end when the component is destroyed. A call scheduled while the frame's
    // delayed calls run waits for the next frame's pass at the earliest.
    void Invoke(const std::string& name, float delay, std::function<void()> call);
    void InvokeRepeating(const std::string& name, float delay, float rate, std::function<void()> call);
    void CancelInvoke(const std::string& name);
    void CancelInvoke();
    bool IsInvoking(const std::string& name) const;
    bool IsInvoking() const;

    RoutineHandle StartRoutine(Routine routine);
    void StopRoutine(const RoutineHandle& handle);
    void StopAllRoutines();

    // Lifecycle hooks.
    virtual void Awake() {}
    virtual void OnEnable() {}
    virtual void Start() {}
    virtual void Update() {}
    virtual void FixedUpdate() {}
    virtual void LateUpdate() {}
    virtual void OnDisable() {}
    virtual void OnDestroy() {}
    virtual void OnTriggerEnter(Collider* other) {}
    virtual void OnTriggerStay(Collider* other) {}
    virtual void OnTriggerExit(Collider* other) {}
    virtual void OnCollisionEnter(const Collision& collision) {}
    virtual void OnCollisionStay(const Collision& collision) {}
    virtual void OnCollisionExit(const Collision& collision) {}
    virtual void OnBecameVisible() {}
    virtual void OnBecameInvisible() {}
    virtual void OnApplicationPause(bool paused) {}

    // The frame hooks this component's class overrides (ComponentHook bits).
    uint8_t frameHooks() const { return hooks_; }
    // Switches the per-physics-step call on or off for a component that needs it only now and
    // then (a body that may fall), so that thousands at rest cost nothing a step. Only a type
    // that overrides FixedUpdate can switch it on.
    void SetFixedUpdateWanted(bool wanted);

  protected:
    Component() = default;
    explicit Component(Kind kind) : Object(kind) {}

  private:
    friend class GameObject;
    friend class Engine;
    friend struct EngineState;
    template <class T, class... Args>
    friend std::unique_ptr<T> MakeComponent(Args&&... args);

    GameObject* gameObject_ = nullptr;
    Engine* engine_ = nullptr;  // set while the engine walks it in some phase
    bool enabled_ = true;
    bool awoken_ = false;
    bool started_ = false;
    bool enableCalled_ = false;    // OnEnable ran and OnDisable has not yet
    bool removalPending_ = false;  // gone through OnDestroy; leaves its object's list after the pass
    uint8_t hooks_ = kAllFrameHooks;
    bool fixedUpdateOverridden_ = true;
    int32_t phaseSlots_[3] = {-1, -1, -1};  // index in the FixedUpdate, Update, LateUpdate lists
    std::vector<std::shared_ptr<InvokeState>> invokes_;
    std::vector<std::shared_ptr<RoutineState>> routines_;
};

namespace detail {
// A hook counts as implemented when the class (or a base below Component) overrides it:
// then &T::Hook names a member of that class rather than Component's own. A hook that
// cannot be named from here (a private override, an overload) counts as implemented.
#define GULPAN_FRAME_HOOK_BIT(hook, bit)                                                        \
    if constexpr (requires { &T::hook; }) {                                                     \
        if constexpr (!std::is_same_v<decltype(&T::hook), void (Component::*)()>) hooks |= bit; \
    } else {                                                                                    \
        hooks |= bit;                                                                           \
    }
template <class T>
constexpr uint8_t FrameHooksOf() {
    uint8_t hooks = 0;
    GULPAN_FRAME_HOOK_BIT(Start, kHookStart)
    GULPAN_FRAME_HOOK_BIT(FixedUpdate, kHookFixedUpdate)
    GULPAN_FRAME_HOOK_BIT(Update, kHookUpdate)
    GULPAN_FRAME_HOOK_BIT(LateUpdate, kHookLateUpdate)
    return hooks;
}
#undef GULPAN_FRAME_HOOK_BIT
}  // namespace detail

template <class T, class... Args>
std::unique_ptr<T> MakeComponent(Args&&... args) {
    static_assert(std::is_base_of_v<Component, T>);
    auto component = std::make_unique<T>(std::forward<Args>(args)...);
    component->hooks_ = detail::FrameHooksOf<T>();
    component->fixedUpdateOverridden_ = (component->hooks_ & kHookFixedUpdate) != 0;
    return component;
}

}  // namespace host
