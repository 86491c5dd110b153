// Timers on the frame clock (game time). Timer: a component its owner drives by hand
// (one-shot delay, counting-up repetition, whole-second count-down sharing CurrentTime).
// TimerManager: fire-and-forget delays in named groups, cancellable by group.
// STimer: count-down, endless repetition or one-shot delay attached to any object.
#pragma once

#include <functional>
#include <map>
#include <string>
#include <vector>

#include "framework/core/BaseBehaviour.h"
#include "framework/core/SceneSingleton.h"

namespace NembraEngine {

struct TimerItem {
    float DelayTime = 0;
    std::function<void()> FinishCallBack;
};

class Timer : public BaseBehaviour {
  public:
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

    // Runs the callback and returns its running time in whole milliseconds.
    static long long GetElapsedTime(const std::function<void()>& callback);

  private:
    host::Routine CountDownChain(std::function<void()> callBack);

    bool _isTicking = false;
    float _endTime = 0;
    float _jiangeTime = 0;
    std::function<void()> _callBack;
};

class TimerManager : public SceneSingleton<TimerManager> {
  public:
    static inline std::map<std::string, std::vector<host::Ref<Timer>>> helper;

    static void Invoke(const std::string& key, float delayTime, std::function<void()> finishCallBack);
    static void Remove(Timer* tmpTimer);
    static void CancleInvoke(const std::string& keyName);

    void OnDestroy() override;

  private:
    // The group object of that name that is not already on its way out.
    static host::Transform* GroupObject(const std::string& key);
};

class STimer : public BaseBehaviour {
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
