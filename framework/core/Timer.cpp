#include "framework/core/Timer.h"

#include <algorithm>
#include <chrono>

namespace NembraEngine {

// --- Timer ---

void Timer::StartInvoke() {
    Component::Invoke("FinishInvoke", Item.DelayTime, [this] { FinishInvoke(); });
}

void Timer::StartInvoke(float delayTime, std::function<void()> finishCallBack) {
    Item.DelayTime = delayTime;
    Item.FinishCallBack = std::move(finishCallBack);
    StartInvoke();
}

void Timer::FinishInvoke() {
    // A failing callback propagates: the timer then stays in its group, as documented.
    if (Item.FinishCallBack) Item.FinishCallBack();
    CancelInvoke("FinishInvoke");
    TimerManager::Remove(this);
}

void Timer::StartInvokeRepeating(float endTime, float jiangeTime, std::function<void()> callBack) {
    CurrentTime = 0;
    _callBack = std::move(callBack);
    _endTime = endTime;
    _jiangeTime = jiangeTime;
    Component::InvokeRepeating("KInvokeRepeating", 0.0f, jiangeTime, [this] { KInvokeRepeating(); });
}

void Timer::KInvokeRepeating() {
    CurrentTime += _jiangeTime;
    if (_callBack) _callBack();
    if (CurrentTime >= _endTime) CancelInvoke("KInvokeRepeating");
}

void Timer::StartTimer(float endTime, std::function<void()> tmpCallBack) {
    if (_isTicking || CurrentTime > 0) return;
    _endTime = CurrentTime = endTime;
    _isTicking = true;
    _callBack = tmpCallBack;
    StartRoutine(CountDownChain(std::move(tmpCallBack)));
}

host::Routine Timer::CountDownChain(std::function<void()> callBack) {
    while (true) {
        co_await host::WaitSeconds{1.0f};
        CurrentTime -= 1;
        if (callBack) callBack();
        if (!(CurrentTime >= 1 && _isTicking)) {
            _isTicking = false;
            co_return;
        }
    }
}

void Timer::StopTimer() {
    _isTicking = false;
}

void Timer::ContinueTimer() {
    _isTicking = true;
    StartRoutine(CountDownChain(_callBack));
}

void Timer::ReStartTimer() {
    _isTicking = true;
    CurrentTime = _endTime;
}

void Timer::OnDisabled() {
    CurrentTime = 0;
    CancelInvoke("FinishInvoke");
    CancelInvoke("KInvokeRepeating");
}

long long Timer::GetElapsedTime(const std::function<void()>& callback) {
    auto start = std::chrono::steady_clock::now();
    if (callback) callback();
    return std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - start)
        .count();
}

// --- TimerManager ---

host::Transform* TimerManager::GroupObject(const std::string& key) {
    TimerManager* manager = Existing();
    if (!manager) return nullptr;
    host::Transform* root = manager->transform();
    for (int i = 0; i < root->childCount(); ++i) {
        host::Transform* child = root->GetChild(i);
        if (child->name() == key && !child->gameObject()->IsDestroying()) return child;
    }
    return nullptr;
}

void TimerManager::Invoke(const std::string& key, float delayTime, std::function<void()> finishCallBack) {
    TimerManager* manager = Instance();
    if (!manager) return;
    host::GameObject* timerObject = host::GameObject::Create("Timer", manager->transform());
    Timer* timer = timerObject->AddComponent<Timer>();
    timer->Item.DelayTime = delayTime;
    timer->Item.FinishCallBack = std::move(finishCallBack);

    auto it = helper.find(key);
    if (it != helper.end()) {
        it->second.emplace_back(timer);
    } else {
        helper[key] = {host::Ref<Timer>(timer)};
        host::GameObject::Create(key, manager->transform());
    }
    if (host::Transform* group = GroupObject(key)) timerObject->transform()->SetParent(group, false);
    timer->StartInvoke();
}

void TimerManager::Remove(Timer* tmpTimer) {
    for (auto it = helper.begin(); it != helper.end(); ++it) {
        auto& list = it->second;
        auto found = std::find_if(list.begin(), list.end(),
                                  [&](const host::Ref<Timer>& r) { return r.Get() == tmpTimer; });
        if (found == list.end()) continue;
        list.erase(found);
        host::Destroy(tmpTimer->gameObject());
        if (list.empty()) {
            std::string key = it->first;
            helper.erase(it);
            if (host::Transform* group = GroupObject(key)) host::Destroy(group->gameObject());
        }
        return;
    }
}

void TimerManager::CancleInvoke(const std::string& keyName) {
    if (helper.empty() || !helper.count(keyName)) return;
    // The group's timers go with its object, so none of their callbacks runs.
    if (host::Transform* group = GroupObject(keyName)) host::Destroy(group->gameObject());
    helper.erase(keyName);
}

void TimerManager::OnDestroy() {
    if (instance.Get() == this) helper.clear();
}

// --- STimer ---

void STimer::StartTimer(float endTime, std::function<void(float)> callback) {
    StartTimer(endTime, 1.0f, std::move(callback));
}

void STimer::StartTimer(float endTime, float jiangeTime, std::function<void(float)> callback) {
    EndTime = CurTime = endTime;
    FinishAction = std::move(callback);
    if (FinishAction) FinishAction(endTime);
    Component::InvokeRepeating("CountDown", 0.0f, jiangeTime, [this] { CountDown(); });
}

void STimer::CountDown() {
    if (StopTimer) return;
    CurTime -= 1;
    if (FinishAction) FinishAction(CurTime);
    if (CurTime <= 0) CancelInvoke("CountDown");
}

void STimer::InvokeRepeating(float delayTime, float jiangeTime, std::function<void()> callBack) {
    CallBackAction = std::move(callBack);
    Component::InvokeRepeating("InvokeRepeatingDown", delayTime, jiangeTime,
                               [this] { InvokeRepeatingDown(); });
}

void STimer::InvokeRepeatingDown() {
    if (CallBackAction) CallBackAction();
}

void STimer::Invoke(float endTime, std::function<void()> callBack) {
    CallBackAction = std::move(callBack);
    Component::Invoke("InvokeDown", endTime, [this] { InvokeDown(); });
}

void STimer::InvokeDown() {
    if (CallBackAction) CallBackAction();
    CancelInvoke("InvokeDown");
    host::Destroy(this);
}

void STimer::Stop() {
    CurTime = 0;
    StopTimer = true;
    CancelInvoke("CountDown");
}

void STimer::ResStart() {
    CurTime = EndTime;
    CancelInvoke("CountDown");
    Component::InvokeRepeating("CountDown", 0.0f, 1.0f, [this] { CountDown(); });
}

void STimer::Clear() {
    host::Destroy(this);
}

}  // namespace NembraEngine
