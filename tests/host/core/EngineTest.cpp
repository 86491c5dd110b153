/*
 * Steps an engine by hand and checks the life of objects and components: hook order, deferred
 * destruction, delayed calls, routines, scene loads, the clock, subsystems and handles. Hooks and
 * subsystems report through Trace into the vector g_trace points at, which the fixture sets before
 * a test and resets after it. A typical test builds objects, steps, clears the trace and compares
 * what follows with an exact list, so an extra line from a shared helper breaks many expectations.
 * GameObject::Create takes no engine argument: in a block with an inner Engine, new objects belong
 * to that one and go with it.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <limits>
#include <string>
#include <vector>

#include "host/content/ComponentRegistry.h"
#include "host/core/Engine.h"
#include "host/core/GameObject.h"
#include "host/core/Random.h"
#include "host/core/SceneManager.h"
#include "host/core/Time.h"
#include "host/core/Transform.h"
#include "support/LogCapture.h"

using namespace host;

namespace {

// Null means that nothing is recorded. The fixture's engine is destroyed after TearDown, so the
// exit hooks it then runs are dropped here instead of being written.
std::vector<std::string>* g_trace = nullptr;

void Trace(const std::string& s) {
    if (g_trace) g_trace->push_back(s);
}

// Writes one "tag.Hook" line per lifecycle call. The tag is read when the hook runs, so a tag set
// after AddComponent on an active object comes too late for Awake and OnEnable, which are already
// recorded as "r".
class Recorder : public Component {
  public:
    std::string tag = "r";
    void Awake() override { Trace(tag + ".Awake"); }
    void OnEnable() override { Trace(tag + ".OnEnable"); }
    void Start() override { Trace(tag + ".Start"); }
    void Update() override { Trace(tag + ".Update"); }
    void FixedUpdate() override { Trace(tag + ".FixedUpdate"); }
    void LateUpdate() override { Trace(tag + ".LateUpdate"); }
    void OnDisable() override { Trace(tag + ".OnDisable"); }
    void OnDestroy() override { Trace(tag + ".OnDestroy"); }
};

// Takes its tag in the constructor, so even Awake and OnEnable, which may run inside AddComponent,
// carry it.
class Tagged : public Recorder {
  public:
    explicit Tagged(std::string t) { tag = std::move(t); }
};

// Marks the engine's own phases in the same trace, so their place between the component hooks can
// be checked.
struct PhaseProbe : FrameSubsystem {
    void PhysicsStep(float) override { Trace("physics"); }
    void Input() override { Trace("input"); }
    void Tweens(float, float) override { Trace("tweens"); }
    void Render() override { Trace("render"); }
};

class EngineTest : public ::testing::Test {
  protected:
    void SetUp() override { g_trace = &trace; }
    void TearDown() override { g_trace = nullptr; }
    std::vector<std::string> trace;
    testsupport::LogCapture log;
    // Declared last and so destroyed first, while the trace and the log capture still exist for
    // hooks that run during its teardown.
    Engine engine;
};

// About 0.0167 s, shorter than the 0.02 s fixed step, so one such frame on a new engine runs no
// FixedUpdate. Tests that need a fixed step in a single frame pass 0.02 or more.
constexpr float kFrame = 1.0f / 60.0f;

}  // namespace

TEST_F(EngineTest, AddingAComponentToAnActiveObjectAwakesAndEnablesItAtOnceAndStartsItBeforeItsFirstFrame) {
    GameObject* g = GameObject::Create("g");
    g->AddComponent<Recorder>();
    EXPECT_EQ(trace, (std::vector<std::string>{"r.Awake", "r.OnEnable"}));
    trace.clear();
    // Exactly one fixed step long, so FixedUpdate runs once, and Start must come before even that.
    engine.Step(0.02f);
    EXPECT_EQ(trace, (std::vector<std::string>{"r.Start", "r.FixedUpdate", "r.Update", "r.LateUpdate"}));
}

TEST_F(EngineTest, OneFrameRunsItsPhasesInTheDocumentedOrder) {
    engine.AddSubsystem<PhaseProbe>();
    GameObject* g = GameObject::Create("g");
    auto* r = g->AddComponent<Recorder>();
    // Gets Start out of the way, so that the frame recorded below is an ordinary one.
    engine.Step(0.02f);
    // The closure is a temporary that is gone after this statement while the coroutine lives on,
    // so it must capture nothing. Routines in these tests that need outside data take it as
    // parameters, which are kept in the coroutine's frame.
    r->StartRoutine([]() -> Routine {
        co_await NextFrame{};
        Trace("routine");
        co_await EndOfFrame{};
        Trace("endOfFrame");
    }());
    trace.clear();
    // With a zero delay the call falls due in the next frame, after Update and before waiting
    // routines resume.
    r->Invoke("Late", 0.0f, [] { Trace("invoke"); });
    engine.Step(0.02f);
    EXPECT_EQ(trace, (std::vector<std::string>{"r.FixedUpdate", "physics", "input", "r.Update", "invoke",
                                               "routine", "tweens", "r.LateUpdate", "render", "endOfFrame"}));
}

TEST_F(EngineTest, AComponentOnAnInactiveObjectAwakesAtItsFirstActivation) {
    GameObject* parent = GameObject::Create("p");
    parent->SetActive(false);
    // The child's own switch stays on; it is inactive only through its parent. That is enough to
    // hold back Awake, and switching the parent on is enough to release it.
    GameObject* child = GameObject::Create("c", parent->transform());
    child->AddComponent<Recorder>();
    EXPECT_TRUE(trace.empty());
    EXPECT_FALSE(child->activeInHierarchy());
    engine.Step(kFrame);
    EXPECT_TRUE(trace.empty());

    parent->SetActive(true);
    EXPECT_EQ(trace, (std::vector<std::string>{"r.Awake", "r.OnEnable"}));
    trace.clear();
    parent->SetActive(false);
    EXPECT_EQ(trace, (std::vector<std::string>{"r.OnDisable"}));
    trace.clear();
    parent->SetActive(true);
    EXPECT_EQ(trace, (std::vector<std::string>{"r.OnEnable"})) << "Awake runs only once";
}

TEST_F(EngineTest, DisablingAComponentStopsItsFrameCallsButNotItsDelayedCalls) {
    GameObject* g = GameObject::Create("g");
    auto* r = g->AddComponent<Recorder>();
    int calls = 0;
    r->InvokeRepeating("Tick", 0.0f, 0.1f, [&] { ++calls; });
    engine.Step(kFrame);
    r->SetEnabled(false);
    trace.clear();
    engine.RunFor(0.5f);
    // Searching for "Update" also catches FixedUpdate and LateUpdate, since both names contain it.
    for (auto& t : trace) EXPECT_EQ(t.find("Update"), std::string::npos) << t;
    g->SetActive(false);
    int before = calls;
    engine.RunFor(0.5f);
    // Half a second at one call per 0.1 s is about five calls; four leaves room for a call that
    // falls just past the last frame.
    EXPECT_GE(calls - before, 4) << "delayed calls go on while the object is inactive";
}

TEST_F(EngineTest, DestroyIsDeferredToTheEndOfTheFrameAndHandlesThenTestAsMissing) {
    GameObject* g = GameObject::Create("g");
    GameObject* child = GameObject::Create("child", g->transform());
    child->AddComponent<Tagged>("child");
    g->AddComponent<Tagged>("parent");
    Ref<GameObject> handle(g);
    Ref<GameObject> childHandle(child);
    engine.Step(kFrame);
    trace.clear();

    Destroy(g);
    EXPECT_TRUE(handle) << "still there until the end of the frame";
    // The two tests differ between Destroy and the end of the frame: the handle still converts to
    // true because the object exists, while IsUsable already says no because it is doomed.
    EXPECT_FALSE(handle.IsUsable());
    engine.Step(kFrame);
    EXPECT_FALSE(handle);
    EXPECT_FALSE(childHandle);
    // Destroyed objects get no frame calls; disable hooks come before destroy hooks.
    // Children go first, disable hooks before destroy hooks.
    EXPECT_EQ(trace, (std::vector<std::string>{"child.OnDisable", "parent.OnDisable", "child.OnDestroy",
                                               "parent.OnDestroy"}));
    EXPECT_EQ(GameObject::Find("g"), nullptr);
}

TEST_F(EngineTest, DestroyImmediateRemovesTheObjectAtOnce) {
    GameObject* g = GameObject::Create("g");
    g->AddComponent<Recorder>();
    Ref<GameObject> handle(g);
    DestroyImmediate(g);
    EXPECT_FALSE(handle);
    // No step is needed: the exit hooks run inside DestroyImmediate, and OnDestroy is the last of
    // them.
    EXPECT_EQ(trace.back(), "r.OnDestroy");
}

TEST_F(EngineTest, DestroyingAComponentLeavesTheObject) {
    GameObject* g = GameObject::Create("g");
    auto* r = g->AddComponent<Recorder>();
    Ref<Recorder> handle(r);
    Destroy(r);
    EXPECT_EQ(g->GetComponent<Recorder>(), nullptr) << "a component waiting for destruction is not found";
    engine.Step(kFrame);
    EXPECT_FALSE(handle);
    EXPECT_NE(GameObject::Find("g"), nullptr);
}

TEST_F(EngineTest, AnOnDestroyHookMayDestroyOtherObjectsInTheSameFrame) {
    // Each link destroys the next from its own OnDestroy, so c is doomed only while b is being
    // destroyed. A single Step must therefore go on until no newly doomed object is left; one pass
    // over the objects known at its start would leave c alive.
    struct Chain : Component {
        Ref<GameObject> next;
        void OnDestroy() override {
            if (next) Destroy(next.Get());
        }
    };
    GameObject* a = GameObject::Create("a");
    GameObject* b = GameObject::Create("b");
    GameObject* c = GameObject::Create("c");
    a->AddComponent<Chain>()->next = b;
    b->AddComponent<Chain>()->next = c;
    Ref<GameObject> rc(c);
    Destroy(a);
    engine.Step(kFrame);
    EXPECT_FALSE(rc);
}

TEST_F(EngineTest, AnExitHookThatDestroysAnAncestorAtOnceRunsEachHookOnce) {
    // The child's hook takes the parent down from inside the child's own destruction.
    struct TakesParent : Recorder {
        void OnDestroy() override {
            Recorder::OnDestroy();
            // The parent still has this child when it is taken down, so destruction reaches the
            // child a second time while the first call is still on the stack. The null check
            // covers an object without a parent.
            if (Transform* p = transform()->parent()) DestroyImmediate(p->gameObject());
        }
    };
    GameObject* parent = GameObject::Create("parent");
    parent->AddComponent<Tagged>("p");
    GameObject* child = GameObject::Create("child", parent->transform());
    child->AddComponent<Tagged>("a");
    child->AddComponent<TakesParent>()->tag = "b";
    child->AddComponent<Tagged>("c");
    engine.Step(kFrame);
    trace.clear();
    DestroyImmediate(child);
    // Only the number of calls is checked, not their order: "c" had not had its hook yet when "b"
    // took the parent down, and must neither lose it nor get it twice.
    for (const char* tag : {"a", "b", "c", "p"}) {
        std::string hook = std::string(tag) + ".OnDestroy";
        EXPECT_EQ(std::count(trace.begin(), trace.end(), hook), 1) << hook;
    }
    EXPECT_EQ(GameObject::Find("parent"), nullptr);
    EXPECT_EQ(engine.objectCount(), 0u);

    // A component destroyed on its own whose hook takes its object down at once.
    struct TakesOwner : Recorder {
        void OnDestroy() override {
            Recorder::OnDestroy();
            DestroyImmediate(gameObject());
        }
    };
    // Runs the same case through both routes, since the immediate and the end-of-frame destroy
    // must each cope with the owner vanishing inside the hook.
    for (bool deferred : {false, true}) {
        trace.clear();
        GameObject* g = GameObject::Create("owner");
        auto* c = g->AddComponent<TakesOwner>();
        c->tag = "o";
        engine.Step(kFrame);
        if (deferred) {
            Destroy(c);
            engine.Step(kFrame);
        } else {
            DestroyImmediate(c);
        }
        EXPECT_EQ(std::count(trace.begin(), trace.end(), "o.OnDestroy"), 1) << "deferred " << deferred;
        EXPECT_EQ(engine.objectCount(), 0u);
    }
}

TEST_F(EngineTest, DestroyWithADelayWaitsThatMuchGameTime) {
    GameObject* g = GameObject::Create("g");
    Ref<GameObject> handle(g);
    // The first run stops at 0.9 s, short of the delay; the second brings the clock to about 1.1
    // s, past it.
    Destroy(g, 1.0f);
    engine.RunFor(0.9f);
    EXPECT_TRUE(handle);
    engine.RunFor(0.2f);
    EXPECT_FALSE(handle);
}

TEST_F(EngineTest, AnErrorInAHookIsLoggedAndTheFrameGoesOn) {
    struct Faulty : Component {
        void Update() override { throw std::runtime_error("boom"); }
    };
    GameObject::Create("bad")->AddComponent<Faulty>();
    // Made after the faulty object, so a frame cut short by the exception would show up as a
    // missing Update here.
    GameObject::Create("good")->AddComponent<Recorder>();
    engine.Step(kFrame);
    EXPECT_TRUE(log.Contains("boom"));
    EXPECT_NE(std::find(trace.begin(), trace.end(), "r.Update"), trace.end());
}

TEST_F(EngineTest, DelayedCallsRunOnGameTimeWithCatchUpAndCancelByName) {
    GameObject* g = GameObject::Create("g");
    auto* r = g->AddComponent<Recorder>();
    int ticks = 0, once = 0;
    r->InvokeRepeating("Tick", 0.0f, 0.1f, [&] { ++ticks; });
    r->Invoke("Once", 0.25f, [&] { ++once; });
    engine.Step(kFrame);
    EXPECT_EQ(ticks, 1) << "a zero delay runs in the same frame";
    // One long frame of 0.3 s (the longest the clock takes) catches up three calls.
    engine.Step(0.3f);
    // The frame takes the clock from about 0.017 to 0.317 s, past the calls due at 0.1, 0.2 and
    // 0.3. With the first call at zero delay that makes four. The one-shot call due at 0.25 falls
    // in the same frame.
    EXPECT_EQ(ticks, 4);
    EXPECT_EQ(once, 1);
    EXPECT_FALSE(r->IsInvoking("Once"));
    EXPECT_TRUE(r->IsInvoking("Tick"));
    r->CancelInvoke("Tick");
    engine.RunFor(1.0f);
    EXPECT_EQ(ticks, 4);
}

TEST(EngineOptionsTest, BrokenStepLengthsFallBackToTheDefaults) {
    testsupport::LogCapture log;
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const float inf = std::numeric_limits<float>::infinity();
    const EngineOptions defaults;
    for (float bad : {0.0f, -1.0f, nan, inf}) {
        EngineOptions options;
        options.fixedDeltaTime = bad;
        // Both lengths are broken at once, so neither can be repaired from the other; each falls
        // back to its own default.
        options.maximumDeltaTime = bad;
        Engine engine(options);
        EXPECT_EQ(Time::fixedDeltaTime(), defaults.fixedDeltaTime) << bad;
        engine.Step(1.0f);  // a zero fixed step would never end this frame
        EXPECT_FLOAT_EQ(Time::deltaTime(), defaults.maximumDeltaTime) << bad;
        // Fixed time moves in whole steps, so after one clamped frame it may trail the frame's
        // time by up to one fixed step.
        EXPECT_NEAR(engine.fixedTime(), defaults.maximumDeltaTime, defaults.fixedDeltaTime) << bad;
    }
    EXPECT_TRUE(log.Contains("step"));
}

TEST_F(EngineTest, ADelayedCallWithABrokenDelayOrRateRunsOnceAtOnce) {
    GameObject* g = GameObject::Create("g");
    auto* r = g->AddComponent<Recorder>();
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const float inf = std::numeric_limits<float>::infinity();
    // Pairs of delay and rate. The last three have a valid delay, so they show that a broken rate
    // alone turns the repeating call into a single one.
    const float cases[][2] = {{nan, nan}, {inf, inf}, {0.0f, nan}, {0.0f, inf}, {0.0f, -inf}};
    for (const auto& c : cases) {
        int calls = 0;
        r->InvokeRepeating("Broken", c[0], c[1], [&] { ++calls; });
        engine.RunFor(0.5f);
        EXPECT_EQ(calls, 1) << "delay " << c[0] << " rate " << c[1];
        EXPECT_FALSE(r->IsInvoking("Broken")) << "delay " << c[0] << " rate " << c[1];
        // Keeps a call that wrongly survived from running on into the next case.
        r->CancelInvoke("Broken");
    }
}

TEST_F(EngineTest, DelayedCallsFollowTheTimeScaleAndEndWithTheirComponent) {
    GameObject* g = GameObject::Create("g");
    auto* r = g->AddComponent<Recorder>();
    int calls = 0;
    r->Invoke("Later", 1.0f, [&] { ++calls; });
    Time::SetTimeScale(0.5f);
    // RunFor counts unscaled time: at half speed 1.5 s is 0.75 s of game time, short of the delay.
    // The next 0.6 s brings the total to 2.1 s, or 1.05 s of game time.
    engine.RunFor(1.5f);
    EXPECT_EQ(calls, 0);
    engine.RunFor(0.6f);
    EXPECT_EQ(calls, 1);
    Time::SetTimeScale(1.0f);

    r->InvokeRepeating("Again", 0.1f, 0.1f, [&] { ++calls; });
    // The component goes at the end of a frame and takes its repeating call along, so the count
    // stays at one through the following second.
    Destroy(r);
    engine.RunFor(1.0f);
    EXPECT_EQ(calls, 1);
}

TEST_F(EngineTest, RoutinesWaitSecondsFramesAndConditions) {
    GameObject* g = GameObject::Create("g");
    auto* r = g->AddComponent<Recorder>();
    std::vector<std::string> steps;
    bool flag = false;
    r->StartRoutine([](std::vector<std::string>& s, bool& f) -> Routine {
        s.push_back("begin");
        co_await WaitSeconds{1.0f};
        s.push_back("after 1s");
        // The condition is polled by the engine, and its lambda refers to the caller's flag
        // through the routine's reference parameter. The flag must therefore live as long as the
        // routine waits.
        co_await WaitUntil{[&f] { return f; }};
        s.push_back("flag");
        co_await NextFrame{};
        s.push_back("next");
    }(steps, flag));
    EXPECT_EQ(steps, (std::vector<std::string>{"begin"})) << "runs at once until its first wait";
    engine.RunFor(0.9f);
    EXPECT_EQ(steps.size(), 1u);
    engine.RunFor(0.2f);
    EXPECT_EQ(steps.back(), "after 1s");
    // The flag is still off, so any amount of time must leave the routine where it is.
    engine.RunFor(0.5f);
    EXPECT_EQ(steps.size(), 2u);
    flag = true;
    // The condition is seen as true in this step, but the NextFrame wait after it holds the last
    // entry back for one more step.
    engine.Step(kFrame);
    EXPECT_EQ(steps.back(), "flag");
    engine.Step(kFrame);
    EXPECT_EQ(steps.back(), "next");
}

TEST_F(EngineTest, ARoutineWaitingABrokenNumberOfSecondsGoesOnNextFrame) {
    GameObject* g = GameObject::Create("g");
    auto* r = g->AddComponent<Recorder>();
    int done = 0;
    const float nan = std::numeric_limits<float>::quiet_NaN();
    r->StartRoutine([](int& d, float s) -> Routine {
        co_await WaitSeconds{s};
        ++d;
        co_await WaitSecondsRealtime{s};
        ++d;
    }(done, nan));
    // Each broken wait costs exactly one frame, so two steps pass the game-time wait and then the
    // real-time one. If NaN were compared with the clock like a normal end time, the wait might
    // never finish.
    engine.Step(kFrame);
    engine.Step(kFrame);
    EXPECT_EQ(done, 2);
}

TEST_F(EngineTest, ARoutineAwaitingAnotherResumesWhenItEnds) {
    GameObject* g = GameObject::Create("g");
    auto* r = g->AddComponent<Recorder>();
    std::vector<std::string> steps;
    auto inner = [](std::vector<std::string>& s) -> Routine {
        co_await WaitSeconds{0.5f};
        s.push_back("inner");
    };
    // The factory is taken by value, so a copy lives in the outer routine's frame and can still be
    // called there after the statement has ended.
    r->StartRoutine([](std::vector<std::string>& s, auto mk) -> Routine {
        co_await mk(s);
        s.push_back("outer");
    }(steps, inner));
    engine.RunFor(1.0f);
    EXPECT_EQ(steps, (std::vector<std::string>{"inner", "outer"}));
}

TEST_F(EngineTest, RoutinesStopWhenStoppedDeactivatedOrDestroyed) {
    GameObject* g = GameObject::Create("g");
    auto* r = g->AddComponent<Recorder>();
    int a = 0, b = 0, c = 0;
    // Never ends by itself, so the counter stands still only when the engine stops resuming the
    // routine. The wait comes first, so a routine that was just started has counted nothing.
    auto counter = [](int& n) -> Routine {
        while (true) {
            co_await NextFrame{};
            ++n;
        }
    };
    RoutineHandle ha = r->StartRoutine(counter(a));
    r->StartRoutine(counter(b));
    engine.RunFor(0.1f);
    EXPECT_GT(a, 0);
    r->StopRoutine(ha);
    EXPECT_FALSE(ha.IsRunning());
    int a0 = a;
    engine.RunFor(0.1f);
    EXPECT_EQ(a, a0);

    g->SetActive(false);
    int b0 = b;
    engine.RunFor(0.1f);
    EXPECT_EQ(b, b0);

    g->SetActive(true);
    // Started just before the object is doomed. The object still exists during the next frame, so
    // a count of zero shows that a doomed object's routines are not resumed even then.
    r->StartRoutine(counter(c));
    Destroy(g);
    engine.RunFor(0.1f);
    EXPECT_EQ(c, 0);
}

TEST_F(EngineTest, ARoutineMayStopItselfAndAnErrorInsideItIsLogged) {
    GameObject* g = GameObject::Create("g");
    struct Self : Component {
        RoutineHandle h;
        int after = 0;
        Routine Run() {
            // This first wait is needed: the body runs inside StartRoutine up to its first wait,
            // before the caller has stored the handle in h. Without it StopRoutine would be given
            // an empty handle.
            co_await NextFrame{};
            StopRoutine(h);
            ++after;  // the frame is still alive until the routine suspends
            co_await NextFrame{};
            ++after;
        }
        Routine Fail() {
            co_await NextFrame{};
            throw std::runtime_error("routine failed");
        }
    };
    auto* s = g->AddComponent<Self>();
    s->h = s->StartRoutine(s->Run());
    s->StartRoutine(s->Fail());
    engine.RunFor(0.2f);
    EXPECT_EQ(s->after, 1);
    EXPECT_TRUE(log.Contains("routine failed"));
}

TEST_F(EngineTest, KeptObjectsSurviveASceneLoad) {
    // Knows a single scene. Populate uses the plain GameObject::Create, so what it makes must end
    // up in the scene being loaded.
    struct OneScene : SceneLoader {
        bool Exists(const std::string& n) const override { return n == "next"; }
        bool Populate(Scene&, const std::string&) override {
            GameObject::Create("fromNext");
            return true;
        }
    };
    engine.SetSceneLoader(std::make_unique<OneScene>());
    GameObject* kept = GameObject::Create("kept");
    GameObject::Create("child", kept->transform());
    // Keeping an object keeps its children as well, as the lookup of "kept/child" after the load
    // shows.
    DontDestroyOnLoad(kept);
    Ref<GameObject> plain(GameObject::Create("plain"));
    SceneManager::LoadScene("next");
    EXPECT_TRUE(plain) << "the load waits for the end of the frame";
    engine.Step(kFrame);
    EXPECT_FALSE(plain);
    EXPECT_NE(GameObject::Find("kept/child"), nullptr);
    EXPECT_NE(GameObject::Find("fromNext"), nullptr);
    EXPECT_EQ(SceneManager::GetActiveScene()->name(), "next");

    // An unknown scene leaves the active one in place and is reported by name in the log.
    SceneManager::LoadScene("nowhere");
    engine.Step(kFrame);
    EXPECT_EQ(SceneManager::GetActiveScene()->name(), "next");
    EXPECT_TRUE(log.Contains("nowhere"));
}

TEST_F(EngineTest, FindsComponentsByTypeAndName) {
    GameObject* a = GameObject::Create("a");
    GameObject* b = GameObject::Create("b", a->transform());
    auto* r = b->AddComponent<Recorder>();
    EXPECT_EQ(FindObjectOfType<Recorder>(), r);
    EXPECT_EQ(a->GetComponentInChildren<Recorder>(), r);
    EXPECT_EQ(b->GetComponentInParent<Recorder>(), r);
    // The lookup by string uses the bare type name, although the class sits in an unnamed
    // namespace.
    EXPECT_EQ(b->GetComponent("Recorder"), r);
    EXPECT_EQ(r->TypeName(), "Recorder");
    b->SetActive(false);
    // Inactive objects are skipped unless the argument asks for them.
    EXPECT_EQ(FindObjectOfType<Recorder>(), nullptr);
    EXPECT_EQ(FindObjectOfType<Recorder>(true), r);
}

TEST_F(EngineTest, TheClockStepsByHandWithAFixedPhysicsStep) {
    GameObject* g = GameObject::Create("g");
    g->AddComponent<Recorder>();
    engine.Step(0.1f);
    int fixedSteps = static_cast<int>(std::count(trace.begin(), trace.end(), "r.FixedUpdate"));
    // 0.1 s holds five fixed steps of 0.02 s, and they run within this one frame.
    EXPECT_EQ(fixedSteps, 5);
    EXPECT_FLOAT_EQ(Time::time(), 0.1f);
    EXPECT_FLOAT_EQ(Time::deltaTime(), 0.1f);
    EXPECT_EQ(Time::frameCount(), 1u);
    // At scale zero game time stands still, while unscaled time goes on to 0.2 s.
    Time::SetTimeScale(0.0f);
    engine.Step(0.1f);
    EXPECT_FLOAT_EQ(Time::time(), 0.1f);
    EXPECT_FLOAT_EQ(Time::unscaledTime(), 0.2f);
}

// Needs no engine: the generator is reached through static calls alone, so a reseed in one test
// also affects later draws elsewhere.
TEST(RandomTest, TheSameSeedGivesTheSameSequenceAndRangesHold) {
    auto draw = [] {
        std::vector<int> v;
        for (int i = 0; i < 50; ++i) v.push_back(Random::Range(0, 10));
        return v;
    };
    Random::InitState(7);
    auto a = draw();
    Random::InitState(7);
    EXPECT_EQ(a, draw());
    Random::InitState(8);
    EXPECT_NE(a, draw());
    for (int i = 0; i < 1000; ++i) {
        int x = Random::Range(-3, 3);
        EXPECT_GE(x, -3);
        // The integer range leaves out its upper bound, while the float range may reach it.
        EXPECT_LT(x, 3);
        float f = Random::Range(1.0f, 2.0f);
        EXPECT_GE(f, 1.0f);
        EXPECT_LE(f, 2.0f);
    }
    // An empty integer range gives its lower bound back, so code that picks from an empty span
    // must check for that itself.
    EXPECT_EQ(Random::Range(5, 5), 5);
}

// --- lifecycle faults under reparenting, switching off and destroying inside hooks ---

TEST_F(EngineTest, AChildMovedOutOfADoomedParentBeforeTheEndOfTheFrameLivesOn) {
    GameObject* parent = GameObject::Create("parent");
    GameObject* child = GameObject::Create("child", parent->transform());
    auto* r = child->AddComponent<Tagged>("child");
    Ref<GameObject> childHandle(child);
    engine.Step(kFrame);
    Destroy(parent);
    EXPECT_FALSE(childHandle.IsUsable()) << "a doomed parent takes its children along";
    // Doom reached the child through its parent, not by a call on the child itself, so leaving the
    // parent before the end of the frame lifts it.
    child->transform()->SetParent(nullptr);
    EXPECT_TRUE(childHandle.IsUsable());
    engine.Step(kFrame);
    ASSERT_TRUE(childHandle);
    EXPECT_EQ(child->GetComponent<Tagged>(), r);
    trace.clear();
    engine.Step(kFrame);
    EXPECT_NE(std::find(trace.begin(), trace.end(), "child.Update"), trace.end());
    Destroy(child);
    engine.Step(kFrame);
    EXPECT_FALSE(childHandle) << "a later destroy still works";
}

TEST_F(EngineTest, AnObjectMovedUnderADoomedParentGoesWithIt) {
    GameObject* parent = GameObject::Create("parent");
    GameObject* other = GameObject::Create("other");
    Ref<GameObject> handle(other);
    Destroy(parent);
    // The move comes after Destroy, so the doom must be worked out from the new parent and not
    // just copied to the children it had at the time.
    other->transform()->SetParent(parent->transform());
    EXPECT_FALSE(handle.IsUsable());
    engine.Step(kFrame);
    EXPECT_FALSE(handle);
}

TEST_F(EngineTest, AHookThatDestroysItsOwnObjectAndThenThrowsIsLogged) {
    struct SelfDestruct : Component {
        void Update() override {
            // This takes down the component whose Update is running, so nothing after it may use a
            // member. The throw then checks that error handling copes with a hook whose owner is
            // gone and still logs the type's name.
            DestroyImmediate(gameObject());
            throw std::runtime_error("after self destruct");
        }
    };
    GameObject::Create("doomed")->AddComponent<SelfDestruct>();
    engine.Step(kFrame);
    EXPECT_TRUE(log.Contains("after self destruct"));
    EXPECT_TRUE(log.Contains("SelfDestruct"));
    EXPECT_EQ(GameObject::Find("doomed"), nullptr);
}

TEST_F(EngineTest, AThrowingWaitConditionEndsItsRoutineAndTheFrameGoesOn) {
    GameObject* g = GameObject::Create("g");
    auto* r = g->AddComponent<Recorder>();
    bool reachedBad = false, reachedGood = false, armed = false;
    r->StartRoutine([](bool& reached, bool& armedFlag) -> Routine {
        co_await WaitUntil{[&armedFlag]() -> bool {
            if (armedFlag) throw std::runtime_error("condition failed");
            return false;
        }};
        reached = true;
    }(reachedBad, armed));
    r->StartRoutine([](bool& reached, bool& armedFlag) -> Routine {
        // Waits as long as the condition holds, so the routine goes on once armed is set. It was
        // started after the failing one and must resume in the very step in which that one throws.
        co_await WaitWhile{[&armedFlag] { return !armedFlag; }};
        reached = true;
    }(reachedGood, armed));
    // A quiet step while unarmed, so both routines are known to be waiting before the first
    // condition starts to throw.
    engine.Step(kFrame);
    armed = true;
    EXPECT_NO_THROW(engine.Step(kFrame));
    EXPECT_TRUE(log.Contains("condition failed"));
    EXPECT_TRUE(reachedGood);
    armed = false;
    trace.clear();
    EXPECT_NO_THROW(engine.RunFor(0.1f));
    EXPECT_FALSE(reachedBad) << "the failed routine is over";
    EXPECT_NE(std::find(trace.begin(), trace.end(), "r.Update"), trace.end());
}

TEST_F(EngineTest, DestroyingATransformIsRefusedAndTheTransformStaysUsable) {
    GameObject* g = GameObject::Create("g");
    Transform* t = g->transform();
    Destroy(t);
    // The refusal is logged and leaves no mark on the transform, so the object is not half
    // destroyed at the end of the frame.
    EXPECT_EQ(log.Count("cannot be destroyed"), 1);
    EXPECT_FALSE(t->IsDestroying());
    engine.Step(kFrame);
    EXPECT_EQ(g->GetComponent<Transform>(), t);
    DestroyImmediate(t);
    EXPECT_EQ(log.Count("cannot be destroyed"), 2);
    EXPECT_EQ(g->GetComponent<Transform>(), t);
}

TEST_F(EngineTest, AnAwakeThatSwitchesItsObjectOffHoldsBackTheOtherAwakes) {
    struct SwitchOff : Recorder {
        void Awake() override {
            Recorder::Awake();
            gameObject()->SetActive(false);
        }
    };
    GameObject* holder = GameObject::Create("holder");
    // With the holder off, the three components can be added and tagged before any Awake runs;
    // switching it on then wakes them in one pass.
    holder->SetActive(false);
    GameObject* g = GameObject::Create("g", holder->transform());
    g->AddComponent<SwitchOff>()->tag = "a";
    g->AddComponent<Tagged>("b");
    g->AddComponent<Tagged>("c");
    holder->SetActive(true);
    // The first Awake switches the object off, so its own OnEnable is skipped and "b" and "c" are
    // not awakened yet.
    EXPECT_EQ(trace, (std::vector<std::string>{"a.Awake"}));
    EXPECT_FALSE(g->activeSelf());
    trace.clear();
    g->SetActive(true);
    // "a" has had its Awake and gets just OnEnable. The other two get both hooks in turn, each
    // component finishing its pair before the next one begins.
    EXPECT_EQ(trace,
              (std::vector<std::string>{"a.OnEnable", "b.Awake", "b.OnEnable", "c.Awake", "c.OnEnable"}));
}

TEST_F(EngineTest, ExitHooksRunChildrenFirstOnSceneUnloadAndEngineTeardown) {
    g_trace = nullptr;
    // Declared outside the block, so it is still there to receive the hooks that run while the
    // inner engine is destroyed.
    std::vector<std::string> order;
    g_trace = &order;
    {
        Engine inner;
        GameObject* a = GameObject::Create("a");
        a->AddComponent<Tagged>("a");
        GameObject* b = GameObject::Create("b", a->transform());
        b->AddComponent<Tagged>("b");
        GameObject::Create("c", b->transform())->AddComponent<Tagged>("c");
        GameObject::Create("d", a->transform())->AddComponent<Tagged>("d");
        order.clear();
    }
    // The tree is a with children b and d, and c under b. Each parent follows its children, which
    // gives c, b, d, a, and the whole tree is disabled before the first OnDestroy, so a destroy
    // hook can rely on nothing in the tree still being enabled.
    EXPECT_EQ(order, (std::vector<std::string>{"c.OnDisable", "b.OnDisable", "d.OnDisable", "a.OnDisable",
                                               "c.OnDestroy", "b.OnDestroy", "d.OnDestroy", "a.OnDestroy"}));
    g_trace = &trace;
}

// --- clock ---

TEST_F(EngineTest, AZeroDelayReArmRunsOncePerFrame) {
    GameObject* g = GameObject::Create("g");
    auto* r = g->AddComponent<Recorder>();
    int calls = 0;
    std::function<void()> again = [&] {
        ++calls;
        // Arms itself again from inside the call. The new call must wait for the next frame, or a
        // zero delay would keep the current frame running calls without end.
        r->Invoke("Again", 0.0f, again);
    };
    r->Invoke("Again", 0.0f, again);
    engine.Step(kFrame);
    EXPECT_EQ(calls, 1);
    engine.Step(kFrame);
    EXPECT_EQ(calls, 2);
    EXPECT_FALSE(log.Contains("delayed calls in one frame"));
    // The pending call refers to locals of this test, so it is cancelled before they go out of
    // scope.
    r->CancelInvoke();
}

TEST_F(EngineTest, ANonFiniteTimeScaleIsRefusedOrClamped) {
    // A value other than the default, so the check below can tell "kept the old scale" from "reset
    // to normal".
    Time::SetTimeScale(0.5f);
    Time::SetTimeScale(std::numeric_limits<float>::quiet_NaN());
    EXPECT_FLOAT_EQ(Time::timeScale(), 0.5f);
    EXPECT_EQ(log.Count("time scale"), 1);
    Time::SetTimeScale(std::numeric_limits<float>::infinity());
    EXPECT_FLOAT_EQ(Time::timeScale(), Engine::kMaxTimeScale);
    // Finite but far above the limit, so the clamp must compare sizes and not only look for
    // infinity.
    Time::SetTimeScale(1e30f);
    EXPECT_FLOAT_EQ(Time::timeScale(), Engine::kMaxTimeScale);
    engine.Step(kFrame);
    EXPECT_TRUE(std::isfinite(Time::time()));
}

TEST_F(EngineTest, InsideAPhysicsStepTimeIsTheFixedTime) {
    struct Probe : Component {
        std::vector<float> times;
        void FixedUpdate() override { times.push_back(Time::time()); }
    };
    auto* p = GameObject::Create("g")->AddComponent<Probe>();
    engine.Step(0.05f);
    // 0.05 s holds two fixed steps, ending at 0.02 and 0.04, with 0.01 s left over. Each step sees
    // its own end time, and after the frame the clock reads the full 0.05 s again.
    ASSERT_EQ(p->times.size(), 2u);
    EXPECT_FLOAT_EQ(p->times[0], 0.02f);
    EXPECT_FLOAT_EQ(p->times[1], 0.04f);
    EXPECT_FLOAT_EQ(Time::time(), 0.05f);
}

// --- many children ---

TEST_F(EngineTest, DestroyingTwentyThousandChildrenOneByOneKeepsTheSurvivorsInOrder) {
    GameObject* group = GameObject::Create("group");
    std::vector<GameObject*> children;
    for (int i = 0; i < 20000; ++i)
        children.push_back(GameObject::Create(std::to_string(i), group->transform()));
    for (int i = 0; i < 20000; ++i) {
        // Spares 7, 1007, 2007 and so on up to 19007, twenty in total and spread over the whole
        // list.
        if (i % 1000 == 7) continue;
        // Mixing immediate and deferred removal means the list shrinks while some of its entries
        // are only marked.
        if (i % 2) {
            DestroyImmediate(children[static_cast<size_t>(i)]);
        } else {
            Destroy(children[static_cast<size_t>(i)]);
        }
    }
    engine.Step(kFrame);
    Transform* t = group->transform();
    ASSERT_EQ(t->childCount(), 20);
    for (int k = 0; k < 20; ++k) {
        EXPECT_EQ(t->GetChild(k)->name(), std::to_string(k * 1000 + 7));
        // The stored index must agree with the real position after so many gaps have closed.
        EXPECT_EQ(t->GetChild(k)->GetSiblingIndex(), k);
    }
    GameObject::Create("late", t);
    EXPECT_EQ(t->GetChild(20)->name(), "late");
    // The sixth survivor is 5 * 1000 + 7, and it must be reachable by path as well as by index.
    EXPECT_EQ(GameObject::Find("group/5007"), t->GetChild(5)->gameObject());
}

namespace {
// Destroys its whole object from its OnDestroy, in the same destroy pass.
class TakesTheObjectAlong : public Recorder {
  public:
    void OnDestroy() override {
        Recorder::OnDestroy();
        // The deferred form, called while the destroy pass is already running, so the object joins
        // that same pass instead of waiting for another frame.
        Destroy(gameObject());
    }
};
}  // namespace

TEST_F(EngineTest, ManyComponentsOfOneObjectLeaveInOnePassEachThroughItsHooksOnce) {
    GameObject* g = GameObject::Create("g");
    std::vector<Recorder*> all;
    for (int i = 0; i < 5000; ++i) {
        auto* r = g->AddComponent<Recorder>();
        r->tag = std::to_string(i);
        all.push_back(r);
    }
    for (int i = 0; i < 5000; ++i) {
        // Leaves 3, 1003, 2003, 3003 and 4003, in the order in which they were added.
        if (i % 1000 != 3) Destroy(all[static_cast<size_t>(i)]);
    }
    trace.clear();
    engine.Step(kFrame);
    auto left = g->GetComponents<Recorder>();
    ASSERT_EQ(left.size(), 5u);
    for (size_t k = 0; k < left.size(); ++k) EXPECT_EQ(left[k]->tag, std::to_string(k * 1000 + 3));
    EXPECT_EQ(std::count(trace.begin(), trace.end(), "0.OnDestroy"), 1);
    // A survivor must not get an exit hook just because its neighbours leave.
    EXPECT_EQ(std::count(trace.begin(), trace.end(), "3.OnDestroy"), 0);

    // A component whose OnDestroy takes its object along: every hook still runs exactly once.
    auto* h = GameObject::Create("h");
    auto* a = h->AddComponent<TakesTheObjectAlong>();
    a->tag = "a";
    h->AddComponent<Recorder>()->tag = "b";
    Ref<GameObject> gone(h);
    Destroy(a);
    trace.clear();
    engine.Step(kFrame);
    EXPECT_FALSE(gone);
    // "b" is still alive during this frame and gets its Start and update lines too, so only the
    // exit hooks are compared.
    std::vector<std::string> exits;
    for (const auto& line : trace) {
        if (line.ends_with(".OnDisable") || line.ends_with(".OnDestroy")) exits.push_back(line);
    }
    // "a" goes through both hooks on its own. Its OnDestroy then dooms the object, which takes "b"
    // out; "a" must not be visited again with it.
    EXPECT_EQ(exits, (std::vector<std::string>{"a.OnDisable", "a.OnDestroy", "b.OnDisable", "b.OnDestroy"}));
}

// --- subsystems ---

namespace {
// Both this and Renderer report from their destructors, which shows when the engine lets go of
// them compared with the objects.
struct World : FrameSubsystem {
    ~World() override { Trace("World gone"); }
    void ObjectDestroyed(GameObject* g) override { Trace("World.ObjectDestroyed " + g->name()); }
};
struct Renderer : FrameSubsystem {
    explicit Renderer(int w) : width(w) {}
    ~Renderer() override { Trace("Renderer gone"); }
    int width;
};
// Asks for the subsystem from inside the exit hooks, so the current engine and its subsystems must
// still be reachable while the engine is being torn down.
struct WorldUser : Component {
    void OnDisable() override {
        Trace(Engine::Current()->Get<World>() ? "OnDisable sees World" : "no World");
    }
    void OnDestroy() override {
        Trace(Engine::Current()->Get<World>() ? "OnDestroy sees World" : "no World");
    }
};
// Writes the notifications it receives into the same trace as the component hooks, so their
// relative order can be compared.
struct Listener : FrameSubsystem {
    void ComponentDestroyed(Component* c) override { Trace("component " + c->TypeName()); }
    void LayerChanged(GameObject* g, int previous) override {
        Trace(Describe("layer", g, std::to_string(previous) + "->" + std::to_string(g->layer())));
    }
    void ActiveChanged(GameObject* g) override {
        Trace(Describe("active", g, g->activeInHierarchy() ? "on" : "off"));
    }
    void ObjectDestroyed(GameObject* g) override { Trace("deleted " + g->name()); }
    // Builds lines such as "layer child 0->8": what changed, the object's name, then the value.
    static std::string Describe(const char* what, GameObject* g, const std::string& v) {
        return std::string(what) + " " + g->name() + " " + v;
    }
};
}  // namespace

TEST_F(EngineTest, SubsystemsAreOwnedFoundByTypeAndOutliveEveryObject) {
    std::vector<std::string> order;
    g_trace = &order;
    {
        Engine inner;
        World& world = inner.AddSubsystem<World>();
        inner.AddSubsystem<Renderer>(720);
        EXPECT_EQ(inner.Get<World>(), &world);
        EXPECT_EQ(inner.Get<Renderer>()->width, 720);
        EXPECT_EQ(inner.Get<FrameSubsystem>(), &world) << "a base finds the first subsystem of that kind";
        EXPECT_EQ(inner.Get<Listener>(), nullptr);
        // A second add of the same type gives back the existing instance and logs it, so
        // references handed out earlier stay valid.
        EXPECT_EQ(&inner.AddSubsystem<World>(), &world);
        EXPECT_TRUE(log.Contains("added twice"));
        GameObject::Create("user")->AddComponent<WorldUser>();
    }
    // Objects leave first, while World can still be found. Then the subsystems go in the reverse
    // of the order they were added, so a later one may still use an earlier one in its destructor.
    EXPECT_EQ(order, (std::vector<std::string>{"OnDisable sees World", "OnDestroy sees World",
                                               "World.ObjectDestroyed user", "Renderer gone", "World gone"}));
    g_trace = &trace;
}

TEST_F(EngineTest, SubsystemsHearComponentRemovalLayerAndActivationChangesAndDeletion) {
    engine.AddSubsystem<Listener>();
    GameObject* parent = GameObject::Create("parent");
    GameObject* child = GameObject::Create("child", parent->transform());
    auto* r = child->AddComponent<Recorder>();
    trace.clear();

    child->SetLayer(8);
    child->SetLayer(8);
    child->SetLayer(40);
    EXPECT_EQ(trace, (std::vector<std::string>{"layer child 0->8"}))
        << "no change, no news; a bad layer is refused";
    trace.clear();

    parent->SetActive(false);
    // The component's hook comes first, and the child is reported before its parent.
    EXPECT_EQ(trace, (std::vector<std::string>{"r.OnDisable", "active child off", "active parent off"}));
    parent->SetActive(true);
    trace.clear();

    Destroy(r);
    engine.Step(kFrame);
    // The subsystem hears of the removal after the component's own exit hooks have run.
    EXPECT_EQ(trace, (std::vector<std::string>{"r.OnDisable", "r.OnDestroy", "component Recorder"}));
    trace.clear();

    child->AddComponent<Recorder>();
    trace.clear();
    DestroyImmediate(parent);
    EXPECT_EQ(trace,
              (std::vector<std::string>{"r.OnDisable", "r.OnDestroy", "deleted child", "deleted parent"}))
        << "a whole object's components go with it, not one by one";
}

// --- per-hook registration ---

namespace {
// Has lifecycle hooks but no per-frame ones, so the engine should never walk it during a frame.
struct NoHooks : Component {
    void Awake() override { Trace("n.Awake"); }
    void OnEnable() override { Trace("n.OnEnable"); }
    void OnDisable() override { Trace("n.OnDisable"); }
    void OnDestroy() override { Trace("n.OnDestroy"); }
};
// Implements no per-frame hook either, yet its Start must still be found and run in the first
// frame.
struct StartOnly : Component {
    void Start() override { Trace("s.Start"); }
};
struct FixedOnly : Component {
    void Start() override { Trace("f.Start"); }
    void FixedUpdate() override { Trace("f.FixedUpdate"); }
};
struct LateOnly : Component {
    void LateUpdate() override { Trace("l.LateUpdate"); }
};
struct UpdateOnly : Component {
    void Update() override { Trace("u.Update"); }
};
}  // namespace

TEST_F(EngineTest, AComponentIsWalkedOnlyInThePhasesItImplementsAndStillGetsItsLifecycle) {
    GameObject* g = GameObject::Create("g");
    g->AddComponent<NoHooks>();
    g->AddComponent<StartOnly>();
    g->AddComponent<FixedOnly>();
    g->AddComponent<LateOnly>();
    // Read before any step: the engine sorts components into its phase lists as they are added.
    // StartOnly and NoHooks appear in none of them.
    Engine::PhaseCounts counts = engine.walkedComponents();
    EXPECT_EQ(counts.fixedUpdate, 1u);
    EXPECT_EQ(counts.update, 0u);
    EXPECT_EQ(counts.lateUpdate, 1u);
    engine.Step(0.02f);
    EXPECT_EQ(trace, (std::vector<std::string>{"n.Awake", "n.OnEnable", "s.Start", "f.Start", "f.FixedUpdate",
                                               "l.LateUpdate"}))
        << "a component that opts out of Update keeps Start and FixedUpdate";
    trace.clear();
    // Off and on again gives a disable and enable pair without a second Awake, and the destroy
    // adds the final pair.
    g->SetActive(false);
    g->SetActive(true);
    DestroyImmediate(g);
    EXPECT_EQ(trace, (std::vector<std::string>{"n.OnDisable", "n.OnEnable", "n.OnDisable", "n.OnDestroy"}));
    counts = engine.walkedComponents();
    // Removal must take a component out of each list it was in, or a later frame would walk a dead
    // pointer.
    EXPECT_EQ(counts.fixedUpdate + counts.update + counts.lateUpdate, 0u);
}

TEST_F(EngineTest, ComponentsMadeByTheRegistryAreWalkedOnlyWhereTheyImplementAHook) {
    ComponentRegistry::Register<NoHooks>("CoreNoHooks");
    ComponentRegistry::Register<UpdateOnly>("CoreUpdateOnly");
    GameObject* g = GameObject::Create("g");
    // The registered factory knows the concrete type, so the hooks can be worked out just as with
    // AddComponent<T>.
    g->AddComponent(ComponentRegistry::Find("CoreNoHooks")->Create());
    g->AddComponent(ComponentRegistry::Find("CoreUpdateOnly")->Create());
    Engine::PhaseCounts counts = engine.walkedComponents();
    EXPECT_EQ(counts.fixedUpdate, 0u);
    EXPECT_EQ(counts.update, 1u);
    EXPECT_EQ(counts.lateUpdate, 0u);
    trace.clear();
    engine.Step(kFrame);
    EXPECT_EQ(trace, (std::vector<std::string>{"u.Update"}));

    // Made without the factory, a component is walked everywhere, to be safe.
    g->AddComponent(std::unique_ptr<Component>(new UpdateOnly()));
    counts = engine.walkedComponents();
    EXPECT_EQ(counts.fixedUpdate, 1u);
    // UpdateOnly from the registry and the one made by hand both count here, while the fixed count
    // of one comes from the handmade one alone.
    EXPECT_EQ(counts.update, 2u);
}

TEST_F(EngineTest, AComponentSwitchedOffBeforeItsStartStartsWhenItIsBackOn) {
    GameObject* g = GameObject::Create("g");
    auto* s = g->AddComponent<StartOnly>();
    // Switched off after being added but before the first step, so its Start is still owed and
    // must not be lost.
    s->SetEnabled(false);
    engine.Step(kFrame);
    EXPECT_TRUE(trace.empty());
    s->SetEnabled(true);
    engine.Step(kFrame);
    EXPECT_EQ(trace, (std::vector<std::string>{"s.Start"}));
    engine.Step(kFrame);
    EXPECT_EQ(trace.size(), 1u) << "Start runs once";
}

// --- liveness ---

TEST_F(EngineTest, RefsTestAsMissingOnceTheirObjectOrItsEngineIsGone) {
    // The refs are declared before the inner engine and outlive it, so testing them must work
    // without touching the objects or that engine.
    Ref<GameObject> object;
    Ref<Recorder> component;
    {
        Engine inner;
        GameObject* g = GameObject::Create("g");
        object = g;
        component = g->AddComponent<Recorder>();
        EXPECT_TRUE(object);
        EXPECT_TRUE(component.IsUsable());
    }
    EXPECT_FALSE(object);
    EXPECT_FALSE(component);
    EXPECT_FALSE(component.IsUsable());
    EXPECT_EQ(object.Get(), nullptr);
}

TEST_F(EngineTest, AReusedSlotNeverRevivesAnOldRefAndInstanceIdsAreNeverReused) {
    GameObject* first = GameObject::Create("first");
    Ref<GameObject> old(first);
    uint64_t oldId = first->GetInstanceID();
    DestroyImmediate(first);
    GameObject* second = GameObject::Create("second");
    Ref<GameObject> fresh(second);
    Ref<Transform> freshTransform(second->transform());
    // An object and its Transform each take a slot, so either of the new ones may have landed in
    // the freed one.
    EXPECT_TRUE(fresh.liveId().slot == old.liveId().slot || freshTransform.liveId().slot == old.liveId().slot)
        << "the freed slot is taken again";
    // The slot is in use again, yet the old ref stays empty, so its slot number alone cannot be
    // what decides whether it is alive.
    EXPECT_FALSE(old);
    EXPECT_TRUE(fresh);
    EXPECT_NE(second->GetInstanceID(), oldId);
    static_assert(sizeof(Ref<GameObject>) <= 2 * sizeof(void*), "a Ref is a plain value");
}

// --- physics support ---

TEST_F(EngineTest, DeliveringAHookReachesEachComponentSafelyWhileTheyChange) {
    struct Contact : Component {
        std::string tag;
        std::function<void(Contact&)> onHit;
    };
    GameObject* g = GameObject::Create("g");
    auto* a = g->AddComponent<Contact>();
    auto* b = g->AddComponent<Contact>();
    auto* c = g->AddComponent<Contact>();
    auto* off = g->AddComponent<Contact>();
    a->tag = "a";
    b->tag = "b";
    c->tag = "c";
    off->tag = "off";
    off->SetEnabled(false);
    // Changes the component list in the middle of a delivery: "b" is gone before its turn and
    // "added" arrives too late for this round. "off" is skipped because it is disabled.
    a->onHit = [&](Contact&) {
        DestroyImmediate(b);
        g->AddComponent<Contact>()->tag = "added";
    };
    auto deliver = [&] {
        Engine::DeliverToComponents(g, "OnTriggerEnter", [](Component& target) {
            // The callback is handed a plain Component, so it picks out the type it wants and
            // ignores others.
            if (auto* contact = dynamic_cast<Contact*>(&target)) {
                Trace(contact->tag);
                if (contact->onHit) contact->onHit(*contact);
            }
        });
    };
    deliver();
    EXPECT_EQ(trace, (std::vector<std::string>{"a", "c"})) << "removed and added ones are skipped";
    trace.clear();
    a->onHit = [&](Contact&) {
        // Destroys the component that holds this very lambda, so nothing captured may be used
        // after the call. The throw needs no capture.
        DestroyImmediate(g);
        throw std::runtime_error("hit after destroy");
    };
    deliver();
    // "c" and "added" were still to come, but their object is gone, so they must not be reached.
    EXPECT_EQ(trace, (std::vector<std::string>{"a"})) << "the delivery stops with its object";
    EXPECT_TRUE(log.Contains("hit after destroy"));
}

TEST_F(EngineTest, TheFixedStepFractionTellsHowFarTimeIsIntoTheNextStep) {
    engine.Step(0.05f);
    // Two steps cover 0.04 s, which leaves 0.01 of 0.02 s, or one half.
    EXPECT_NEAR(Time::fixedStepFraction(), 0.5f, 1e-4f);
    engine.Step(0.01f);
    // The total is now 0.06 s, exactly three steps. A rounding error that missed the third step
    // would give a value near one here. The last 0.005 s is then a quarter of a step.
    EXPECT_NEAR(Time::fixedStepFraction(), 0.0f, 1e-4f);
    engine.Step(0.005f);
    EXPECT_NEAR(engine.fixedStepFraction(), 0.25f, 1e-4f);
}

TEST_F(EngineTest, HooksAreSeenThroughBasesAndPrivateOverrides) {
    struct Base : Component {
        void Update() override {}
    };
    // Overrides nothing itself; the hook inherited from Base must still count, and the exact
    // comparison says that no other hook is reported.
    struct Derived : Base {};
    class Hidden : public Component {
        // Private, so code outside the class cannot name it, yet the engine can still call it
        // through the virtual function.
        void LateUpdate() override {}
    };
    struct Overloaded : Component {
        void FixedUpdate() override {}
        // An overload of the same name makes the plain address of FixedUpdate ambiguous. The test
        // therefore masks one bit: that hook must be reported, and further ones are tolerated.
        void FixedUpdate(int) {}
    };
    EXPECT_EQ(MakeComponent<NoHooks>()->frameHooks(), 0);
    EXPECT_EQ(MakeComponent<Derived>()->frameHooks(), kHookUpdate);
    EXPECT_EQ(MakeComponent<Hidden>()->frameHooks() & kHookLateUpdate, kHookLateUpdate);
    EXPECT_EQ(MakeComponent<Overloaded>()->frameHooks() & kHookFixedUpdate, kHookFixedUpdate);
}

TEST_F(EngineTest, APerStepCallSwitchedOffCostsNothingAndComesBackWhenSwitchedOn) {
    GameObject* g = GameObject::Create("g");
    auto* fixed = g->AddComponent<FixedOnly>();
    auto* update = g->AddComponent<UpdateOnly>();
    // Takes the component off the fixed-step list at once, without disabling it or affecting its
    // other hooks.
    fixed->SetFixedUpdateWanted(false);
    EXPECT_EQ(engine.walkedComponents().fixedUpdate, 0u);
    trace.clear();
    engine.Step(0.02f);
    EXPECT_EQ(std::count(trace.begin(), trace.end(), "f.FixedUpdate"), 0);

    fixed->SetFixedUpdateWanted(true);
    // A second entry in the list would make FixedUpdate run twice per step, so the repeated
    // request must change nothing.
    fixed->SetFixedUpdateWanted(true);  // twice is once
    EXPECT_EQ(engine.walkedComponents().fixedUpdate, 1u);
    trace.clear();
    engine.Step(0.02f);
    EXPECT_EQ(std::count(trace.begin(), trace.end(), "f.FixedUpdate"), 1);

    // One switched off before it ever started still starts and steps when switched on.
    GameObject* late = GameObject::Create("late");
    struct FixedOnlyNoStart : Component {
        // Opts out during Awake, before Start is due. Once it is switched on later, the steps must
        // still arrive.
        void Awake() override { SetFixedUpdateWanted(false); }
        void FixedUpdate() override { Trace("n.FixedUpdate"); }
    };
    auto* quiet = late->AddComponent<FixedOnlyNoStart>();
    engine.Step(0.02f);
    quiet->SetFixedUpdateWanted(true);
    trace.clear();
    engine.Step(0.02f);
    EXPECT_EQ(std::count(trace.begin(), trace.end(), "n.FixedUpdate"), 1);
    // Removes its fixed-step entry, so that the counts below depend on the first object alone.
    DestroyImmediate(late);

    // A type without a per-step hook cannot be switched on.
    update->SetFixedUpdateWanted(true);
    // The count stays at one, which is the FixedOnly component; UpdateOnly has no such hook and
    // adds nothing.
    EXPECT_EQ(engine.walkedComponents().fixedUpdate, 1u);
    // Off the list already when it is destroyed, so the removal must not take it off a second time
    // and upset the count.
    fixed->SetFixedUpdateWanted(false);
    DestroyImmediate(g);
    EXPECT_EQ(engine.walkedComponents().fixedUpdate, 0u);
}
