/*
 * Runs callbacks after a delay, at intervals or once per counted step, on top of the host's named
 * invokes and one coroutine. A managed delay goes from TimerManager::Invoke through StartDelay,
 * which puts a new Timer into a keyed TimerGroup, to FinishInvoke, which runs the callback and
 * hands the timer to Remove. The helper map owns the groups, while the timers are owned by their
 * scene objects and merely linked, so both sides unlink on destruction. STimer stands apart from
 * groups and keeps its own count and callbacks.
 */
#include "framework/core/Timer.h"

#include <algorithm>
#include <chrono>

namespace NembraEngine {

// --- Timer ---

// Callbacks may destroy the timer (or its object, or the manager's object): each one runs
// from a copy, with a Ref taken before and checked after, before any member is touched.

Timer::~Timer() {
    // Leaving the group here keeps its list free of dangling pointers. If the group was destroyed
    // first, UnlinkAll has already cleared _group and nothing happens.
    if (_group) _group->Unlink(this);
}

void Timer::StartInvoke() {
    Component::Invoke("FinishInvoke", Item.DelayTime, [this] { FinishInvoke(); });
}

void Timer::StartInvoke(float delayTime, std::function<void()> finishCallBack) {
    Item.DelayTime = delayTime;
    Item.FinishCallBack = std::move(finishCallBack);
    Item.Target = nullptr;
    Item.HasTarget = false;
    StartInvoke();
}

void Timer::FinishInvoke() {
    // HasTarget tells a delay that never had a target from one whose target has gone; both leave
    // Target unusable, but just the second skips the callback.
    const bool targetGone = Item.HasTarget && !Item.Target.IsUsable();
    if (Item.FinishCallBack && !targetGone) {
        host::Ref<Timer> self(this);
        // A manager delay fires once, so its callback can be handed over; a hand-driven
        // timer keeps its own for a later StartInvoke().
        std::function<void()> callback = _group ? std::move(Item.FinishCallBack) : Item.FinishCallBack;
        // A failing callback propagates: the timer then stays in its group, as documented.
        callback();
        if (!self) return;
    }
    CancelInvoke("FinishInvoke");
    // Does nothing for a hand-driven timer, which has no group, so that timer survives and can be
    // started again.
    TimerManager::Remove(this);
}

void Timer::StartInvokeRepeating(float endTime, float jiangeTime, std::function<void()> callBack) {
    CurrentTime = 0;
    _callBack = std::move(callBack);
    _endTime = endTime;
    _jiangeTime = jiangeTime;
    // The first tick has no delay and already counts one interval. With endTime 3 and jiangeTime
    // 1, CurrentTime goes 1, 2, 3; the callback runs three times, and the third tick cancels the
    // repetition.
    Component::InvokeRepeating("KInvokeRepeating", 0.0f, jiangeTime, [this] { KInvokeRepeating(); });
}

void Timer::KInvokeRepeating() {
    CurrentTime += _jiangeTime;
    if (_callBack) {
        host::Ref<Timer> self(this);
        std::function<void()> callback = _callBack;
        callback();
        if (!self) return;
    }
    if (CurrentTime >= _endTime) CancelInvoke("KInvokeRepeating");
}

void Timer::StartTimer(float endTime, std::function<void()> tmpCallBack) {
    // A count-down that was stopped partway keeps its remaining value above 0, so a new start is
    // ignored and ContinueTimer is the way to resume it.
    if (_isTicking || CurrentTime > 0) return;
    _endTime = CurrentTime = endTime;
    _isTicking = true;
    // A copy stays in the member because ContinueTimer passes it to a new chain.
    _callBack = tmpCallBack;
    StartRoutine(CountDownChain(std::move(tmpCallBack)));
}

host::Routine Timer::CountDownChain(std::function<void()> callBack) {
    host::Ref<Timer> self(this);
    while (true) {
        // The wait comes before the count, so with endTime 3 the callback runs after one, two and
        // three seconds and sees CurrentTime at 2, 1 and 0; the last one ends the chain.
        co_await host::WaitSeconds{1.0f};
        CurrentTime -= 1;
        if (callBack) {
            callBack();
            if (!self) co_return;
        }
        // Checked after the callback, so a StopTimer made inside the callback ends the chain on
        // this same tick.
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
    // Refills the count of a chain that is still running; no routine is started here.
    CurrentTime = _endTime;
}

void Timer::OnDisabled() {
    CurrentTime = 0;
    // The names must match the ones the start methods gave to Invoke and InvokeRepeating, or the
    // pending calls stay scheduled.
    CancelInvoke("FinishInvoke");
    CancelInvoke("KInvokeRepeating");
}

long long Timer::GetElapsedTime(const std::function<void()>& callback) {
    auto start = std::chrono::steady_clock::now();
    if (callback) callback();
    // The cast truncates, so 1.9 ms is reported as 1. The steady clock keeps system time changes
    // out of the result.
    return std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - start)
        .count();
}

// --- TimerGroup ---

TimerGroup::TimerGroup(std::string key, host::GameObject* object, uint64_t managerId)
    : _key(std::move(key)), _object(object), _managerId(managerId) {}

TimerGroup::~TimerGroup() {
    // Timers can outlive their group; clearing their _group keeps their destructors and Remove
    // from reaching a destroyed group.
    UnlinkAll();
}

std::vector<Timer*> TimerGroup::Timers() const {
    // A snapshot, so the caller can loop over it while timers leave the group. The pointers are
    // not owned and last no longer than the timers do.
    std::vector<Timer*> timers;
    timers.reserve(_count);
    for (Timer* t = _first; t; t = t->_next) timers.push_back(t);
    return timers;
}

void TimerGroup::Append(Timer* timer) {
    // A timer is in one list at a time. Appending it again to the same group moves it to the end.
    if (timer->_group) timer->_group->Unlink(timer);
    timer->_group = this;
    timer->_prev = _last;
    timer->_next = nullptr;
    if (_last) {
        _last->_next = timer;
    } else {
        _first = timer;
    }
    _last = timer;
    ++_count;
}

void TimerGroup::Unlink(Timer* timer) {
    if (timer->_group != this) return;
    // A missing neighbour means the timer was at that end, so the group's own pointer moves
    // instead. In A, B, C, removing B joins A and C, while removing A makes B the first.
    if (timer->_prev) {
        timer->_prev->_next = timer->_next;
    } else {
        _first = timer->_next;
    }
    if (timer->_next) {
        timer->_next->_prev = timer->_prev;
    } else {
        _last = timer->_prev;
    }
    timer->_group = nullptr;
    timer->_prev = timer->_next = nullptr;
    --_count;
}

void TimerGroup::UnlinkAll() {
    for (Timer* t = _first; t;) {
        // Read before the links are cleared, or the walk would stop after the first timer.
        Timer* next = t->_next;
        t->_group = nullptr;
        t->_prev = t->_next = nullptr;
        t = next;
    }
    _first = _last = nullptr;
    _count = 0;
}

// --- TimerManager ---

Timer* TimerManager::StartDelay(const std::string& key, float delayTime,
                                std::function<void()> finishCallBack) {
    // Finds or makes the group for key and adds a timer that is not yet started. The callers set a
    // target if there is one and then start it; null means nothing was scheduled.
    TimerManager* manager = Instance();
    if (!manager) return nullptr;
    const uint64_t managerId = manager->GetInstanceID();

    auto it = helper.find(key);
    // A group left by a manager that is on its way out (or whose object went some other
    // way) goes with that object; this delay starts a new group under this manager.
    if (it != helper.end() && (it->second.ManagerId() != managerId || !it->second.IsUsable())) {
        if (it->second.IsUsable()) host::Destroy(it->second.Object());
        // Erasing runs the group's destructor, which unlinks its remaining timers.
        helper.erase(it);
        it = helper.end();
    }
    if (it == helper.end()) {
        host::GameObject* groupObject = host::GameObject::Create(key, manager->transform());
        if (!groupObject) return nullptr;
        // Built in place because a TimerGroup cannot be copied or moved. The map keeps its
        // elements at fixed addresses even when it rehashes, which the _group pointers in the
        // timers depend on.
        it = helper.try_emplace(key, key, groupObject, managerId).first;
    }
    TimerGroup& group = it->second;
    // Made under its group at once: the same layout, without a second move.
    host::GameObject* timerObject = host::GameObject::Create("Timer", group.Object()->transform());
    if (!timerObject) return nullptr;
    Timer* timer = timerObject->AddComponent<Timer>();
    if (!timer) return nullptr;
    timer->Item.DelayTime = delayTime;
    timer->Item.FinishCallBack = std::move(finishCallBack);
    group.Append(timer);
    return timer;
}

void TimerManager::Invoke(const std::string& key, float delayTime, std::function<void()> finishCallBack) {
    if (Timer* timer = StartDelay(key, delayTime, std::move(finishCallBack))) timer->StartInvoke();
}

void TimerManager::Invoke(const std::string& key, float delayTime, const host::Object* target,
                          std::function<void()> finishCallBack) {
    if (!target) {
        Log::Error("TimerManager Invoke: no target for the delay of group ", key,
                   "; use the form without a target for callbacks that touch no object");
        return;
    }
    if (Timer* timer = StartDelay(key, delayTime, std::move(finishCallBack))) {
        // Set before the delay starts, so FinishInvoke finds the target whenever it runs.
        timer->Item.Target = target;
        timer->Item.HasTarget = true;
        timer->StartInvoke();
    }
}

void TimerManager::Remove(Timer* tmpTimer) {
    if (!tmpTimer) return;
    TimerGroup* group = tmpTimer->Group();
    if (!group) return;
    // Unlinked now rather than left to the timer's destructor, because the empty() test below must
    // no longer count this timer.
    group->Unlink(tmpTimer);
    host::Destroy(tmpTimer->gameObject());
    if (!group->empty()) return;
    if (host::GameObject* object = group->Object()) host::Destroy(object);
    auto it = helper.find(group->Key());
    // The key may by now belong to another group, so the address is compared as well. Erasing
    // destroys the group, so it must not be touched afterwards.
    if (it != helper.end() && &it->second == group) helper.erase(it);
}

void TimerManager::CancleInvoke(const std::string& keyName) {
    if (helper.empty()) return;
    auto it = helper.find(keyName);
    if (it == helper.end()) return;
    // The group's timers go with its object, so none of their callbacks runs.
    if (host::GameObject* object = it->second.Object()) host::Destroy(object);
    // With the entry gone at once, a new delay under the same name starts a fresh group.
    helper.erase(it);
}

void TimerManager::OnDestroy() {
    // Only this manager's groups: a replacement made in the same frame keeps its own.
    const uint64_t id = GetInstanceID();
    std::erase_if(helper, [id](const auto& entry) { return entry.second.ManagerId() == id; });
}

// --- STimer ---

void STimer::StartTimer(float endTime, std::function<void(float)> callback) {
    StartTimer(endTime, 1.0f, std::move(callback));
}

void STimer::StartTimer(float endTime, float jiangeTime, std::function<void(float)> callback) {
    EndTime = CurTime = endTime;
    FinishAction = std::move(callback);
    if (FinishAction) {
        host::Ref<STimer> self(this);
        std::function<void(float)> action = FinishAction;
        // The callback gets the full value immediately, before any tick. With endTime 3 it
        // receives 3 here, then 2, 1 and 0 from CountDown; jiangeTime sets just the spacing of the
        // ticks, not the step.
        action(endTime);
        if (!self) return;
    }
    Component::InvokeRepeating("CountDown", 0.0f, jiangeTime, [this] { CountDown(); });
}

void STimer::CountDown() {
    // While paused the ticks go on but change nothing, so Continue resumes from the same CurTime
    // at the next one.
    if (StopTimer) return;
    CurTime -= 1;
    if (FinishAction) {
        host::Ref<STimer> self(this);
        std::function<void(float)> action = FinishAction;
        action(CurTime);
        if (!self) return;
    }
    if (CurTime <= 0) CancelInvoke("CountDown");
}

void STimer::InvokeRepeating(float delayTime, float jiangeTime, std::function<void()> callBack) {
    // Invoke stores its callback in the same member, so a later call to either method replaces the
    // callback for both.
    CallBackAction = std::move(callBack);
    Component::InvokeRepeating("InvokeRepeatingDown", delayTime, jiangeTime,
                               [this] { InvokeRepeatingDown(); });
}

void STimer::InvokeRepeatingDown() {
    // From a copy: the callback may destroy this timer while it runs.
    if (!CallBackAction) return;
    std::function<void()> callback = CallBackAction;
    callback();
}

void STimer::Invoke(float endTime, std::function<void()> callBack) {
    CallBackAction = std::move(callBack);
    Component::Invoke("InvokeDown", endTime, [this] { InvokeDown(); });
}

void STimer::InvokeDown() {
    if (CallBackAction) {
        host::Ref<STimer> self(this);
        // Fires once and the timer goes, so the callback can be handed over.
        std::function<void()> callback = std::move(CallBackAction);
        callback();
        if (!self) return;
    }
    CancelInvoke("InvokeDown");
    // Passes the component and not its gameObject(), as an STimer may sit on an object that serves
    // other purposes.
    host::Destroy(this);
}

void STimer::Stop() {
    CurTime = 0;
    StopTimer = true;
    CancelInvoke("CountDown");
}

void STimer::ResStart() {
    CurTime = EndTime;
    // Cancelled first, so an earlier repetition does not count down alongside the new one.
    CancelInvoke("CountDown");
    Component::InvokeRepeating("CountDown", 0.0f, 1.0f, [this] { CountDown(); });
}

void STimer::Clear() {
    host::Destroy(this);
}

}  // namespace NembraEngine
