// Components: what gives a scene object behaviour. Every component gets the lifecycle
// hooks below, called by the engine in the documented frame order, and keeps its own
// delayed calls (named by the operation they call) and routines.
//
// Lifecycle: Awake when added to an active object (or at the object's first activation),
// OnEnable, Start before its first frame, then per frame Update / FixedUpdate / LateUpdate,
// OnDisable when disabled or deactivated, OnDestroy once when destroyed (only if awoken).
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "host/core/Object.h"
#include "host/core/Ref.h"
#include "host/core/Routine.h"

namespace host {

class GameObject;
class Transform;
class Collider;
struct Collision;
struct InvokeState;
struct RoutineState;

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
    T* GetComponent() const;

    // Delayed calls on game time. A name identifies the operation for CancelInvoke;
    // several calls may fall due in one long frame. They keep running while the object is
    // inactive and end when the component is destroyed.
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

    // Transforms and other engine-side components are never updated per frame.
    virtual bool WantsFrameCalls() const { return true; }

  protected:
    Component() = default;

  private:
    friend class GameObject;
    friend class Engine;

    GameObject* gameObject_ = nullptr;
    bool enabled_ = true;
    bool awoken_ = false;
    bool started_ = false;
    bool enableCalled_ = false;  // OnEnable ran and OnDisable has not yet
    std::vector<std::shared_ptr<InvokeState>> invokes_;
    std::vector<std::shared_ptr<RoutineState>> routines_;
};

// Marker base for script behaviours (the framework's and the game's).
class Behaviour : public Component {};

}  // namespace host

// GameObject completes the templates above.
#include "host/core/GameObject.h"
