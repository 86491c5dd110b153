/*
 * Drives the timer components and their manager through simulated time and checks what fired, in
 * which order and what is left behind. A managed delay gets a timer object under a group object
 * named by its key, and the group is tracked in the manager's helper table until its last timer
 * leaves. Timers added by hand stay outside that table and are followed through their own value.
 * Run lengths mostly stop slightly before or after a due time, so frame rounding cannot change a
 * result. Later tests destroy timers, targets or the manager while delays are pending or a
 * callback is still running.
 */
#include <gtest/gtest.h>

#include <vector>

#include "framework/core/Timer.h"
#include "host/core/Engine.h"
#include "support/LogCapture.h"

using namespace NembraEngine;

namespace {

// Length of one frame, for tests that want only what happens in the very first step.
constexpr float kFrame = 1.0f / 60.0f;

class TimerTest : public ::testing::Test {
  protected:
    // Goes through Instance(), so merely asking for a group builds a manager if there is none.
    host::Transform* Manager() { return TimerManager::Instance()->transform(); }
    // Gives null once the group's object is gone, which the tests take as proof that the group
    // ended.
    host::Transform* Group(const std::string& key) { return Manager()->Find(key); }

    testsupport::LogCapture log;
    host::Engine engine;
    // Members are initialised in declaration order, so the engine already exists when this object
    // is created.
    host::GameObject* owner = host::GameObject::Create("Owner");
};

}  // namespace

TEST_F(TimerTest, TwoDelaysInOneGroupShareItsObjectUntilTheLastOneFires) {
    std::vector<int> fired;
    TimerManager::Invoke("g", 1.0f, [&] { fired.push_back(1); });
    TimerManager::Invoke("g", 2.0f, [&] { fired.push_back(2); });
    ASSERT_NE(Group("g"), nullptr);
    EXPECT_EQ(Group("g")->childCount(), 2);
    EXPECT_EQ(Group("g")->GetChild(0)->name(), "Timer");

    // Stops just past the first due time at 1 s; the second run ends at 2.05 s, just past the
    // other.
    engine.RunFor(1.05f);
    EXPECT_EQ(fired, std::vector<int>{1});
    EXPECT_EQ(Group("g")->childCount(), 1);
    engine.RunFor(1.0f);
    EXPECT_EQ(fired, (std::vector<int>{1, 2}));
    EXPECT_EQ(Group("g"), nullptr);
    EXPECT_TRUE(TimerManager::helper.empty());
}

TEST_F(TimerTest, CancellingAGroupDropsItsCallbacksAndALaterInvokeBuildsANewGroup) {
    int fired = 0;
    TimerManager::Invoke("close", 1.0f, [&] { ++fired; });
    engine.RunFor(0.5f);
    TimerManager::CancleInvoke("close");
    // Same frame: the new group must not land under the one on its way out.
    TimerManager::Invoke("close", 1.0f, [&] { fired += 10; });
    // Now at 1.1 s: the cancelled delay would have fired at 1.0 s, while its replacement is not
    // due until 1.5 s.
    engine.RunFor(0.6f);
    EXPECT_EQ(fired, 0);
    ASSERT_NE(Group("close"), nullptr);
    engine.RunFor(0.5f);
    EXPECT_EQ(fired, 10);
    TimerManager::CancleInvoke("never-made");  // nothing happens
}

TEST_F(TimerTest, AFailingCallbackLeavesItsTimerInTheGroup) {
    TimerManager::Invoke("bad", 0.1f, [] { throw std::runtime_error("callback failed"); });
    // The exception does not stop the run: its text reaches the log, while the timer, its group
    // and the helper entry all remain.
    engine.RunFor(0.3f);
    EXPECT_TRUE(log.Contains("callback failed"));
    ASSERT_NE(Group("bad"), nullptr);
    EXPECT_EQ(Group("bad")->childCount(), 1);
    EXPECT_EQ(TimerManager::helper.count("bad"), 1u);
}

TEST_F(TimerTest, ACallbackThatDestroysAnObjectWhoseDestructionCancelsItsOwnGroupIsSafe) {
    // A panel closed by a timer cancels that same timer group while going.
    struct Panel : BaseBehaviour {
        // Runs while the panel is being destroyed, possibly from inside a callback of the very
        // group it cancels.
        void OnDestroy() override { TimerManager::CancleInvoke("panel"); }
    };
    host::GameObject* panel = host::GameObject::Create("Panel");
    panel->AddComponent<Panel>();
    host::Ref<host::GameObject> panelRef(panel);
    int later = 0;
    // Destroying at once runs OnDestroy, and with it the cancel, before this callback has
    // returned.
    TimerManager::Invoke("panel", 0.5f, [&] { host::DestroyImmediate(panelRef.Get()); });
    // Due at the same moment but queued second, so the cancel has to reach it before its turn
    // comes.
    TimerManager::Invoke("panel", 0.5f, [&] { ++later; });
    engine.RunFor(1.0f);
    EXPECT_FALSE(panelRef);
    EXPECT_EQ(later, 0) << "the cancelled group's other timer never fires";
    EXPECT_EQ(Group("panel"), nullptr);

    // The same chain with a deferred destroy.
    host::GameObject* panel2 = host::GameObject::Create("Panel2");
    panel2->AddComponent<Panel>();
    host::Ref<host::GameObject> panel2Ref(panel2);
    // With the deferred form the panel goes only after the callback has returned, so the cancel
    // arrives later than in the first half.
    TimerManager::Invoke("panel", 0.2f, [&] { host::Destroy(panel2Ref.Get()); });
    engine.RunFor(0.5f);
    EXPECT_FALSE(panel2Ref);
    EXPECT_TRUE(TimerManager::helper.empty());
}

TEST_F(TimerTest, DestroyingTheManagerTakesEveryGroupAlong) {
    int fired = 0;
    TimerManager::Invoke("a", 0.5f, [&] { ++fired; });
    // The handle is taken before the manager goes, because looking the group up afterwards would
    // build a new manager.
    host::Ref<host::GameObject> group(Group("a")->gameObject());
    host::Destroy(TimerManager::Instance()->gameObject());
    engine.RunFor(1.0f);
    EXPECT_FALSE(group);
    EXPECT_EQ(fired, 0);
    EXPECT_TRUE(TimerManager::helper.empty());
}

TEST_F(TimerTest, AHandDrivenTimerFiresOnceAndStaysOutsideAnyGroup) {
    auto* t = owner->AddComponent<Timer>();
    int fired = 0;
    t->StartInvoke(0.5f, [&] { ++fired; });
    engine.RunFor(1.0f);
    EXPECT_EQ(fired, 1);
    // Unlike a managed delay, the component stays on its owner after firing.
    EXPECT_NE(owner->GetComponent<Timer>(), nullptr);
}

TEST_F(TimerTest, CountingUpRunsOneStepAheadAndEndsAfterTheEndValue) {
    auto* t = owner->AddComponent<Timer>();
    std::vector<float> seen;
    // The step is added before the callback runs, so the first frame already reports 1. Values 1
    // to 15 make 15 calls, and the value 0 is never reported.
    t->StartInvokeRepeating(15, 1, [&] { seen.push_back(t->CurrentTime); });
    engine.Step(kFrame);
    EXPECT_EQ(seen, std::vector<float>{1});
    engine.RunFor(20.0f);
    ASSERT_EQ(seen.size(), 15u);
    EXPECT_FLOAT_EQ(seen.back(), 15);
}

TEST_F(TimerTest, CountingUpInTenthsCallsAboutFiftyTimesInFiveSeconds) {
    auto* t = owner->AddComponent<Timer>();
    int calls = 0;
    t->StartInvokeRepeating(5, 0.1f, [&] { ++calls; });
    engine.RunFor(6.0f);
    // Here 0.1 is both the step and the wait. Repeatedly adding a float tenth gathers rounding
    // error, so the comparison with 5 may allow one call more than 50.
    EXPECT_GE(calls, 50);
    EXPECT_LE(calls, 51);
}

TEST_F(TimerTest, TwoStartsMakeTwoRepetitions) {
    auto* t = owner->AddComponent<Timer>();
    int calls = 0;
    t->StartInvokeRepeating(15, 1, [&] { ++calls; });
    t->StartInvokeRepeating(15, 1, [&] { ++calls; });
    // Both repetitions add to the same CurrentTime. Rounds at 0, 1 and 2 s with two calls each
    // give 6 calls and a value of 6; the run ends before the round at 3 s.
    engine.RunFor(2.95f);
    EXPECT_EQ(calls, 6);
    EXPECT_FLOAT_EQ(t->CurrentTime, 6);
}

TEST_F(TimerTest, TheCountDownTicksWholeSecondsAndEnds) {
    auto* t = owner->AddComponent<Timer>();
    std::vector<float> seen;
    t->StartTimer(3, [&] { seen.push_back(t->CurrentTime); });
    EXPECT_TRUE(t->IsTicking());
    // The count-down waits a whole second before its first step, so nothing is reported yet, and
    // the first value seen is 2 rather than 3.
    engine.RunFor(0.95f);
    EXPECT_TRUE(seen.empty());
    engine.RunFor(3.0f);
    EXPECT_EQ(seen, (std::vector<float>{2, 1, 0}));
    EXPECT_FALSE(t->IsTicking());
}

TEST_F(TimerTest, ACountDownDoesNotStartOverARemainder) {
    auto* t = owner->AddComponent<Timer>();
    // Any leftover value blocks the start: the 5 is not taken over, no call is made and the 2
    // stays.
    t->CurrentTime = 2;
    int calls = 0;
    t->StartTimer(5, [&] { ++calls; });
    engine.RunFor(3.0f);
    EXPECT_EQ(calls, 0);
    EXPECT_FLOAT_EQ(t->CurrentTime, 2);
}

TEST_F(TimerTest, StoppingHalfWayThroughAStepStillLetsThatStepFinish) {
    auto* t = owner->AddComponent<Timer>();
    int calls = 0;
    t->StartTimer(10, [&] { ++calls; });
    // One step is done (10 to 9) and the second is half waited out. Stopping does not cut that
    // wait short, so the value still drops to 8 before the chain ends.
    engine.RunFor(1.5f);
    EXPECT_EQ(calls, 1);
    t->StopTimer();
    engine.RunFor(3.0f);
    EXPECT_EQ(calls, 2);
    EXPECT_FLOAT_EQ(t->CurrentTime, 8);
}

TEST_F(TimerTest, ContinuingACountDownOverACountUpHoldsTheClockStill) {
    auto* t = owner->AddComponent<Timer>();
    int calls = 0;
    t->StartInvokeRepeating(100, 1, [&] { ++calls; });
    engine.RunFor(2.5f);  // 1, 2, 3
    EXPECT_FLOAT_EQ(t->CurrentTime, 3);
    // Starts a count-down on the same CurrentTime while the count-up goes on. Three seconds bring
    // three calls from each, hence the 6 extra.
    t->ContinueTimer();
    engine.RunFor(3.0f);
    EXPECT_FLOAT_EQ(t->CurrentTime, 3) << "each second one adds and one subtracts";
    EXPECT_EQ(calls, 3 + 6);
    // Ends only the count-down; the count-up is untouched, so the value climbs again.
    t->StopTimer();
    engine.RunFor(3.0f);
    EXPECT_GT(t->CurrentTime, 3);
}

TEST_F(TimerTest, OnDisabledClearsTheValueAndCancelsScheduledCalls) {
    auto* t = owner->AddComponent<Timer>();
    int calls = 0;
    t->StartInvokeRepeating(100, 1, [&] { ++calls; });
    engine.Step(kFrame);
    // The one call came in the first frame. The next, due after a second, is dropped and the value
    // goes back to 0.
    t->OnDisabled();
    engine.RunFor(2.0f);
    EXPECT_EQ(calls, 1);
    EXPECT_FLOAT_EQ(t->CurrentTime, 0);
}

TEST_F(TimerTest, ElapsedTimeRunsTheCallback) {
    bool ran = false;
    long long ms = Timer::GetElapsedTime([&] { ran = true; });
    EXPECT_TRUE(ran);
    // A callback this short may well measure as 0, so only a negative result is ruled out.
    EXPECT_GE(ms, 0);
}

TEST_F(TimerTest, ASTimerCountDownReportsEveryValueDownToZero) {
    auto* s = owner->AddComponent<STimer>();
    std::vector<float> seen;
    // The value comes as an argument here. The starting value is reported too, and the first step
    // follows within the same frame, so 3 and 2 arrive together and the rest a second apart.
    s->StartTimer(3, [&](float v) { seen.push_back(v); });
    engine.Step(kFrame);
    EXPECT_EQ(seen, (std::vector<float>{3, 2}));
    engine.RunFor(5.0f);
    EXPECT_EQ(seen, (std::vector<float>{3, 2, 1, 0}));
}

TEST_F(TimerTest, ASTimerCountDownInTenthsMakes1201Calls) {
    auto* s = owner->AddComponent<STimer>();
    int calls = 0;
    float last = -1;
    // The second argument is the wait, not the step: the value still drops by 1. From 1200 to 0
    // inclusive makes 1201 calls, the last near 119.9 s, between the two checks below.
    s->StartTimer(1200, 0.1f, [&](float v) {
        ++calls;
        last = v;
    });
    engine.RunFor(119.5f);
    EXPECT_LT(calls, 1201);
    engine.RunFor(1.0f);
    EXPECT_EQ(calls, 1201);
    EXPECT_FLOAT_EQ(last, 0);
}

TEST_F(TimerTest, APausedSTimerStandsStillAndGoesOnAfterContinue) {
    auto* s = owner->AddComponent<STimer>();
    std::vector<float> seen;
    s->StartTimer(10, [&](float v) { seen.push_back(v); });
    engine.RunFor(1.5f);
    // By 1.5 s the values 10, 9 and 8 have been seen, so the clock has to hold at 8 through the
    // pause and reach 7 one second after going on.
    s->Pause();
    size_t n = seen.size();
    float cur = s->CurTime;
    engine.RunFor(3.0f);
    EXPECT_EQ(seen.size(), n);
    EXPECT_FLOAT_EQ(s->CurTime, cur);
    s->Continue();
    engine.RunFor(1.0f);
    EXPECT_FLOAT_EQ(s->CurTime, cur - 1);
}

TEST_F(TimerTest, RestartingAnSTimerCountsDownEverySecondWhateverItsInterval) {
    auto* s = owner->AddComponent<STimer>();
    int calls = 0;
    s->StartTimer(20, 0.5f, [&](float) { ++calls; });
    engine.RunFor(1.1f);
    // Puts the value back to 20 at once. Keeping the half-second wait would give six calls in the
    // next 2.9 s instead of three.
    s->ResStart();
    EXPECT_FLOAT_EQ(s->CurTime, 20);
    calls = 0;
    engine.RunFor(2.9f);
    EXPECT_EQ(calls, 3) << "at once, then at 1 and 2 seconds";
}

TEST_F(TimerTest, AnSTimerDelayFiresOnceAndRemovesItself) {
    auto* s = owner->AddComponent<STimer>();
    int calls = 0;
    s->Invoke(3, [&] { ++calls; });
    engine.RunFor(2.9f);
    EXPECT_EQ(calls, 0);
    engine.RunFor(0.2f);
    EXPECT_EQ(calls, 1);
    // The component is gone after firing, so the pointer s must not be used from here on.
    EXPECT_EQ(owner->GetComponent<STimer>(), nullptr);
    engine.RunFor(3.0f);
    EXPECT_EQ(calls, 1);
}

TEST_F(TimerTest, AnSTimerRepetitionRunsUntilCleared) {
    auto* s = owner->AddComponent<STimer>();
    int calls = 0;
    s->InvokeRepeating(1, 0.5f, [&] { ++calls; });
    engine.RunFor(0.9f);
    EXPECT_EQ(calls, 0);
    // Ends at 2.95 s in total, just short of the call due at 3 s.
    engine.RunFor(2.05f);
    EXPECT_EQ(calls, 4);  // at 1, 1.5, 2, 2.5
    s->Clear();
    engine.RunFor(2.0f);
    EXPECT_EQ(calls, 4);
    s = owner->AddComponent<STimer>();
    // A count-down accepts an empty callback; stopping it resets the value and raises the flag.
    s->StartTimer(5, nullptr);
    s->Stop();
    EXPECT_FLOAT_EQ(s->CurTime, 0);
    EXPECT_TRUE(s->StopTimer);
}

namespace {

// An empty scene for loads that sweep the old one away.
struct EmptySceneLoader : host::SceneLoader {
    // Accepts whatever scene name a test asks for.
    bool Exists(const std::string&) const override { return true; }
    // Adds nothing and reports success, so the load completes with an empty scene.
    bool Populate(host::Scene&, const std::string&) override { return true; }
};

// A target for bound delays. The test has to set the counter pointer before Close can run, since
// it is null by default and Close writes through it.
struct Panel : BaseBehaviour {
    int* closes = nullptr;
    void Close() { ++*closes; }
};

}  // namespace

TEST_F(TimerTest, ACallbackThatDestroysItsOwnTimerEndsThatTimerSafely) {
    // Each way a timer calls back, with a callback that destroys the timer's object (or only
    // the timer) at once; nothing may touch the timer after the callback returns.
    using Start = void (*)(host::GameObject*, const std::function<void()>&);
    struct Case {
        const char* name;
        Start start;
    };
    const Case cases[] = {
        {"counting up",
         [](host::GameObject* o, const std::function<void()>& f) {
             o->AddComponent<Timer>()->StartInvokeRepeating(10, 1, f);
         }},
        {"count-down chain",
         [](host::GameObject* o, const std::function<void()>& f) {
             o->AddComponent<Timer>()->StartTimer(3, f);
         }},
        {"hand-driven delay",
         [](host::GameObject* o, const std::function<void()>& f) {
             o->AddComponent<Timer>()->StartInvoke(0.5f, f);
         }},
        {"STimer count-down, first call",
         [](host::GameObject* o, const std::function<void()>& f) {
             o->AddComponent<STimer>()->StartTimer(3, [f](float) { f(); });
         }},
        {"STimer count-down, later call",
         [](host::GameObject* o, const std::function<void()>& f) {
             o->AddComponent<STimer>()->StartTimer(3, [f](float v) {
                 // Lets the opening call with 3 pass, so the timer is destroyed from the next one,
                 // with 2.
                 if (v < 3) f();
             });
         }},
        {"STimer delay", [](host::GameObject* o,
                            const std::function<void()>& f) { o->AddComponent<STimer>()->Invoke(0.5f, f); }},
        {"STimer repetition",
         [](host::GameObject* o, const std::function<void()>& f) {
             o->AddComponent<STimer>()->InvokeRepeating(0.1f, 0.5f, f);
         }},
    };
    for (const Case& c : cases) {
        for (bool wholeObject : {true, false}) {
            SCOPED_TRACE(std::string(c.name) + (wholeObject ? ", object destroyed" : ", timer destroyed"));
            host::GameObject* o = host::GameObject::Create("Timed");
            host::Ref<host::GameObject> alive(o);
            int calls = 0;
            // The callback captures the object as a raw pointer, which is fine only because it
            // must run once; a second run would use a destroyed object.
            c.start(o, [&calls, o, wholeObject] {
                ++calls;
                if (wholeObject) {
                    host::DestroyImmediate(o);
                } else {
                    // The timer is the only behaviour on this object, so looking up the base type
                    // finds it whichever timer class the case uses.
                    host::DestroyImmediate(o->GetComponent<BaseBehaviour>());
                }
            });
            // Long enough for each repeating case to call several times, so a count of 1 shows
            // that the repetition ended with its timer.
            engine.RunFor(3.0f);
            EXPECT_EQ(calls, 1);
            EXPECT_EQ(static_cast<bool>(alive), !wholeObject);
            if (alive) {
                EXPECT_EQ(alive->GetComponent<BaseBehaviour>(), nullptr);
                // Removes the emptied object by hand so that it is not carried into the next
                // round.
                host::DestroyImmediate(alive.Get());
            }
        }
    }
}

TEST_F(TimerTest, ACallbackThatDestroysTheManagerEndsEveryDelay) {
    int calls = 0;
    // The three delays are due together and add 1, 10 and 100, so the sum tells which of them ran.
    // Only the first may, as it takes the manager and both groups away.
    TimerManager::Invoke("a", 0.5f, [&] {
        ++calls;
        host::DestroyImmediate(TimerManager::Instance()->gameObject());
    });
    TimerManager::Invoke("a", 0.5f, [&] { calls += 10; });
    TimerManager::Invoke("b", 0.5f, [&] { calls += 100; });
    engine.RunFor(1.0f);
    EXPECT_EQ(calls, 1);
    EXPECT_TRUE(TimerManager::helper.empty());
    // The next use builds a manager that works.
    TimerManager::Invoke("a", 0.5f, [&] { calls += 1000; });
    engine.RunFor(1.0f);
    // The earlier 1 plus 1000 from the new manager's delay; a leftover from the old one would show
    // as an extra 10 or 100.
    EXPECT_EQ(calls, 1001);
}

TEST_F(TimerTest, ACancelReachesADelayQueuedAfterTheManagerWasReplacedInTheSameFrame) {
    struct Case {
        const char* name;
        void (*replace)();
    };
    const Case cases[] = {
        {"manager destroyed", [] { host::Destroy(TimerManager::Instance()->gameObject()); }},
        {"manager destroyed at once", [] { host::DestroyImmediate(TimerManager::Instance()->gameObject()); }},
        {"singletons cleared", [] { SceneSingletonBuffer::Clear(); }},
    };
    // Built before counting, so the baseline includes one manager, as does each later count after
    // a replacement.
    TimerManager::Instance();
    const size_t objects = engine.objectCount();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        int fired = 0;
        TimerManager::Invoke("g", 0.5f, [&] { fired += 1; });
        c.replace();
        // Queued in the same frame, when a deferred destroy may not have removed the old manager
        // yet. The cancel that follows has to find this delay all the same.
        TimerManager::Invoke("g", 0.5f, [&] { fired += 10; });
        TimerManager::CancleInvoke("g");
        engine.RunFor(1.0f);
        // A 1 here would mean the old manager's delay survived, a 10 that the cancel missed the
        // new one.
        EXPECT_EQ(fired, 0);
        EXPECT_TRUE(TimerManager::helper.empty());
        EXPECT_EQ(Group("g"), nullptr);
        EXPECT_EQ(engine.objectCount(), objects) << "no timer object is left behind";
        // The group works again under the new manager.
        TimerManager::Invoke("g", 0.5f, [&] { fired += 100; });
        engine.RunFor(1.0f);
        EXPECT_EQ(fired, 100);
        EXPECT_EQ(engine.objectCount(), objects);
    }
}

TEST_F(TimerTest, ADelayBoundToAnObjectDoesNotRunOnceThatObjectIsGone) {
    // The scene load case needs a loader that can supply the requested scene.
    engine.SetSceneLoader(std::make_unique<EmptySceneLoader>());
    struct Case {
        const char* name;
        void (*destroy)(host::Engine&, Panel*);
    };
    // Four ways to lose the target. In the last one only the component goes and its object stays,
    // so the delay has to follow the component itself.
    const Case cases[] = {
        {"scene load", [](host::Engine& e, Panel*) { e.RequestSceneLoad("next"); }},
        {"destroyed", [](host::Engine&, Panel* p) { host::Destroy(p->gameObject()); }},
        {"destroyed at once", [](host::Engine&, Panel* p) { host::DestroyImmediate(p->gameObject()); }},
        {"panel component destroyed", [](host::Engine&, Panel* p) { host::Destroy(p); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        int closes = 0;
        Panel* panel = host::GameObject::Create("UiPanel")->AddComponent<Panel>();
        panel->closes = &closes;
        // The lambda holds a raw pointer; passing the panel separately as the target is what lets
        // the delay be skipped once it is gone.
        TimerManager::Invoke("close", 0.5f, panel, [panel] { panel->Close(); });
        TimerManager::Invoke("close", 0.5f, panel, &Panel::Close);
        // The target is destroyed at 0.2 s, well before both delays fall due at 0.5 s.
        engine.RunFor(0.2f);
        c.destroy(engine, panel);
        engine.RunFor(1.0f);
        EXPECT_EQ(closes, 0);
        EXPECT_TRUE(TimerManager::helper.empty()) << "the skipped delays still leave their group";
        EXPECT_EQ(Group("close"), nullptr);
    }

    // A target that lives gets its calls, in both forms.
    int closes = 0;
    Panel* panel = host::GameObject::Create("UiPanel")->AddComponent<Panel>();
    panel->closes = &closes;
    TimerManager::Invoke("close", 0.5f, panel, [panel] { panel->Close(); });
    TimerManager::Invoke("close", 0.5f, panel, &Panel::Close);
    engine.RunFor(1.0f);
    EXPECT_EQ(closes, 2);
}

TEST_F(TimerTest, ADelayWithoutItsTargetIsRefused) {
    int fired = 0;
    // The cast gives the null pointer a type, so the form with a target is chosen. The request is
    // dropped, the log names the group and no helper entry remains.
    TimerManager::Invoke("close", 0.5f, static_cast<Panel*>(nullptr), [&] { ++fired; });
    engine.RunFor(1.0f);
    EXPECT_EQ(fired, 0);
    EXPECT_TRUE(log.Contains("close"));
    EXPECT_TRUE(TimerManager::helper.empty());
}

TEST_F(TimerTest, DelaysLeaveTheirGroupInAnyOrderAndTheGroupGoesWithTheLast) {
    // Mixed delays in one group fire out of start order; one timer object is destroyed by
    // hand on the way. The group keeps the rest in start order and goes with the last one.
    const float delays[] = {0.5f, 0.2f, 0.9f, 0.2f, 0.7f, 0.1f};
    std::vector<int> fired;
    // The index is captured by value, because the loop variable no longer exists when the timers
    // fire.
    for (int i = 0; i < 6; ++i) TimerManager::Invoke("mixed", delays[i], [&fired, i] { fired.push_back(i); });
    // A reference into the table, valid only while the group's entry stays there.
    const TimerGroup& group = TimerManager::helper.at("mixed");
    ASSERT_EQ(group.size(), 6u);
    // Index 4 is the 0.7 s delay. Its handle goes at once and the group shrinks to five without a
    // callback, so 4 never appears in the fired list.
    host::Ref<host::GameObject> dropped(group.Timers()[4]->gameObject());
    host::DestroyImmediate(dropped.Get());
    EXPECT_EQ(group.size(), 5u);

    engine.RunFor(0.25f);
    // Shortest first: 5 at 0.1 s, then 1 and 3, which tie at 0.2 s and keep their start order.
    EXPECT_EQ(fired, (std::vector<int>{5, 1, 3}));
    std::vector<Timer*> left = TimerManager::helper.at("mixed").Timers();
    ASSERT_EQ(left.size(), 2u);
    // Delays 0 and 2 remain, still in start order although others between and after them have
    // left.
    EXPECT_EQ(left[0]->Item.DelayTime, 0.5f);
    EXPECT_EQ(left[1]->Item.DelayTime, 0.9f);
    EXPECT_EQ(Group("mixed")->childCount(), 2);

    // Runs on to 1.25 s, past the last delay at 0.9 s, so the group empties and is removed.
    engine.RunFor(1.0f);
    EXPECT_EQ(fired, (std::vector<int>{5, 1, 3, 0, 2}));
    EXPECT_TRUE(TimerManager::helper.empty());
    EXPECT_EQ(Group("mixed"), nullptr) << "a timer destroyed by hand does not keep its group alive";
}
