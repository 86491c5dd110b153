#include "host/tween/Tween.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <stdexcept>
#include <vector>

#include "host/core/Component.h"
#include "host/core/Engine.h"
#include "host/core/GameObject.h"
#include "host/core/Transform.h"
#include "support/LogCapture.h"

using namespace host;

namespace {

constexpr float kFrame = 1.0f / 60.0f;

// A component whose address a value tween's setter keeps: touching it after it is gone is
// what the address sanitizer catches.
struct Gauge : Component {
    float value = 0;
    int writes = 0;
};

class TweenTest : public ::testing::Test {
  protected:
    void Frames(int n) {
        for (int i = 0; i < n; ++i) engine.Step(kFrame);
    }
    Transform* NewTransform(const char* name = "target") { return GameObject::Create(name)->transform(); }

    Engine engine;
};

TEST(EaseTest, EveryCurveStartsAtZeroAndEndsExactlyAtOne) {
    const Ease all[] = {Ease::Linear,   Ease::InQuad,     Ease::OutQuad,   Ease::InOutQuad, Ease::InCubic,
                        Ease::OutCubic, Ease::InOutCubic, Ease::InSine,    Ease::OutSine,   Ease::InOutSine,
                        Ease::InExpo,   Ease::OutExpo,    Ease::InOutExpo, Ease::OutBack};
    for (Ease e : all) {
        SCOPED_TRACE(static_cast<int>(e));
        EXPECT_EQ(Evaluate(e, 0.0f), 0.0f);
        EXPECT_EQ(Evaluate(e, 1.0f), 1.0f);
        EXPECT_EQ(Evaluate(e, -0.5f), 0.0f) << "progress below 0 is 0";
        EXPECT_EQ(Evaluate(e, 7.0f), 1.0f) << "progress above 1 is 1";
        EXPECT_EQ(Evaluate(e, std::numeric_limits<float>::quiet_NaN()), 0.0f);
    }
}

TEST(EaseTest, MidValuesFollowTheStandardCurves) {
    struct Case {
        Ease ease;
        float t;
        float want;
    };
    const Case cases[] = {
        {Ease::Linear, 0.3f, 0.3f},          {Ease::InQuad, 0.5f, 0.25f},
        {Ease::OutQuad, 0.5f, 0.75f},        {Ease::InOutQuad, 0.25f, 0.125f},
        {Ease::InOutQuad, 0.75f, 0.875f},    {Ease::InCubic, 0.5f, 0.125f},
        {Ease::OutCubic, 0.5f, 0.875f},      {Ease::InOutCubic, 0.25f, 0.0625f},
        {Ease::InOutCubic, 0.75f, 0.9375f},  {Ease::InSine, 0.5f, 0.2928932f},
        {Ease::OutSine, 0.5f, 0.7071068f},   {Ease::InOutSine, 0.25f, 0.1464466f},
        {Ease::InOutSine, 0.5f, 0.5f},       {Ease::InExpo, 0.5f, 0.03125f},
        {Ease::OutExpo, 0.5f, 0.96875f},     {Ease::OutExpo, 0.1f, 0.5f},
        {Ease::InOutExpo, 0.25f, 0.015625f}, {Ease::InOutExpo, 0.75f, 0.984375f},
        {Ease::OutBack, 0.5f, 1.0876975f},   {Ease::OutBack, 0.25f, 0.8174097f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "ease " << static_cast<int>(c.ease) << " at " << c.t);
        EXPECT_NEAR(Evaluate(c.ease, c.t), c.want, 1e-5f);
    }
}

TEST_F(TweenTest, TheSystemJoinsTheEngineOnFirstUse) {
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
    EXPECT_NEAR(t->localScale().x, 5 + (2 - 5) / 18.0f, 1e-5f);
    Frames(8);
    EXPECT_NEAR(t->localScale().y, 4, 1e-4f) << "halfway between 5 and 3";
    Frames(8);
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
    parent->SetPosition({10, 0, 0});
    parent->SetLocalScale(Vector3(2));
    Transform* child = GameObject::Create("child", parent)->transform();
    Transform* spinner = NewTransform("spinner");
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
    const float midY = spinner->localEulerAngles().y;
    EXPECT_TRUE(midY > 355 || midY < 5) << "turns the short way through 0, not through 180: " << midY;
    Frames(15);

    EXPECT_EQ(child->localPosition(), near);
    EXPECT_EQ(parent->position(), Vector3(-4, 5, 6));
    EXPECT_NEAR(spinner->localEulerAngles().y, 10, 1e-3f);
    ASSERT_EQ(values.size(), 30u);
    EXPECT_EQ(values.back(), 250.0f);
    for (size_t i = 1; i < values.size(); ++i) EXPECT_GT(values[i], values[i - 1]);
}

TEST_F(TweenTest, AZeroNegativeOrNaNDurationCompletesAtTheFirstTick) {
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
        Frames(2);
        EXPECT_EQ(completed, 1);
    }
}

TEST_F(TweenTest, AnUnscaledTweenRunsWhileGameTimeStands) {
    Transform* scaled = NewTransform("scaled");
    Transform* unscaled = NewTransform("unscaled");
    Tween::Scale(scaled, Vector3(3), 0.2f);
    Tween::Scale(unscaled, Vector3(3), 0.2f).SetUpdate(true);
    engine.SetTimeScale(0);
    Frames(12);
    EXPECT_EQ(scaled->localScale(), Vector3(1)) << "game time did not move";
    EXPECT_EQ(unscaled->localScale(), Vector3(3));
}

TEST_F(TweenTest, KillByTargetStopsEveryTweenOfThatTargetAndNoOther) {
    Transform* a = NewTransform("a");
    Transform* b = NewTransform("b");
    int completed = 0;
    Tween::Scale(a, Vector3(2), 1).OnComplete([&] { ++completed; });
    Tween::LocalMove(a, Vector3(5), 1).OnComplete([&] { ++completed; });
    Tween::Scale(b, Vector3(2), 1).SetEase(Ease::Linear);
    Frames(6);
    const Vector3 scaleA = a->localScale(), positionA = a->localPosition();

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
    h.Kill(true);
    Frames(2);
    EXPECT_EQ(completed, 1);

    Transform* c = NewTransform();
    TweenHandle own = Tween::LocalMove(c, {1, 1, 1}, 1);
    own.Kill();
    EXPECT_FALSE(own.IsActive());
    Frames(60);
    EXPECT_EQ(c->localPosition(), Vector3(0)) << "killed through its handle before the first tick";
}

TEST_F(TweenTest, ADestroyedTargetEndsItsTweenWithoutTouchingIt) {
    auto* gauge = GameObject::Create("gauge")->AddComponent<Gauge>();
    Transform* moved = NewTransform("moved");
    int completed = 0;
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
    EXPECT_FALSE(valueTween.IsActive());
    Frames(60);
    EXPECT_EQ(completed, 0);
    EXPECT_FALSE(moveTween.IsActive());
    EXPECT_EQ(engine.Get<TweenSystem>()->activeCount(), 0u);
}

TEST_F(TweenTest, CallbacksMayKillTweensDestroyTargetsAndStartNewTweens) {
    Transform* first = NewTransform("first");
    Transform* killed = NewTransform("killed");
    auto* doomed = GameObject::Create("doomed")->AddComponent<Gauge>();
    Transform* later = NewTransform("later");
    int killedCompleted = 0;

    Tween::Scale(first, Vector3(2), 0.1f).OnComplete([&] {
        Tween::Kill(killed);
        DestroyImmediate(doomed->gameObject());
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
    Tween::Scale(c, Vector3(3), 0.05f);
    Frames(3);
    EXPECT_EQ(c->localScale(), Vector3(3));
    EXPECT_TRUE(log.Contains("callback broke"));
    EXPECT_TRUE(log.Contains("setter broke"));
}

TEST(TweenWithoutEngineTest, AHandleOutlivingItsEngineIsHarmlessAndNoEngineMeansNoTween) {
    TweenHandle h;
    {
        Engine engine;
        h = Tween::Scale(GameObject::Create("t")->transform(), Vector3(2), 1);
        EXPECT_TRUE(h.IsActive());
    }
    EXPECT_FALSE(h.IsActive());
    h.SetEase(Ease::Linear).OnComplete([] {}).Kill(true);

    ASSERT_EQ(Engine::Current(), nullptr);
    testsupport::LogCapture log;
    EXPECT_FALSE(Tween::Value(nullptr, 0, 1, 1, [](float) {}).IsActive());
    EXPECT_TRUE(log.Contains("no engine"));
    EXPECT_EQ(Tween::Kill(nullptr), 0);
}

}  // namespace
