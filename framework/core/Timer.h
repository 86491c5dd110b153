// Timers on the frame clock (game time). Timer: a component its owner drives by hand
// (one-shot delay, counting-up repetition, whole-second count-down sharing CurrentTime).
// TimerManager: fire-and-forget delays in named groups, cancellable by group, optionally
// bound to an object whose destruction skips them.
// STimer: count-down, endless repetition or one-shot delay attached to any object.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>
#include <type_traits>
#include <unordered_map>
#include <vector>

#include "framework/core/BaseBehaviour.h"
#include "framework/core/SceneSingleton.h"

namespace NembraEngine {

struct TimerItem {
    float DelayTime = 0;
    std::function<void()> FinishCallBack;
    // Set for a delay bound to an object: the callback is skipped once that object is gone
    // or on its way out.
    host::Ref<const host::Object> Target;
    bool HasTarget = false;
};

class TimerGroup;

// Timers have no per-frame hooks, so the engine does not walk them every frame.
class Timer final : public BaseBehaviour {
  public:
    ~Timer() override;

    // Elapsed value when counting up, remaining value when counting down.
    float CurrentTime = 0;
    TimerItem Item;

    void StartInvoke();
    void StartInvoke(float delayTime, std::function<void()> finishCallBack);
    void FinishInvoke();

    void StartInvokeRepeating(float endTime, float jiangeTime, std::function<void()> callBack);
    void KInvokeRepeating();

    void StartTimer(float endTime, std::function<void()> tmpCallBack);
    void StopTimer();
    void ContinueTimer();
    void ReStartTimer();
    void OnDisabled();

    bool IsTicking() const { return _isTicking; }
    // The manager group holding this timer; none for a hand-driven timer.
    TimerGroup* Group() const { return _group; }

    // Runs the callback and returns its running time in whole milliseconds.
    static long long GetElapsedTime(const std::function<void()>& callback);

  private:
    host::Routine CountDownChain(std::function<void()> callBack);

    bool _isTicking = false;
    float _endTime = 0;
    float _jiangeTime = 0;
    std::function<void()> _callBack;

    // Membership of a manager group: an intrusive list, so that leaving it costs O(1).
    friend class TimerGroup;
    TimerGroup* _group = nullptr;
    Timer* _prev = nullptr;
    Timer* _next = nullptr;
};

// One group of manager delays: its object under the manager's object and its timers in
// start order. Every listed timer is alive: a timer leaves its group when it is destroyed.
class TimerGroup {
  public:
    TimerGroup(std::string key, host::GameObject* object, uint64_t managerId);
    ~TimerGroup();
    TimerGroup(const TimerGroup&) = delete;
    TimerGroup& operator=(const TimerGroup&) = delete;

    const std::string& Key() const { return _key; }
    size_t size() const { return _count; }
    bool empty() const { return _count == 0; }
    // The timers in start order.
    std::vector<Timer*> Timers() const;
    host::GameObject* Object() const { return _object.Get(); }
    // The group object is alive and not on its way out.
    bool IsUsable() const { return _object.IsUsable(); }
    uint64_t ManagerId() const { return _managerId; }

    void Append(Timer* timer);
    void Unlink(Timer* timer);
    // Lets go of every timer without touching their objects.
    void UnlinkAll();

  private:
    std::string _key;
    host::Ref<host::GameObject> _object;
    uint64_t _managerId = 0;
    Timer* _first = nullptr;
    Timer* _last = nullptr;
    size_t _count = 0;
};

class TimerManager : public SceneSingleton<TimerManager> {
  public:
    // Group name -> its timers. Groups belong to the manager object that made them.
    static inline std::unordered_map<std::string, TimerGroup> helper;

    // Fire and forget: the callback runs after delayTime unless the group is cancelled.
    static void Invoke(const std::string& key, float delayTime, std::function<void()> finishCallBack);
    // The same, bound to an object: the callback is skipped once target is destroyed (or
    // being destroyed), as the event bus skips handlers of destroyed targets. Use it for
    // every callback that touches an object, e.g. Invoke("close", 0.3f, this, [this] { ... }).
    static void Invoke(const std::string& key, float delayTime, const host::Object* target,
                       std::function<void()> finishCallBack);
    // An operation of target, e.g. Invoke("close", 0.3f, this, &UiPanel::Close).
    template <class Obj, class C, class R>
    requires std::is_base_of_v<C, Obj> && std::is_base_of_v<host::Object, Obj>
    static void Invoke(const std::string& key, float delayTime, Obj* target, R (C::*fn)()) {
        C* object = target;
        Invoke(key, delayTime, target,
               fn ? std::function<void()>([object, fn] { (object->*fn)(); }) : nullptr);
    }

    static void Remove(Timer* tmpTimer);
    static void CancleInvoke(const std::string& keyName);

    void OnDestroy() override;

  private:
    static Timer* StartDelay(const std::string& key, float delayTime, std::function<void()> finishCallBack);
};

class STimer final : public BaseBehaviour {
  public:
    float EndTime = 0;
    float CurTime = 0;
    std::function<void(float)> FinishAction;
    bool StopTimer = false;
    std::function<void()> CallBackAction;

    void StartTimer(float endTime, std::function<void(float)> callback);
    void StartTimer(float endTime, float jiangeTime, std::function<void(float)> callback);
    void CountDown();
    void InvokeRepeating(float delayTime, float jiangeTime, std::function<void()> callBack);
    void InvokeRepeatingDown();
    void Invoke(float endTime, std::function<void()> callBack);
    void InvokeDown();
    void Pause() { StopTimer = true; }
    void Continue() { StopTimer = false; }
    void Stop();
    void ResStart();
    void Clear();
};

}  // namespace NembraEngine
