/*
 * Runs tweens and sequences in a real engine that is stepped by hand, then checks values,
 * callbacks and handles after a known number of frames. The fixture owns the engine; tweens are
 * made through the Tween calls, advance only when Frames or Step runs, and report back through
 * captured locals. Durations are picked to be whole numbers of 1/60 s frames, so a test can say on
 * which frame something must happen. Callbacks hold references to locals, so a tween has to
 * finish, be killed or lose its engine before those locals are used again or go away.
 */
#include "host/tween/Tween.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <stdexcept>
#include <string>
#include <vector>

#include "host/core/Component.h"
#include "host/core/Engine.h"
#include "host/core/GameObject.h"
#include "host/core/Random.h"
#include "host/core/RectTransform.h"
#include "host/core/Transform.h"
#include "host/ui/Image.h"
#include "host/ui/Text.h"
#include "support/LogCapture.h"

using namespace host;

namespace {

// The frame counts below follow from this: 0.05 s is 3 frames, 0.2 s is 12, 0.5 s is 30. Adding
// 1/60 up in float need not give those durations exactly, so the checks on the last frame also
// demand that rounding does not cost an extra frame.
constexpr float kFrame = 1.0f / 60.0f;

// A component whose address a value tween's setter keeps: touching it after it is gone is
// what the address sanitizer catches.
struct Gauge : Component {
    float value = 0;
    // Counts setter calls, so a test can tell how many ticks reached the component and not just
    // what the last one wrote.
    int writes = 0;
};

class TweenTest : public ::testing::Test {
  protected:
    // Game time moves only in here or in a direct Step, so nothing a test sets up advances between
    // two calls.
    void Frames(int n) {
        for (int i = 0; i < n; ++i) engine.Step(kFrame);
    }
    // The engine is not passed in: the object goes to the current engine, which is the fixture's,
    // and its components live no longer than that engine.
    Transform* NewTransform(const char* name = "target") { return GameObject::Create(name)->transform(); }

    Engine engine;
};

TEST_F(TweenTest, TheSystemJoinsTheEngineOnFirstUse) {
    // Must come before any tween is made, because the first Tween call is what adds the system.
    EXPECT_EQ(engine.Get<TweenSystem>(), nullptr);
    Tween::Scale(NewTransform(), Vector3(2), 1);
    ASSERT_NE(engine.Get<TweenSystem>(), nullptr);
    EXPECT_EQ(engine.Get<TweenSystem>()->activeCount(), 1u);
    Tween::Scale(NewTransform(), Vector3(2), 1);
    EXPECT_EQ(engine.Get<TweenSystem>()->activeCount(), 2u) << "one system for both";
}

TEST_F(TweenTest, AScaleReachesItsTargetExactlyAtTheDurationAndCompletesOnce) {
    Transform* t = NewTransform();
    int completed = 0;
    TweenHandle h = Tween::Scale(t, {2, 3, 4}, 0.3f).SetEase(Ease::Linear).OnComplete([&] { ++completed; });
    // The start is read at the first tick, not when the tween is made.
    t->SetLocalScale(Vector3(5));

    Frames(1);
    // One of 18 frames from the changed scale of 5 towards 2 gives 5 - 3/18, about 4.833. Had the
    // start been read when the tween was made, it would be 1 and the value would go up instead.
    EXPECT_NEAR(t->localScale().x, 5 + (2 - 5) / 18.0f, 1e-5f);
    Frames(8);
    EXPECT_NEAR(t->localScale().y, 4, 1e-4f) << "halfway between 5 and 3";
    Frames(8);
    // Frame 17 of 18. Together with the check one frame later this pins the end to a single frame,
    // neither early nor late.
    EXPECT_NE(t->localScale(), Vector3(2, 3, 4)) << "one frame short of the duration";
    EXPECT_EQ(completed, 0);
    EXPECT_TRUE(h.IsActive());

    Frames(1);
    EXPECT_EQ(t->localScale(), Vector3(2, 3, 4)) << "exact at 18 frames of 1/60 s";
    EXPECT_EQ(completed, 1);
    EXPECT_FALSE(h.IsActive());

    t->SetLocalScale(Vector3(9));
    Frames(30);
    EXPECT_EQ(t->localScale(), Vector3(9)) << "a finished tween writes nothing more";
    EXPECT_EQ(completed, 1);
}

TEST_F(TweenTest, EveryKindOfTweenLandsExactlyOnItsEndValue) {
    Transform* parent = NewTransform("parent");
    // The parent is moved and scaled so that a local move mixed up with a world move would miss
    // its end value. The parent's own tween runs at the same time and must leave the child's local
    // position alone.
    parent->SetPosition({10, 0, 0});
    parent->SetLocalScale(Vector3(2));
    Transform* child = GameObject::Create("child", parent)->transform();
    Transform* spinner = NewTransform("spinner");
    // From 350 to 10 degrees is 20 degrees through 0 but 340 the other way, so the midpoint shows
    // which way was taken.
    spinner->SetLocalEulerAngles({0, 350, 0});
    std::vector<float> values;
    auto* gauge = GameObject::Create("gauge")->AddComponent<Gauge>();

    // From far away to near the origin: start + (end - start) * 1 misses these ends in float.
    child->SetLocalPosition({-16.5956039f, 44.0649109f, -99.9771271f});
    const Vector3 near{0.994369626f, 0.865114748f, -0.743751049f};
    Tween::LocalMove(child, near, 0.5f);
    Tween::Move(parent, {-4, 5, 6}, 0.5f).SetEase(Ease::InOutCubic);
    Tween::LocalRotate(spinner, {0, 10, 0}, 0.5f).SetEase(Ease::Linear);
    Tween::Value(gauge, 100, 250, 0.5f, [&](float v) { values.push_back(v); }).SetEase(Ease::Linear);

    Frames(15);
    // The middle is 0 degrees, which may read as a little above 0 or a little below 360, so both
    // sides are accepted.
    const float midY = spinner->localEulerAngles().y;
    EXPECT_TRUE(midY > 355 || midY < 5) << "turns the short way through 0, not through 180: " << midY;
    Frames(15);

    EXPECT_EQ(child->localPosition(), near);
    EXPECT_EQ(parent->position(), Vector3(-4, 5, 6));
    // Only the rotation gets a tolerance: the angle is read back from the transform's rotation,
    // not kept as the number that was passed in.
    EXPECT_NEAR(spinner->localEulerAngles().y, 10, 1e-3f);
    // One setter call a frame for 30 frames. With a linear ease from 100 to 250 each call is 5
    // above the one before, so a repeated or skipped value shows up in the loop below.
    ASSERT_EQ(values.size(), 30u);
    EXPECT_EQ(values.back(), 250.0f);
    for (size_t i = 1; i < values.size(); ++i) EXPECT_GT(values[i], values[i - 1]);
}

TEST_F(TweenTest, AZeroNegativeOrNaNDurationCompletesAtTheFirstTick) {
    // With these a division by the duration gives no usable progress, and NaN also fails a test
    // such as d <= 0, so each has to be caught before the progress is worked out.
    const float durations[] = {0.0f, -1.0f, std::numeric_limits<float>::quiet_NaN()};
    for (float d : durations) {
        SCOPED_TRACE(d);
        Transform* t = NewTransform();
        int completed = 0;
        Tween::LocalMove(t, {7, 8, 9}, d).OnComplete([&] { ++completed; });
        EXPECT_EQ(t->localPosition(), Vector3(0)) << "nothing happens before the tick";
        Frames(1);
        EXPECT_EQ(t->localPosition(), Vector3(7, 8, 9));
        EXPECT_EQ(completed, 1);
        // Two more ticks show that the tween is really gone and does not complete again on each
        // frame.
        Frames(2);
        EXPECT_EQ(completed, 1);
    }
}

TEST_F(TweenTest, AnUnscaledTweenRunsWhileGameTimeStands) {
    Transform* scaled = NewTransform("scaled");
    Transform* unscaled = NewTransform("unscaled");
    Tween::Scale(scaled, Vector3(3), 0.2f);
    Tween::Scale(unscaled, Vector3(3), 0.2f).SetUpdate(true);
    Transform* spun = NewTransform("spun");
    Sequence s = Tween::NewSequence();
    s.Append(Tween::Rotate(spun, {0, 90, 0}, 0.1f))
        .AppendInterval(0.05f)
        .Append(Tween::LocalMoveX(spun, 4, 0.05f));
    // Set on the sequence only. Its inner tweens never ask for unscaled time themselves, so they
    // can move only if the sequence hands its own time down.
    s.SetUpdate(true);
    engine.SetTimeScale(0);
    // 12 frames are 0.2 s, the full length of the sequence: 0.1 for the turn, 0.05 of waiting and
    // 0.05 for the move.
    Frames(12);
    EXPECT_EQ(scaled->localScale(), Vector3(1)) << "game time did not move";
    EXPECT_EQ(unscaled->localScale(), Vector3(3));
    // A quarter turn about y brings the forward axis onto +x, which avoids comparing Euler angles.
    EXPECT_NEAR(spun->forward().x, 1, 1e-5f) << "an unscaled sequence runs its tweens too";
    EXPECT_EQ(spun->localPosition().x, 4);
}

TEST_F(TweenTest, KillByTargetStopsEveryTweenOfThatTargetAndNoOther) {
    Transform* a = NewTransform("a");
    Transform* b = NewTransform("b");
    int completed = 0;
    Tween::Scale(a, Vector3(2), 1).OnComplete([&] { ++completed; });
    Tween::LocalMove(a, Vector3(5), 1).OnComplete([&] { ++completed; });
    Tween::Scale(b, Vector3(2), 1).SetEase(Ease::Linear);
    Frames(6);
    // Taken after 6 of 60 frames, so both values are part of the way. A kill that jumped to the
    // end or went back to the start would differ from them.
    const Vector3 scaleA = a->localScale(), positionA = a->localPosition();

    // Kill returns how many tweens it stopped, here the scale and the move. Both go by target,
    // whatever property they drive.
    EXPECT_EQ(Tween::Kill(a), 2);
    EXPECT_EQ(Tween::Kill(a), 0) << "nothing left to kill";
    Frames(60);
    EXPECT_EQ(a->localScale(), scaleA);
    EXPECT_EQ(a->localPosition(), positionA);
    EXPECT_EQ(completed, 0) << "a killed tween does not complete";
    EXPECT_EQ(b->localScale(), Vector3(2)) << "the other target's tween ran on";
}

TEST_F(TweenTest, KillWithCompleteJumpsToTheEndAndRunsTheCallbackOnce) {
    Transform* a = NewTransform();
    int completed = 0;
    TweenHandle h = Tween::Scale(a, {4, 5, 6}, 1).OnComplete([&] { ++completed; });
    Frames(3);
    EXPECT_EQ(Tween::Kill(a, true), 1);
    EXPECT_EQ(a->localScale(), Vector3(4, 5, 6));
    EXPECT_EQ(completed, 1);
    // The handle now refers to a tween that has ended. Killing with completion a second time must
    // do nothing, or the callback would run twice.
    h.Kill(true);
    Frames(2);
    EXPECT_EQ(completed, 1);

    Transform* c = NewTransform();
    TweenHandle own = Tween::LocalMove(c, {1, 1, 1}, 1);
    // No tick has run, so no start value has been read; the kill has to work without one.
    own.Kill();
    EXPECT_FALSE(own.IsActive());
    Frames(60);
    EXPECT_EQ(c->localPosition(), Vector3(0)) << "killed through its handle before the first tick";
}

TEST_F(TweenTest, ADestroyedTargetEndsItsTweenWithoutTouchingIt) {
    auto* gauge = GameObject::Create("gauge")->AddComponent<Gauge>();
    Transform* moved = NewTransform("moved");
    int completed = 0;
    // The setter holds a raw pointer that the tween system knows nothing about. The system can
    // only protect it by checking the target before each call.
    TweenHandle valueTween = Tween::Value(gauge, 0, 1, 0.5f, [gauge](float v) {
                                 gauge->value = v;
                                 ++gauge->writes;
                             }).OnComplete([&] { ++completed; });
    TweenHandle moveTween = Tween::LocalMove(moved, Vector3(3), 0.5f).OnComplete([&] { ++completed; });
    Frames(3);
    ASSERT_EQ(gauge->writes, 3);

    // Gone at once: a write through the setter's pointer would be a use after free.
    DestroyImmediate(gauge->gameObject());
    // Waiting for the end of the frame counts as gone already.
    Destroy(moved->gameObject());
    // Checked before any further frame: the handle itself has to notice that the target is gone,
    // without waiting for a tick to remove the tween.
    EXPECT_FALSE(valueTween.IsActive());
    Frames(60);
    EXPECT_EQ(completed, 0);
    EXPECT_FALSE(moveTween.IsActive());
    // Being inactive is not enough; the next ticks also have to drop the entries, or dead tweens
    // would pile up.
    EXPECT_EQ(engine.Get<TweenSystem>()->activeCount(), 0u);
}

TEST_F(TweenTest, CallbacksMayKillTweensDestroyTargetsAndStartNewTweens) {
    Transform* first = NewTransform("first");
    Transform* killed = NewTransform("killed");
    auto* doomed = GameObject::Create("doomed")->AddComponent<Gauge>();
    Transform* later = NewTransform("later");
    int killedCompleted = 0;

    // All three tweens end on frame 6 and are updated in the order they were made, so this
    // callback runs while the other two still wait for their turn in the same tick. The list must
    // stand removal and growth while it is being walked.
    Tween::Scale(first, Vector3(2), 0.1f).OnComplete([&] {
        Tween::Kill(killed);
        DestroyImmediate(doomed->gameObject());
        // Zero duration means it completes at its first tick. That makes the waiting visible:
        // still 1 after frame 6, then 7 after frame 7.
        Tween::Scale(later, Vector3(7), 0);
    });
    Tween::Scale(killed, Vector3(2), 0.1f).OnComplete([&] { ++killedCompleted; });
    Tween::Value(doomed, 0, 1, 0.1f, [doomed](float v) {
        doomed->value = v;
        ++doomed->writes;
    });

    Frames(6);
    EXPECT_EQ(first->localScale(), Vector3(2));
    EXPECT_EQ(killedCompleted, 0) << "killed by the earlier callback in the same tick";
    EXPECT_EQ(later->localScale(), Vector3(1)) << "a tween made during the tick waits for the next frame";
    Frames(1);
    EXPECT_EQ(later->localScale(), Vector3(7));
}

TEST_F(TweenTest, AThrowingCallbackIsLoggedAndTheOtherTweensGoOn) {
    testsupport::LogCapture log;
    Transform* a = NewTransform("a");
    Transform* b = NewTransform("b");
    Tween::Scale(a, Vector3(2), 0.05f).OnComplete([] { throw std::runtime_error("callback broke"); });
    Tween::Value(b, 0, 1, 0.05f, [](float) { throw std::runtime_error("setter broke"); });
    Transform* c = NewTransform("c");
    // Made last, so it is updated after both throwing tweens. It reaches 3 only if each exception
    // is caught around its own tween and not around the whole tick.
    Tween::Scale(c, Vector3(3), 0.05f);
    Frames(3);
    EXPECT_EQ(c->localScale(), Vector3(3));
    EXPECT_TRUE(log.Contains("callback broke"));
    EXPECT_TRUE(log.Contains("setter broke"));
}

TEST(TweenWithoutEngineTest, AHandleOutlivingItsEngineIsHarmlessAndNoEngineMeansNoTween) {
    // Declared outside the inner block so that it is still there once the engine and its tween
    // system are destroyed. This test stays off the fixture, because that would keep an engine
    // alive.
    TweenHandle h;
    {
        Engine engine;
        h = Tween::Scale(GameObject::Create("t")->transform(), Vector3(2), 1);
        EXPECT_TRUE(h.IsActive());
    }
    EXPECT_FALSE(h.IsActive());
    // Each setter on a dead handle has to do nothing and still return something to chain on, so
    // calling code need not check between the calls.
    h.SetEase(Ease::Linear).OnComplete([] {}).Kill(true);

    // The rest of the test means something only without a current engine, so it stops here if one
    // is left over.
    ASSERT_EQ(Engine::Current(), nullptr);
    testsupport::LogCapture log;
    EXPECT_FALSE(Tween::Value(nullptr, 0, 1, 1, [](float) {}).IsActive());
    EXPECT_TRUE(log.Contains("no engine"));
    EXPECT_EQ(Tween::Kill(nullptr), 0);
}

// --- more of the same kind of tests: loops, delays, sequences, paths, fades ---

// A component with a public colour, one with accessors, and a group alpha: what fades drive.
struct Tint : Component {
    Color color{1, 0.5f, 0.25f, 1};
};
// Here color is a method with a setter beside it, while in Tint it is a plain field. The same
// tween calls have to compile for both, reading the start and writing the result in whichever way
// the component offers.
struct Swatch : Component {
    Color color() const { return c; }
    void SetColor(Color v) { c = v; }
    Color c{0, 0, 0, 1};
};
struct Group : Component {
    float alpha = 1;
};

TEST_F(TweenTest, YoyoLoopsEndOnTheStartAfterAnEvenCountAndOnTheEndAfterAnOddOne) {
    struct Case {
        int loops;
        LoopType type;
        float at45, at60;  // scale x at 0.75 s and at the end of two loops
        float end;
    };
    // A loop is 0.5 s, or 30 frames, from 1 to 3. At 45 frames each row is in the middle of its
    // second loop and reads 2 whichever way it runs; the direction shows at the turns and at the
    // end.
    const Case cases[] = {
        {2, LoopType::Yoyo, 2, 1, 1},
        {3, LoopType::Yoyo, 2, 1, 3},
        {2, LoopType::Restart, 2, 3, 3},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.loops << " loops, type " << static_cast<int>(c.type));
        Transform* t = NewTransform();
        int completed = 0;
        Tween::Scale(t, Vector3(3), 0.5f).SetEase(Ease::Linear).SetLoops(c.loops, c.type).OnComplete([&] {
            ++completed;
        });
        Frames(15);
        EXPECT_NEAR(t->localScale().x, 2, 1e-4f);
        Frames(15);
        // Frame 30 belongs to two loops. Restart already shows the start of the next one, which is
        // 1, while Yoyo turns around at the end value 3.
        EXPECT_NEAR(t->localScale().x, c.type == LoopType::Restart ? 1 : 3, 1e-4f) << "at the loop's turn";
        Frames(15);
        EXPECT_NEAR(t->localScale().x, c.at45, 1e-4f);
        Frames(15);
        if (c.loops == 2) {
            EXPECT_EQ(t->localScale().x, c.at60) << "exact at the end";
            EXPECT_EQ(completed, 1);
        } else {
            EXPECT_EQ(completed, 0);
            // The third loop needs another 30 frames, and the completion has to wait for it: it
            // belongs to the whole tween, not to each loop.
            Frames(30);
            EXPECT_EQ(t->localScale().x, c.end);
            EXPECT_EQ(completed, 1);
        }
        Frames(30);
        EXPECT_EQ(completed, 1);
    }
}

TEST_F(TweenTest, AnEndlessYoyoKeepsSwingingUntilKilled) {
    Transform* t = NewTransform();
    TweenHandle pulse =
        Tween::Scale(t, Vector3(1.1f), 0.8f).SetEase(Ease::Linear).SetLoops(-1, LoopType::Yoyo);
    // A loop is 0.8 s, or 48 frames, so 1200 + 24 frames make 25 and a half loops. In the middle
    // of a loop the scale is 1.05 in either direction. The tolerance is wider than elsewhere
    // because of the many added frame times.
    Frames(60 * 20 + 24);  // 25 loops and a half: on a forward one
    EXPECT_NEAR(t->localScale().x, 1.05f, 1e-3f);
    Frames(48);  // half of a backward one
    EXPECT_NEAR(t->localScale().x, 1.05f, 1e-3f);
    EXPECT_TRUE(pulse.IsPlaying());
    pulse.Kill();
    EXPECT_FALSE(pulse.IsActive());
    EXPECT_EQ(engine.Get<TweenSystem>()->activeCount(), 0u);
}

TEST_F(TweenTest, ADelayWaitsAndTheStartIsReadWhenItEnds) {
    Transform* t = NewTransform();
    std::vector<std::string> log;
    // OnStart fires when the delay is over, not when the tween is made, and at that moment the
    // target still stands where the test moved it.
    Tween::LocalMoveX(t, 10, 0.5f).SetEase(Ease::Linear).SetDelay(0.5f).OnStart([&] {
        log.push_back("start x=" + std::to_string(static_cast<int>(t->localPosition().x)));
    });
    Frames(15);
    t->SetLocalPosition({4, 7, 0});  // moved while the tween waits
    Frames(15);
    EXPECT_NEAR(t->localPosition().x, 4, 1e-4f) << "nothing but the start written during the delay";
    EXPECT_EQ(log, std::vector<std::string>{"start x=4"});
    Frames(15);
    // Read from x = 4 at frame 30, the half way point at frame 45 is 4 + (10 - 4) / 2 = 7. A start
    // read at creation would give 5.
    EXPECT_NEAR(t->localPosition().x, 7, 1e-3f) << "halfway from where it stood when the delay ended";
    EXPECT_EQ(t->localPosition().y, 7) << "a one-axis move leaves the others";
    Frames(15);
    EXPECT_EQ(t->localPosition().x, 10);
}

TEST_F(TweenTest, AnUnscaledDelayedTweenRunsAtTimeScaleZero) {
    Transform* t = NewTransform();
    engine.SetTimeScale(0);
    Tween::Scale(t, Vector3(2), 0.25f).SetDelay(0.25f).SetUpdate(true);
    Transform* scaled = NewTransform("scaled");
    Tween::Scale(scaled, Vector3(2), 0.25f).SetDelay(0.25f);
    // 30 frames are the delay plus the duration. The delay has to count unscaled time as well, or
    // the tween would never begin at time scale 0.
    Frames(30);
    EXPECT_EQ(t->localScale(), Vector3(2));
    EXPECT_EQ(scaled->localScale(), Vector3(1));
}

TEST_F(TweenTest, CallbacksRunInTheirOrderOnceEach) {
    Transform* t = NewTransform();
    std::vector<std::string> log;
    Tween::Scale(t, Vector3(2), 0.05f)
        .OnStart([&] { log.push_back("start"); })
        .OnUpdate([&] { log.push_back("update"); })
        .OnComplete([&] { log.push_back("complete"); })
        .OnKill([&] { log.push_back("kill"); });
    Frames(5);
    // Three frames give three updates. The update of the last frame comes before the completion,
    // and the kill call comes last even when the tween ends by itself.
    EXPECT_EQ(log, (std::vector<std::string>{"start", "update", "update", "update", "complete", "kill"}));

    log.clear();
    TweenHandle h = Tween::Scale(t, Vector3(3), 1).OnComplete([&] { log.push_back("complete"); }).OnKill([&] {
        log.push_back("kill");
    });
    Frames(2);
    h.Kill();
    // The second call finds the tween gone, so the kill callback must not run again.
    h.Kill();
    EXPECT_EQ(log, std::vector<std::string>{"kill"}) << "killed without complete: no completion";
}

TEST_F(TweenTest, WithAutoKillOffAFinishedTweenWaitsAndCanBeRestartedOrRewound) {
    Transform* t = NewTransform();
    int completed = 0;
    TweenHandle h =
        Tween::Scale(t, Vector3(2), 0.2f).SetEase(Ease::Linear).SetAutoKill(false).OnComplete([&] {
            ++completed;
        });
    // The tween takes 12 frames; the other 8 show that it stays finished without writing or
    // completing again.
    Frames(20);
    EXPECT_EQ(t->localScale(), Vector3(2));
    EXPECT_EQ(completed, 1);
    EXPECT_TRUE(h.IsActive()) << "kept";
    EXPECT_FALSE(h.IsPlaying());
    EXPECT_TRUE(h.IsComplete());
    EXPECT_EQ(engine.Get<TweenSystem>()->activeCount(), 1u);

    h.Restart();
    // Restart writes the start value at once, without a tick. It keeps the 1 it read on the first
    // run; reading again would take the present 2 and leave nothing to animate.
    EXPECT_EQ(t->localScale(), Vector3(1)) << "back at the start value it read the first time";
    Frames(6);
    EXPECT_NEAR(t->localScale().x, 1.5f, 1e-4f);
    Frames(6);
    // Completion is counted for each pass, so a restarted tween reports again.
    EXPECT_EQ(completed, 2);

    h.Rewind();
    EXPECT_EQ(t->localScale(), Vector3(1));
    // Longer than the whole tween, so it would have finished by now if Rewind had left it playing.
    Frames(30);
    EXPECT_EQ(t->localScale(), Vector3(1)) << "rewound is paused";
    h.Play();
    Frames(12);
    EXPECT_EQ(t->localScale(), Vector3(2));
    EXPECT_EQ(completed, 3);
    // With auto kill off nothing else removes it, so the owner has to kill it.
    h.Kill();
    EXPECT_FALSE(h.IsActive());
}

TEST_F(TweenTest, PauseHoldsATweenWhereItIsAndPlayGoesOn) {
    Transform* t = NewTransform();
    TweenHandle h = Tween::LocalMoveX(t, 6, 0.5f).SetEase(Ease::Linear);
    Frames(10);
    h.Pause();
    const float held = t->localPosition().x;
    Frames(60);
    EXPECT_EQ(t->localPosition().x, held);
    EXPECT_FALSE(h.IsPlaying());
    h.Play();
    // 10 frames before the pause and 20 after make the full 30; the 60 paused ones must not count.
    Frames(20);
    EXPECT_EQ(t->localPosition().x, 6);
}

TEST_F(TweenTest, ACallbackRestartingItsOwnTweenPlaysItAgain) {
    Transform* t = NewTransform();
    int runs = 0;
    // Declared before it is assigned because the callback captures it by reference. By the time
    // the callback runs it holds the tween's own handle.
    TweenHandle h;
    h = Tween::Scale(t, Vector3(2), 0.1f).SetEase(Ease::Linear).OnComplete([&] {
        if (++runs < 3) h.Restart();
    });
    // Three runs of 6 frames fit into 30. A restart from inside the completion has to cancel the
    // automatic kill of that run; the third run does not restart, so the tween is removed.
    Frames(30);
    EXPECT_EQ(runs, 3);
    EXPECT_EQ(t->localScale(), Vector3(2));
    EXPECT_FALSE(h.IsActive());
}

TEST_F(TweenTest, ASequencePlacesAppendJoinInsertIntervalAndCallsOnOneTimeline) {
    Transform* a = NewTransform("a");
    Transform* b = NewTransform("b");
    auto* gauge = GameObject::Create("gauge")->AddComponent<Gauge>();
    std::vector<std::pair<std::string, uint64_t>> done;
    // Records the name together with the frame it happened on. The pointer is kept as it is, which
    // works because the names passed in are string literals.
    auto mark = [&](const char* what) {
        return [&done, what, this] { done.emplace_back(what, engine.frameCount()); };
    };

    Sequence s = Tween::NewSequence();
    // Join starts with the last appended tween, so both begin at 0. The interval then runs from
    // 0.5 to 0.75 and the value tween from 0.75 to 1.25. Insert and InsertCallback take times of
    // their own and do not move the end, which is where AppendCallback lands.
    s.Append(Tween::Scale(a, Vector3(2), 0.5f).SetEase(Ease::Linear).OnComplete(mark("scale a")))
        .Join(Tween::LocalMoveX(a, 10, 0.25f).SetEase(Ease::Linear).OnComplete(mark("move a")))
        .AppendInterval(0.25f)
        .Append(Tween::Value(gauge, 0, 1, 0.5f, [gauge](float v) { gauge->value = v; })
                    .SetEase(Ease::Linear)
                    .OnComplete(mark("value")))
        .Insert(0.1f, Tween::Scale(b, Vector3(3), 0.2f).SetEase(Ease::Linear).OnComplete(mark("scale b")))
        .AppendCallback(mark("end call"))
        .InsertCallback(0.6f, mark("mid call"));
    s.OnComplete(mark("sequence"));
    EXPECT_FLOAT_EQ(s.Duration(), 1.25f);
    const uint64_t start = engine.frameCount();

    Frames(15);  // 0.25 s
    EXPECT_NEAR(a->localScale().x, 1.5f, 1e-4f);
    EXPECT_EQ(a->localPosition().x, 10) << "the joined move ran beside the scale";
    // 0.15 s into a tween of 0.2 s, from 1 to 3: 1 + 2 * 0.75 = 2.5.
    EXPECT_NEAR(b->localScale().x, 2.5f, 1e-4f) << "inserted at 0.1 s";
    Frames(30);  // 0.75 s
    EXPECT_EQ(a->localScale(), Vector3(2));
    EXPECT_NEAR(gauge->value, 0, 1e-4f) << "the interval held the value tween back";
    Frames(15);  // 1.0 s
    EXPECT_NEAR(gauge->value, 0.5f, 1e-4f);
    Frames(30);

    // Each end time times 60 gives the frame: 0.25 s is 15, 0.3 is 18, 0.6 is 36, 1.25 is 75.
    // Three entries share frame 75 and their order matters: the tween, then the call placed at its
    // end, then the sequence itself.
    std::vector<std::pair<std::string, uint64_t>> want = {
        {"move a", start + 15}, {"scale b", start + 18},  {"scale a", start + 30}, {"mid call", start + 36},
        {"value", start + 75},  {"end call", start + 75}, {"sequence", start + 75}};
    EXPECT_EQ(done, want);
    EXPECT_EQ(gauge->value, 1);
}

TEST_F(TweenTest, PrependPutsATweenFirstAndMovesTheRestLater) {
    Transform* t = NewTransform();
    Sequence s = Tween::NewSequence();
    // The prepends stack in front of each other, so the last one made comes first: the wait from 0
    // to 0.25 s, the scale to 0.5, then the move, pushed from 0 to 0.5 and ending at 1.0.
    s.Append(Tween::LocalMoveX(t, 10, 0.5f).SetEase(Ease::Linear))
        .Prepend(Tween::Scale(t, Vector3(2), 0.25f).SetEase(Ease::Linear))
        .PrependInterval(0.25f);
    EXPECT_FLOAT_EQ(s.Duration(), 1.0f);
    Frames(15);
    EXPECT_EQ(t->localScale(), Vector3(1));
    Frames(15);
    EXPECT_EQ(t->localScale(), Vector3(2));
    EXPECT_NEAR(t->localPosition().x, 0, 1e-4f);
    Frames(15);
    EXPECT_NEAR(t->localPosition().x, 5, 1e-3f);
    Frames(15);
    EXPECT_EQ(t->localPosition().x, 10);
}

TEST_F(TweenTest, ASequenceOfMovesOnOneValueChainsEachFromWhereTheLastEnded) {
    // In, a hold that is a move to the same place, out: each step starts where the last one
    // ended, also when a long frame jumps over a whole step.
    Transform* t = NewTransform();
    t->SetLocalPosition({0, 200, 0});
    int completed = 0;
    Sequence s = Tween::NewSequence();
    // The second and third tweens read their start when their turn comes. If all three read 200 at
    // the beginning, the hold would slide down from 200 and the last move would not move at all.
    s.Append(Tween::LocalMoveY(t, 0, 0.2f).SetEase(Ease::OutExpo))
        .Append(Tween::LocalMoveY(t, 0, 1))
        .Append(Tween::LocalMoveY(t, 200, 0.2f).SetEase(Ease::InExpo))
        .OnComplete([&] { ++completed; });
    Frames(12);
    EXPECT_EQ(t->localPosition().y, 0);
    engine.Step(0.3f);  // inside the hold
    EXPECT_EQ(t->localPosition().y, 0);
    // 0.2 + 0.3 + 41 frames is about 1.183 s, just inside the hold that ends at 1.2 s. The 13
    // frames after it bring the time to 1.4 s, the end of the sequence.
    Frames(41);
    EXPECT_EQ(t->localPosition().y, 0) << "still holding just before 1.2 s";
    Frames(13);
    EXPECT_EQ(t->localPosition().y, 200);
    EXPECT_EQ(completed, 1);
}

TEST_F(TweenTest, SequenceLoopsReplayTheirTweensAndCallsOrRunThemBackwards) {
    struct Case {
        LoopType type;
        Vector3 at75;  // at 1.25 s: a quarter into the second loop
    };
    // At 1.25 s Restart is at 0.25 s of a new pass: x is halfway to 10 and y has to be back at 0.
    // Yoyo is 0.25 s back from the end, at 0.75 s: x is still 10 and y is halfway between 5 and 0.
    const Case cases[] = {{LoopType::Restart, {5, 0, 0}}, {LoopType::Yoyo, {10, 2.5f, 0}}};
    for (const Case& c : cases) {
        SCOPED_TRACE(static_cast<int>(c.type));
        Transform* t = NewTransform();
        int calls = 0, completed = 0;
        Sequence s = Tween::NewSequence();
        s.Append(Tween::LocalMoveX(t, 10, 0.5f).SetEase(Ease::Linear))
            .Append(Tween::LocalMoveY(t, 5, 0.5f).SetEase(Ease::Linear))
            .InsertCallback(0.25f, [&] { ++calls; });
        s.SetLoops(2, c.type).OnComplete([&] { ++completed; });
        Frames(45);
        EXPECT_NEAR(t->localPosition().y, 2.5f, 1e-3f);
        Frames(30);
        EXPECT_NEAR(t->localPosition().x, c.at75.x, 1e-3f);
        EXPECT_NEAR(t->localPosition().y, c.at75.y, 1e-3f);
        Frames(45);
        EXPECT_EQ(completed, 1);
        // After two loops Yoyo has undone both moves, while Restart rests at the end of the
        // timeline.
        EXPECT_EQ(t->localPosition(), c.type == LoopType::Yoyo ? Vector3(0) : Vector3(10, 5, 0));
        // The call at 0.25 s is passed twice in both cases, but the second pass of Yoyo goes
        // backwards over it and does not count.
        EXPECT_EQ(calls, c.type == LoopType::Yoyo ? 1 : 2) << "calls run going forward";
    }
}

TEST_F(TweenTest, TweensInASequenceAreRunByItAlone) {
    testsupport::LogCapture log;
    Transform* t = NewTransform();
    TweenHandle inner = Tween::Scale(t, Vector3(2), 0.5f).SetEase(Ease::Linear);
    // Appending takes the tween over from the system, so the count below is 1 and not 2. Were it
    // left in both places, it would advance twice a frame.
    Sequence s = Tween::NewSequence().Append(inner);
    EXPECT_EQ(engine.Get<TweenSystem>()->activeCount(), 1u) << "only the sequence";
    // The handle still names the tween, but its time belongs to the sequence, so pausing it alone
    // is refused with a log line.
    inner.Pause();
    EXPECT_TRUE(log.Contains("inside a sequence"));
    Sequence other = Tween::NewSequence().Append(inner);
    EXPECT_TRUE(log.Contains("in a sequence already"));
    Frames(15);
    EXPECT_NEAR(t->localScale().x, 1.5f, 1e-4f) << "once, not twice a frame";
    Transform* late = NewTransform("late");
    // The sequence has been ticked, so its timeline is fixed. The append is refused and the
    // duration stays at 0.5 s.
    s.Append(Tween::Scale(late, Vector3(3), 1));
    EXPECT_TRUE(log.Contains("has started"));
    EXPECT_FLOAT_EQ(s.Duration(), 0.5f);
    Frames(15);
    EXPECT_EQ(t->localScale(), Vector3(2));
}

TEST_F(TweenTest, KillByTargetReachesTweensInsideSequencesAndSequencesOnTheTarget) {
    Transform* a = NewTransform("a");
    Transform* b = NewTransform("b");
    Sequence s = Tween::NewSequence();
    s.Append(Tween::Scale(a, Vector3(2), 1).SetEase(Ease::Linear))
        .Join(Tween::Scale(b, Vector3(2), 1).SetEase(Ease::Linear));
    Frames(15);
    // The kill looks inside sequences and takes out just the one tween. The sequence has no target
    // of its own here, so it is neither counted nor stopped.
    EXPECT_EQ(Tween::Kill(a), 1);
    const Vector3 heldA = a->localScale();
    Frames(45);
    EXPECT_EQ(a->localScale(), heldA);
    EXPECT_EQ(b->localScale(), Vector3(2)) << "the sequence ran its other tween on";

    Transform* c = NewTransform("c");
    int completed = 0;
    // Given a target, the sequence as a whole can be found by Kill. It counts as one, and
    // completing it carries the inner tween to its end value as well.
    Sequence owned = Tween::NewSequence(c);
    owned.Append(Tween::Scale(c, Vector3(4), 1)).OnComplete([&] { ++completed; });
    Frames(3);
    EXPECT_EQ(Tween::Kill(c, true), 1) << "the sequence, its tween going with it";
    EXPECT_EQ(c->localScale(), Vector3(4));
    EXPECT_EQ(completed, 1);
    EXPECT_FALSE(owned.IsActive());
}

TEST_F(TweenTest, ATargetDestroyedInsideASequenceIsNeverTouchedAgain) {
    auto* gauge = GameObject::Create("gauge")->AddComponent<Gauge>();
    Transform* other = NewTransform();
    int sequenceDone = 0;
    Sequence s = Tween::NewSequence();
    s.Append(Tween::Value(gauge, 0, 1, 1,
                          [gauge](float v) {
                              gauge->value = v;
                              ++gauge->writes;
                          }))
        .Join(Tween::Scale(other, Vector3(2), 1))
        .OnComplete([&] { ++sequenceDone; });
    Frames(10);
    ASSERT_EQ(gauge->writes, 10);
    DestroyImmediate(gauge->gameObject());  // a write through the setter now is a use after free
    // The sequence keeps its length and still completes: a lost target silences one tween, not the
    // timeline around it.
    Frames(60);
    EXPECT_EQ(other->localScale(), Vector3(2));
    EXPECT_EQ(sequenceDone, 1);
}

TEST_F(TweenTest, ACallbackMayDestroyItsOwnTargetOrKillItsSequenceMidUpdate) {
    // The setter and the update call destroy their own target: nothing after may touch it.
    auto* gauge = GameObject::Create("gauge")->AddComponent<Gauge>();
    int completed = 0;
    Tween::Value(gauge, 0, 1, 1, [gauge](float v) {
        gauge->value = v;
        // Both callbacks add to writes: the setter makes it 1 and the update 2 on the first frame,
        // then the setter makes it 3 on the second and destroys the target. The update call due
        // right after that in the same tick has to be skipped, since it would use the dead
        // pointer.
        if (++gauge->writes == 3) DestroyImmediate(gauge->gameObject());
    }).OnUpdate([gauge] {
          ++gauge->writes;
      }).OnComplete([&] { ++completed; });

    auto* second = GameObject::Create("second")->AddComponent<Gauge>();
    // Here the update call removes the target, so the check has to be repeated after it, before
    // anything else is written or the completion is reported.
    Tween::Scale(second->transform(), Vector3(2), 0.1f)
        .OnUpdate([second] { DestroyImmediate(second->gameObject()); })
        .OnComplete([&] { ++completed; });

    Transform* t = NewTransform();
    int calls = 0;
    Sequence s = Tween::NewSequence();
    s.Append(Tween::Scale(t, Vector3(2), 0.1f)).AppendCallback([&] {
        ++calls;
        // The sequence is captured by reference and ended from within its own update. The next
        // call sits at the same 0.1 s, so the sequence has to look again after each call whether
        // it is still alive, not only once a tick.
        s.Kill();
    });
    s.AppendCallback([&] { ++calls; }).Append(Tween::Scale(t, Vector3(5), 0.1f));
    Frames(30);
    EXPECT_EQ(completed, 0);
    EXPECT_EQ(calls, 1) << "the sequence stopped where its call killed it";
    EXPECT_EQ(t->localScale(), Vector3(2));
}

TEST_F(TweenTest, APathPassesEveryWaypointAtAnEvenSpeedAndEndsOnTheLast) {
    // With the start at the origin the straight legs are 10 units each, 30 in all. Over 3 s that
    // is 10 units a second, so the linear path reaches a corner every 60 frames.
    const std::vector<Vector3> square = {{10, 0, 0}, {10, 0, 10}, {0, 0, 10}};
    for (PathType type : {PathType::Linear, PathType::CatmullRom}) {
        SCOPED_TRACE(static_cast<int>(type));
        Transform* t = NewTransform();
        std::vector<Vector3> seen;
        PathOptions options;
        options.type = type;
        Tween::Path(t, square, 3, options).SetEase(Ease::Linear).OnUpdate([&] {
            seen.push_back(t->position());
        });
        Frames(180);
        ASSERT_EQ(seen.size(), 180u);
        EXPECT_EQ(t->position(), square.back());
        for (const Vector3& w : square) {
            // Starts far above any real distance so that the first sample replaces it. A step is
            // about 0.17 units, so a path through the waypoint leaves some sample within 0.2 of
            // it.
            float nearest = 1e9f;
            for (const Vector3& p : seen) nearest = std::min(nearest, glm::length(p - w));
            EXPECT_LT(nearest, 0.2f) << "passes (" << w.x << ", " << w.z << ")";
        }
        if (type == PathType::Linear) {
            // The first sample is taken after one frame, so index 59 is the state at 60 frames, or
            // 1 s.
            EXPECT_NEAR(glm::length(seen[59] - square[0]), 0, 1e-3f)
                << "a third of the length at a third of the time";
            EXPECT_NEAR(glm::length(seen[119] - square[1]), 0, 1e-3f);
            EXPECT_NEAR(seen[29].x, 5, 1e-3f);
        } else {
            // Index 89 is 1.5 s, halfway in time, where the straight path would be in the middle
            // of the second leg.
            EXPECT_GT(glm::length(seen[89] - Vector3(10, 0, 5)), 0.01f) << "a curve, not the straight edge";
        }
        // Even speed: no frame's step is far from the average.
        const float average = 30.0f / 180;
        for (size_t i = 1; i < seen.size(); ++i)
            EXPECT_NEAR(glm::length(seen[i] - seen[i - 1]), average, average * 0.35f);
    }
}

TEST_F(TweenTest, APathCanFaceAlongItselfPauseAndRestartFromItsStart) {
    Transform* parent = NewTransform("parent");
    // The parent's offset separates the two readings: a path taken as world positions would bring
    // the ship near x = 5 and not 105.
    parent->SetPosition({100, 0, 0});
    Transform* ship = GameObject::Create("ship", parent)->transform();
    PathOptions options;
    options.type = PathType::Linear;
    options.local = true;
    options.orientToPath = true;
    TweenHandle path = Tween::Path(ship, {{10, 0, 0}, {10, 0, 10}}, 2, options)
                           .SetEase(Ease::Linear)
                           .SetLoops(-1)
                           .SetAutoKill(false);
    Frames(30);
    EXPECT_NEAR(ship->localPosition().x, 5, 1e-3f);
    EXPECT_NEAR(ship->position().x, 105, 1e-3f) << "local to the parent";
    EXPECT_NEAR(ship->forward().x, 1, 1e-3f) << "faces +x on the first leg";
    // 90 frames are 1.5 s. At 10 units a second that is 15 units, 5 into the second leg, so the
    // ship has to have turned at the corner.
    Frames(60);
    EXPECT_NEAR(ship->forward().z, 1, 1e-3f) << "faces +z on the second";

    path.Pause();
    const Vector3 held = ship->localPosition();
    Frames(30);
    EXPECT_EQ(ship->localPosition(), held);
    path.Play();
    Frames(15);
    EXPECT_NE(ship->localPosition(), held);

    path.Restart(false);
    // The position is written at once, and it is the start kept from the first run, not the place
    // where the path was interrupted.
    EXPECT_EQ(ship->localPosition(), Vector3(0)) << "back at the start of its path";
    Frames(30);
    EXPECT_NEAR(ship->localPosition().x, 5, 1e-3f);
}

TEST_F(TweenTest, FadesChangeOnlyTheAlphaOfImagesTextsAndGroups) {
    auto* tint = GameObject::Create("tint")->AddComponent<Tint>();
    auto* swatch = GameObject::Create("swatch")->AddComponent<Swatch>();
    auto* group = GameObject::Create("group")->AddComponent<Group>();
    auto* image = GameObject::Create("image")->AddComponent<Image>();
    auto* text = GameObject::Create("text")->AddComponent<Text>();
    image->color = {0.3f, 0.6f, 0.9f, 1};
    // The colour comes from a field here, from accessors in Swatch and from alpha alone in Group;
    // Image and Text are the engine's own components.
    Tween::Fade(tint, 0, 0.5f).SetEase(Ease::Linear);
    Tween::Color(swatch, Color{1, 1, 0, 0.5f}, 0.5f).SetEase(Ease::Linear);
    Tween::Fade(group, 0.2f, 0.5f).SetEase(Ease::Linear);
    // These two keep the default ease, so only their end values are checked below.
    Tween::Fade(image, 0, 0.5f);
    Tween::Fade(text, 0.5f, 0.5f);
    Frames(15);
    EXPECT_NEAR(tint->color.a, 0.5f, 1e-4f);
    EXPECT_EQ(tint->color.g, 0.5f) << "the other channels stay";
    // Halfway from the start: red goes 0 to 1 and reads 0.5, alpha goes 1 to 0.5 and reads 0.75.
    // The group's alpha goes 1 to 0.2 and reads 0.6.
    EXPECT_NEAR(swatch->c.r, 0.5f, 1e-4f);
    EXPECT_NEAR(swatch->c.a, 0.75f, 1e-4f);
    EXPECT_NEAR(group->alpha, 0.6f, 1e-4f);
    Frames(15);
    EXPECT_EQ(tint->color, (Color{1, 0.5f, 0.25f, 0}));
    EXPECT_EQ(swatch->c, (Color{1, 1, 0, 0.5f}));
    EXPECT_EQ(group->alpha, 0.2f);
    EXPECT_EQ(image->color, (Color{0.3f, 0.6f, 0.9f, 0}));
    EXPECT_EQ(text->color.a, 0.5f);
}

TEST_F(TweenTest, AnchoredMovesPlaceARectTransform) {
    // The RectTransform is handed over when the object is made, so it serves as the object's
    // transform from the beginning.
    GameObject* obj = engine.CreateObject("panel", std::make_unique<RectTransform>(), nullptr);
    auto* rect = RectTransform::Of(obj);
    ASSERT_NE(rect, nullptr);
    rect->SetAnchoredPosition({0, 200});
    Tween::AnchorPos(rect, {0, 0}, 0.2f).SetEase(Ease::OutExpo);
    Tween::SizeDelta(rect, {300, 50}, 0.2f);
    Frames(12);
    EXPECT_EQ(rect->anchoredPosition(), Vector2(0, 0));
    EXPECT_EQ(rect->sizeDelta(), Vector2(300, 50));
    Tween::AnchorPosX(rect, 40, 0.2f).SetEase(Ease::Linear);
    Frames(6);
    // The move starts from the 0 that the first one ended on, so 6 of 12 frames give half of 40.
    // Only x is driven and y has to stay.
    EXPECT_NEAR(rect->anchoredPosition().x, 20, 1e-3f);
    EXPECT_EQ(rect->anchoredPosition().y, 0);
}

TEST_F(TweenTest, PunchesAndShakesSwingAroundTheStartAndComeBackExactly) {
    Transform* punched = NewTransform("punched");
    Transform* stiff = NewTransform("stiff");
    Transform* shaken = NewTransform("shaken");
    // Each begins on the far side of its check: least at 10 can only become 1 if a sample was
    // really taken, and most at 0 has to be raised past 1.4.
    float most = 0, least = 10, furthest = 0;
    int moved = 0;
    Tween::PunchScale(punched, Vector3(0.5f), 0.5f, 10, 1).SetEase(Ease::Linear).OnUpdate([&] {
        most = std::max(most, punched->localScale().x);
    });
    Tween::PunchScale(stiff, Vector3(0.5f), 0.5f, 10, 0).SetEase(Ease::Linear).OnUpdate([&] {
        least = std::min(least, stiff->localScale().x);
    });
    Tween::ShakeScale(shaken, 0.6f, Vector3(0.6f), 10, 90, true).SetEase(Ease::OutCirc).OnUpdate([&] {
        const Vector3 off = shaken->localScale() - Vector3(1);
        furthest = std::max({furthest, std::abs(off.x), std::abs(off.y), std::abs(off.z)});
        // Counts the frames with a visible offset. Without it a shake that never moved would pass
        // the limit on furthest.
        if (glm::length(off) > 0.05f) ++moved;
    });
    // 36 frames finish the shake of 0.6 s exactly; the punches of 0.5 s ended 6 frames earlier and
    // have to have stayed at the start value.
    Frames(36);
    EXPECT_GT(most, 1.4f) << "the punch reaches out";
    EXPECT_EQ(least, 1) << "no swing past the start without elasticity";
    EXPECT_LE(furthest, 0.6f + 1e-4f) << "never beyond the strength";
    EXPECT_GT(moved, 10);
    EXPECT_EQ(punched->localScale(), Vector3(1));
    EXPECT_EQ(stiff->localScale(), Vector3(1));
    EXPECT_EQ(shaken->localScale(), Vector3(1));
}

TEST_F(TweenTest, AShakeRepeatsWithTheSeed) {
    auto run = [this] {
        // Seeded inside the lambda, so both runs draw the same random numbers from the beginning.
        // Seeding once outside would let the second run go on from where the first stopped.
        Random::InitState(42);
        Transform* t = NewTransform();
        std::vector<Vector3> seen;
        Tween::ShakePosition(t, 0.5f, Vector3(1, 1, 0)).OnUpdate([&] { seen.push_back(t->localPosition()); });
        // 30 frames are the full 0.5 s, so the tween is over before the lambda returns and its
        // callback never sees the locals after they are gone.
        Frames(30);
        return seen;
    };
    const auto first = run();
    EXPECT_EQ(first, run());
    bool flat = true;
    for (const Vector3& p : first) flat = flat && p.z == 0;
    EXPECT_TRUE(flat) << "no strength on z, no shake on z";
}

TEST_F(TweenTest, TweensWithoutATargetOrWaypointsAreRefusedWithALine) {
    testsupport::LogCapture log;
    EXPECT_FALSE(Tween::Scale(nullptr, Vector3(2), 1).IsActive());
    EXPECT_FALSE(Tween::Path(NewTransform(), {}, 1).IsActive());
    // The cast names the component type, which a bare null pointer could not tell Fade.
    EXPECT_FALSE(Tween::Fade(static_cast<Image*>(nullptr), 0, 1).IsActive());
    EXPECT_TRUE(log.Contains("without a target"));
    EXPECT_TRUE(log.Contains("without waypoints"));
    const TweenSystem* system = engine.Get<TweenSystem>();
    // Refused calls may or may not have added the system, so both are accepted as long as no tween
    // is in it.
    EXPECT_TRUE(system == nullptr || system->activeCount() == 0u) << "nothing was made";
}

}  // namespace
