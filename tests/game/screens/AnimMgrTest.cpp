/*
 * Checks the scale pops and the rolling number text of AnimMgr by stepping a real engine frame by
 * frame and reading the object's scale or the label's text. Each test starts an effect, steps to a
 * frame where the easing has a known value, and compares. Callbacks bump a counter or append to a
 * list, so the tests also see when and how often they run. Frame counts are durations times 60, so
 * changing the step length shifts every expected value.
 */
#include "game/screens/AnimMgr.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "host/core/Engine.h"
#include "host/core/GameObject.h"
#include "host/core/Transform.h"
#include "host/ui/Text.h"
#include "support/LogCapture.h"

using namespace Gulpan;

namespace {

constexpr float kFrame = 1.0f / 60.0f;

// Googletest builds a new fixture for each test, so no tween or object carries over from one test
// to the next.
class AnimMgrTest : public ::testing::Test {
  protected:
    void Frames(int n) {
        for (int i = 0; i < n; ++i) engine.Step(kFrame);
    }
    float Scale() const { return tr->localScale().x; }

    // Must stay declared before tr: members initialise in declaration order, so the engine exists
    // when the object is created.
    host::Engine engine;
    host::Transform* tr = host::GameObject::Create("Lab_Num")->transform();
};

TEST_F(AnimMgrTest, EnlargeAndShrinkPopsToTheSizeAtHalfTimeAndBackToOneAtTheEnd) {
    // Starts away from 1, so the check after the call proves that the effect sets the scale
    // itself.
    tr->SetLocalScale(host::Vector3(0.3f));
    int called = 0;
    AnimMgr::EnlargeAndShrink(tr, 1.6f, 0.4f, [&] { ++called; });
    EXPECT_EQ(Scale(), 1) << "set to 1 at once";
    // The way out takes half of 0.4 s, 12 frames. At frame 6 out-expo gives 1 - 2^-5 = 0.96875 of
    // the 0.6 growth.
    Frames(6);
    EXPECT_NEAR(Scale(), 1 + 0.6f * 0.96875f, 1e-4f) << "out-expo on the way out";
    Frames(6);
    EXPECT_EQ(tr->localScale(), host::Vector3(1.6f)) << "the size at 0.2 s";
    Frames(6);
    EXPECT_NEAR(Scale(), 1.3f, 1e-4f) << "linear on the way back";
    // Stops at frame 23 of 24, to show that the callback waits for the last frame.
    Frames(5);
    EXPECT_EQ(called, 0);
    Frames(1);
    EXPECT_EQ(tr->localScale(), host::Vector3(1)) << "1 at 0.4 s";
    EXPECT_EQ(called, 1) << "then the callback";
    Frames(30);
    EXPECT_EQ(called, 1);
}

TEST_F(AnimMgrTest, EnlargeAndCancleByOverPopsInHoldsAndShrinksAwayLeavingTheObjectOn) {
    int called = 0;
    AnimMgr::EnlargeAndCancleByOver(tr, 1, 0.6f, 1, [&] { ++called; });
    EXPECT_EQ(Scale(), 0) << "set to 0 at once";
    Frames(18);
    EXPECT_EQ(Scale(), 1) << "full size at 0.3 s";
    // Growing takes 18 frames and the hold 60, so this stops at frame 77, one short of the hold's
    // end. Shrinking fills frames 78 to 96, with its midpoint at 87.
    Frames(59);
    EXPECT_EQ(Scale(), 1) << "held until 1.3 s";
    Frames(1);
    Frames(9);
    EXPECT_NEAR(Scale(), 1 - 0.03125f, 1e-4f) << "in-expo on the way down";
    Frames(8);
    EXPECT_EQ(called, 0);
    Frames(1);
    EXPECT_EQ(Scale(), 0) << "gone at 1.6 s";
    EXPECT_EQ(called, 1);
    EXPECT_TRUE(tr->gameObject()->activeSelf()) << "the callback decides whether it hides";
}

TEST_F(AnimMgrTest, EnlargeGrowsFromNothingToTheSize) {
    int called = 0;
    tr->SetLocalScale(host::Vector3(5));
    AnimMgr::Enlarge(tr, 1.2f, 0.5f, [&] { ++called; });
    EXPECT_EQ(Scale(), 0);
    Frames(15);
    EXPECT_NEAR(Scale(), 1.2f * 0.96875f, 1e-4f);
    Frames(15);
    EXPECT_EQ(tr->localScale(), host::Vector3(1.2f));
    EXPECT_EQ(called, 1);
}

// The first chain ends at frame 24. The second starts at frame 6 and ends at frame 30, so the
// callbacks come six frames apart, in starting order.
TEST_F(AnimMgrTest, ASecondCallOnAnAnimatingObjectStartsASecondChainAndBothFinish) {
    std::vector<std::string> calls;
    AnimMgr::EnlargeAndShrink(tr, 1.6f, 0.4f, [&] { calls.push_back("first"); });
    Frames(6);
    AnimMgr::EnlargeAndShrink(tr, 1.6f, 0.4f, [&] { calls.push_back("second"); });
    EXPECT_EQ(Scale(), 1) << "nothing cancelled: the second chain sets its own start";
    Frames(18);
    EXPECT_EQ(calls, std::vector<std::string>{"first"});
    Frames(6);
    EXPECT_EQ(calls, (std::vector<std::string>{"first", "second"}));
    EXPECT_EQ(tr->localScale(), host::Vector3(1));
}

TEST_F(AnimMgrTest, AnEffectOnAnObjectDestroyedMidwayStopsAndItsCallbackNeverRuns) {
    int called = 0;
    AnimMgr::EnlargeAndCancleByOver(tr, 1, 0.6f, 1, [&] { ++called; });
    // Frame 30 lies in the hold, with the shrink and the callback still to come. The 120 frames
    // after the destruction run well past the normal end at frame 96.
    Frames(30);
    host::DestroyImmediate(tr->gameObject());
    Frames(120);
    EXPECT_EQ(called, 0);

    auto* label = host::GameObject::Create("Lab_Coin")->AddComponent<host::Text>();
    AnimMgr::ChangeRollNum(label, 0, 1000, 1);
    Frames(10);
    host::DestroyImmediate(label->gameObject());  // the roll writing to it now is a use after free
    Frames(60);
    EXPECT_EQ(engine.Get<host::TweenSystem>()->activeCount(), 0u) << "both ended with their objects";
}

TEST_F(AnimMgrTest, AMissingObjectIsLoggedAndNothingRuns) {
    // Created before the calls, so that it is listening when they log.
    testsupport::LogCapture log;
    int called = 0;
    EXPECT_FALSE(AnimMgr::EnlargeAndShrink(nullptr, 1.6f, 0.4f, [&] { ++called; }).IsActive());
    EXPECT_FALSE(AnimMgr::EnlargeAndCancleByOver(nullptr, 1, 0.6f, 1, [&] { ++called; }).IsActive());
    EXPECT_FALSE(AnimMgr::Enlarge(nullptr, 1, 0.5f, [&] { ++called; }).IsActive());
    EXPECT_FALSE(AnimMgr::ChangeRollNum(nullptr, 0, 1, 1).IsActive());
    Frames(60);
    EXPECT_EQ(called, 0);
    EXPECT_TRUE(log.Contains("EnlargeAndShrink"));
    EXPECT_TRUE(log.Contains("ChangeRollNum"));
}

TEST_F(AnimMgrTest, ChangeRollNumShowsWholeNumbersFromTheStartToTheEnd) {
    struct Case {
        float from, to, duration;
        const char* first;
        const char* last;
    };
    // The falling case passes below zero because rounding down and cutting off the fraction differ
    // only there: -2.5 shows as -3, not -2.
    const Case cases[] = {
        {100, 250, 7, "100", "250"},
        {250, 100, 2, "250", "100"},
        {0.5f, -2.5f, 1, "0", "-3"},  // the largest whole number not above
        {7, 7, 0.5f, "7", "7"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.from << " to " << c.to);
        auto* label = host::GameObject::Create("Lab_Coin")->AddComponent<host::Text>();
        label->text = "old";
        AnimMgr::ChangeRollNum(label, c.from, c.to, c.duration);
        EXPECT_EQ(label->text, c.first) << "at once";
        // Adding 0.5 before the cast rounds to the nearest frame, so a product just under a whole
        // number doesn't lose one.
        const int frames = static_cast<int>(c.duration * 60 + 0.5f);
        std::vector<long long> shown;
        for (int i = 0; i < frames; ++i) {
            Frames(1);
            size_t used = 0;
            // stoll stops at the first character that isn't part of the number, so "12.5" would
            // give 12 with used at 2 of 4 characters; comparing used with the length catches that.
            const long long v = std::stoll(label->text, &used);
            EXPECT_EQ(used, label->text.size()) << "a whole number: " << label->text;
            shown.push_back(v);
        }
        EXPECT_EQ(label->text, c.last) << "at the end";
        // Repeated numbers are allowed, since a slow roll shows the same whole number for several
        // frames; only a step in the wrong direction fails.
        for (size_t i = 1; i < shown.size(); ++i) {
            if (c.to >= c.from)
                EXPECT_GE(shown[i], shown[i - 1]);
            else
                EXPECT_LE(shown[i], shown[i - 1]);
        }
    }
    // 100 to 250 over 7 s: at 3.5 s halfway, 175.
    auto* label = host::GameObject::Create("Lab_coin")->AddComponent<host::Text>();
    AnimMgr::ChangeRollNum(label, 100, 250, 7);
    Frames(210);
    EXPECT_EQ(label->text, "175");
}

TEST_F(AnimMgrTest, ARollKeptAliveCanBePlayedAgain) {
    auto* label = host::GameObject::Create("Lab_coin")->AddComponent<host::Text>();
    host::Sequence roll = AnimMgr::ChangeRollNum(label, 10, 40, 1.5f);
    // Set before the roll ends, so that it is still active at frame 90 and can restart. Half of
    // 1.5 s after that, it shows 10 + 30 / 2 = 25.
    roll.SetAutoKill(false);
    Frames(90);
    EXPECT_EQ(label->text, "40");
    EXPECT_TRUE(roll.IsActive());
    roll.Restart();
    Frames(45);
    EXPECT_EQ(label->text, "25");
}

}  // namespace
