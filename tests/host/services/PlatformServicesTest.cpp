/*
 * Plays rewarded videos through PlatformServices with a real engine stepping the frames, and
 * checks who hears the end, with what result, and what happens to game time. Showing a video sets
 * the engine's time scale to zero; running out, a scripted answer or CloseVideo ends it, gives the
 * scale back and calls the listeners in the order they were added. A scripted success can also
 * queue a callback in NativeSdk. Both services hold process-wide state, so each test begins and
 * ends with a reset, and one test ticks by hand with no engine.
 */
#include "host/services/PlatformServices.h"

#include <gtest/gtest.h>

#include <limits>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "host/core/Engine.h"
#include "host/core/Time.h"
#include "host/services/NativeSdk.h"
#include "support/LogCapture.h"

using host::PlatformServices;
using Outcome = host::PlatformServices::Outcome;

namespace {

constexpr float kFrame = 1.0f / 60.0f;

class PlatformServicesTest : public ::testing::Test {
  protected:
    void SetUp() override {
        PlatformServices::Reset();
        host::NativeSdk::Reset();
        // Subscribing has to follow Reset, which removes all listeners. Being added first, this
        // one hears each end before any listener a test adds.
        listener_ = PlatformServices::AddVideoEndedListener(
            [this](bool success, const std::string& key) { heard_.emplace_back(success, key); });
    }
    void TearDown() override {
        // Reset runs while engine_ still exists, so a video left playing can hand its time scale
        // back, and it drops the listener that captures this fixture.
        PlatformServices::Reset();
        host::NativeSdk::Reset();
    }
    void Frames(int n) {
        for (int i = 0; i < n; ++i) engine_.Step(kFrame);
    }

    testsupport::LogCapture log_;
    // The tests never pass this engine to PlatformServices, which finds the existing one by
    // itself.
    host::Engine engine_;
    int listener_ = 0;
    std::vector<std::pair<bool, std::string>> heard_;
};

TEST_F(PlatformServicesTest, AVideoThatRunsOutEndsInSuccessAndGameTimeStandsStillMeanwhile) {
    // A scale other than 1 tells restoring the old value apart from setting the default.
    engine_.SetTimeScale(0.5f);
    ASSERT_TRUE(PlatformServices::ShowRewardedVideo("jiesuoditu"));
    EXPECT_TRUE(PlatformServices::IsVideoPlaying());
    EXPECT_EQ(PlatformServices::VideoKey(), "jiesuoditu");
    EXPECT_FLOAT_EQ(PlatformServices::VideoSecondsLeft(), PlatformServices::kVideoSeconds);
    // The scale drops inside the show call, before any frame has run.
    EXPECT_EQ(engine_.timeScale(), 0.0f);

    const double gameTime = engine_.time();
    Frames(60);  // one second
    // The countdown uses unscaled time: with the scale at zero it still loses one second in 60
    // frames. The tolerance covers rounding that adds up over the frames.
    EXPECT_NEAR(PlatformServices::VideoSecondsLeft(), PlatformServices::kVideoSeconds - 1.0f, 0.05f);
    EXPECT_EQ(engine_.time(), gameTime) << "game time stopped while the video plays";
    EXPECT_TRUE(heard_.empty());

    // One second has already been played, so this full length overshoots the end by a second and
    // rounding can't leave the video unfinished.
    Frames(static_cast<int>(PlatformServices::kVideoSeconds * 60));
    EXPECT_FALSE(PlatformServices::IsVideoPlaying());
    ASSERT_EQ(heard_.size(), 1u);
    EXPECT_EQ(heard_[0], std::make_pair(true, std::string("jiesuoditu")));
    EXPECT_EQ(engine_.timeScale(), 0.5f) << "the scale from before the video comes back";
    Frames(1);
    EXPECT_GT(engine_.time(), gameTime);
}

TEST_F(PlatformServicesTest, ClosingAVideoEarlyIsAFailureAndGivesGameTimeBack) {
    ASSERT_TRUE(PlatformServices::ShowRewardedVideo("siwangfuhuo"));
    Frames(30);
    PlatformServices::CloseVideo();
    EXPECT_FALSE(PlatformServices::IsVideoPlaying());
    // Closing calls the listeners before it returns; no frame has run since.
    ASSERT_EQ(heard_.size(), 1u);
    EXPECT_EQ(heard_[0], std::make_pair(false, std::string("siwangfuhuo")));
    EXPECT_EQ(engine_.timeScale(), 1.0f);
    Frames(600);
    EXPECT_EQ(heard_.size(), 1u) << "one answer per video";
}

TEST_F(PlatformServicesTest, AScaleSetWhileTheVideoPlaysIsKeptWhenItEnds) {
    ASSERT_TRUE(PlatformServices::ShowRewardedVideo("jinbi"));
    engine_.SetTimeScale(0.25f);  // a pause panel's own choice meanwhile
    PlatformServices::CloseVideo();
    // The saved scale is put back only if the video's zero is still in place. Restoring it
    // regardless would overwrite 0.25 with 1.
    EXPECT_EQ(engine_.timeScale(), 0.25f);
}

TEST_F(PlatformServicesTest, ScriptedAnswersArriveAfterTheirDelayOrNever) {
    struct Case {
        Outcome outcome;
        float delay;
        int framesBefore;
        bool heard;
        bool success;
    };
    // The frame counts bracket each delay: 110 frames are 1.83 seconds, short of 2, and the 20
    // that follow make 2.17; likewise 50 frames are 0.83 seconds and 70 are 1.17. A delay of zero
    // still waits for a frame, since nothing may be heard straight after the show call.
    const Case cases[] = {
        {Outcome::Success, 0.0f, 0, true, true},    {Outcome::Failure, 0.0f, 0, true, false},
        {Outcome::Success, 2.0f, 110, true, true},  {Outcome::Failure, 1.0f, 50, true, false},
        {Outcome::NoAnswer, 0.0f, 0, false, false},
    };
    for (const Case& c : cases) {
        heard_.clear();
        // Scripting the same key again replaces its earlier answer, so each pass runs on its own
        // case.
        PlatformServices::ScriptAnswer("jinbi", {c.outcome, c.delay, ""});
        ASSERT_TRUE(PlatformServices::ShowRewardedVideo("jinbi"));
        Frames(c.framesBefore);
        EXPECT_TRUE(heard_.empty()) << "nothing before the delay";
        Frames(20);
        ASSERT_EQ(heard_.size(), c.heard ? 1u : 0u) << static_cast<int>(c.outcome) << " after " << c.delay;
        if (c.heard) {
            EXPECT_EQ(heard_[0], std::make_pair(c.success, std::string("jinbi")));
        }
        // This holds for NoAnswer too: the listeners hear nothing, yet the video ends and time
        // runs again. Otherwise a game whose callback never came would stay frozen.
        EXPECT_FALSE(PlatformServices::IsVideoPlaying());
        EXPECT_EQ(engine_.timeScale(), 1.0f);
    }
    // Counted per key for each video shown, including the one that got no answer.
    EXPECT_EQ(PlatformServices::ShownVideos().at("jinbi"), 5);
}

TEST_F(PlatformServicesTest, ASecondVideoOrABadKeyIsRefusedWhileOnePlays) {
    ASSERT_TRUE(PlatformServices::ShowRewardedVideo("wulianchou"));
    EXPECT_FALSE(PlatformServices::ShowRewardedVideo("jinbi"));
    EXPECT_EQ(PlatformServices::VideoKey(), "wulianchou");
    // With the first video gone, the refusals below can only come from the key itself.
    PlatformServices::CloseVideo();
    EXPECT_FALSE(PlatformServices::ShowRewardedVideo(""));
    EXPECT_FALSE(PlatformServices::ShowRewardedVideo(std::string(PlatformServices::kMaxKeyLength + 1, 'k')));
    EXPECT_FALSE(PlatformServices::IsVideoPlaying());
}

TEST_F(PlatformServicesTest, EverySubscriberHearsTheEndInOrderAndOneRemovedMeanwhileIsNotCalled) {
    std::vector<std::string> order;
    // Declared ahead of the first listener, which captures it by reference and reads the id only
    // when the video ends, after the assignment below.
    int second = 0;
    PlatformServices::AddVideoEndedListener([&](bool, const std::string&) {
        order.push_back("first");
        PlatformServices::RemoveVideoEndedListener(second);
    });
    // Captures that die with the removal: calling it after would read freed state.
    auto gone = std::make_shared<std::string>("second");
    second = PlatformServices::AddVideoEndedListener(
        [&order, gone](bool, const std::string&) { order.push_back(*gone); });
    // Drops the test's own reference, leaving the string to live and die with the callback's
    // capture.
    gone.reset();
    PlatformServices::AddVideoEndedListener([&](bool, const std::string&) { order.push_back("third"); });
    PlatformServices::ScriptAnswer("jinbi", {Outcome::Success, 0.0f, ""});
    PlatformServices::ShowRewardedVideo("jinbi");
    Frames(1);
    // Removing a later listener in the middle of the round must neither call it nor make the round
    // skip the one after it.
    EXPECT_EQ(order, (std::vector<std::string>{"first", "third"}));
    EXPECT_EQ(heard_.size(), 1u);
    EXPECT_FALSE(PlatformServices::HasVideoEndedListener(second));
}

TEST_F(PlatformServicesTest, AListenerMayShowTheNextVideoFromTheEndOfTheLast) {
    PlatformServices::AddVideoEndedListener([](bool, const std::string& key) {
        // This show succeeds only if the ended video is already cleared when listeners run;
        // otherwise it would be refused as a second one. The key check keeps the next end from
        // starting yet another.
        if (key == "jinbi") PlatformServices::ShowRewardedVideo("wulianchou");
    });
    PlatformServices::ScriptAnswer("jinbi", {Outcome::Success, 0.0f, ""});
    PlatformServices::ShowRewardedVideo("jinbi");
    Frames(1);
    EXPECT_TRUE(PlatformServices::IsVideoPlaying());
    EXPECT_EQ(PlatformServices::VideoKey(), "wulianchou");
    EXPECT_EQ(engine_.timeScale(), 0.0f);
    PlatformServices::CloseVideo();
    // If the second video had saved the first one's zero as the scale to restore, time would stay
    // stopped here.
    EXPECT_EQ(engine_.timeScale(), 1.0f) << "the scale from before the first video";
}

TEST_F(PlatformServicesTest, ASuccessScriptedForBothChannelsAlsoSendsTheNativeAdCallback) {
    std::vector<std::pair<std::string, std::string>> native;
    host::NativeSdk::SetReceiver(
        [&](const std::string& m, const std::string& a) { native.emplace_back(m, a); });
    // The third field is the placement name sent natively. It differs from the video key on
    // purpose here, so the payload check shows which of the two is used.
    PlatformServices::ScriptAnswer("goumaijiasu", {Outcome::Success, 0.0f, "goumaijias"});
    PlatformServices::ShowRewardedVideo("goumaijiasu");
    // The first frame ends the video and queues the native callback, whose delivery may have to
    // wait for the pump of the second.
    Frames(2);
    ASSERT_EQ(native.size(), 1u);
    EXPECT_EQ(native[0].first, "AdsCallback");
    EXPECT_EQ(native[0].second, R"({"senceName":"goumaijias","adsType":"videos"})");

    native.clear();
    PlatformServices::ScriptAnswer("goumaijiasu", {Outcome::Failure, 0.0f, "goumaijias"});
    PlatformServices::ShowRewardedVideo("goumaijiasu");
    Frames(2);
    EXPECT_TRUE(native.empty()) << "a failed video reports nothing natively";
}

TEST_F(PlatformServicesTest, PagesBannerAndNativeAdAreLoggedAndCounted) {
    PlatformServices::HideBanner();
    PlatformServices::ShowNativeAd(true);
    PlatformServices::ShowNativeAd(false);
    EXPECT_EQ(PlatformServices::BannerHiddenCount(), 1);
    // Both calls count whatever flag they pass; only the latest flag is kept.
    EXPECT_EQ(PlatformServices::NativeAdShownCount(), 2);
    EXPECT_FALSE(PlatformServices::LastNativeAdFlag());
    // Each entry pairs a static method with the short name it leaves in LastPage, which isn't the
    // wording used in the log.
    const std::pair<void (*)(), const char*> pages[] = {
        {&PlatformServices::ShowPrivacyPolicy, "privacy"},
        {&PlatformServices::ShowCustomerService, "service"},
        {&PlatformServices::ShowMoreGames, "more"},
    };
    for (auto& [open, name] : pages) {
        open();
        EXPECT_EQ(PlatformServices::LastPage(), name);
    }
    EXPECT_TRUE(log_.Contains("privacy policy page opened"));
    EXPECT_TRUE(log_.Contains("customer service page opened"));
    EXPECT_TRUE(log_.Contains("more games page opened"));
}

TEST_F(PlatformServicesTest, ResetDropsAPlayingVideoAndGivesGameTimeBack) {
    engine_.SetTimeScale(2.0f);
    PlatformServices::ShowRewardedVideo("jinbi");
    PlatformServices::Reset();
    EXPECT_FALSE(PlatformServices::IsVideoPlaying());
    EXPECT_EQ(engine_.timeScale(), 2.0f);
    // The fixture's own listener is gone as well, so code that resets in mid-run has to subscribe
    // again.
    EXPECT_EQ(PlatformServices::VideoEndedListenerCount(), 0u);
}

// A plain TEST, because the fixture would create an engine. The resets that SetUp and TearDown
// would do are therefore made by hand.
TEST(PlatformServicesWithoutEngineTest, AVideoRunsOnHandTicksWhenNoEngineExists) {
    PlatformServices::Reset();
    testsupport::LogCapture log;
    std::vector<bool> heard;
    PlatformServices::AddVideoEndedListener([&](bool s, const std::string&) { heard.push_back(s); });
    ASSERT_TRUE(PlatformServices::ShowRewardedVideo("jinbi"));
    PlatformServices::Tick(PlatformServices::kVideoSeconds - 0.5f);
    EXPECT_TRUE(heard.empty());
    // Subtracting NaN would turn the time left into NaN, which no comparison finds finished, so
    // the video would never end.
    PlatformServices::Tick(std::numeric_limits<float>::quiet_NaN());
    PlatformServices::Tick(-3.0f);
    EXPECT_TRUE(PlatformServices::IsVideoPlaying()) << "bad ticks move nothing";
    // Exactly 0.5 seconds were left. Had the tick of -3 counted, 3.5 would remain and this one
    // wouldn't end the video.
    PlatformServices::Tick(0.5f);
    EXPECT_EQ(heard, std::vector<bool>{true});
    // The listener holds a reference to the local heard, so it has to be removed before the test
    // returns.
    PlatformServices::Reset();
}

}  // namespace
