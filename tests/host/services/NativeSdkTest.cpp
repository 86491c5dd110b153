/*
 * Drives the NativeSdk statics without a device: a test sets scripted answers, calls the SDK, then
 * checks the return value, the recorded calls, the analytics file or the captured log. Callbacks
 * take a longer path, because Inject and the scripted answers only queue them, and a later Pump or
 * engine step hands them to the receiver that fills received_. Script, queue, receiver and records
 * are shared by the whole process, so the fixture resets them before and after each test and
 * points the data path at a temporary folder.
 */
#include "host/services/NativeSdk.h"

#include <gtest/gtest.h>

#include <fstream>
#include <string>
#include <utility>
#include <vector>

#include "../platform/TempFolder.h"
#include "host/core/Engine.h"
#include "host/platform/Application.h"
#include "host/platform/Json.h"
#include "host/services/PlatformServices.h"
#include "support/LogCapture.h"

using host::NativeSdk;

namespace {

// A file that can't be opened gives an empty list rather than an error, so callers check the line
// count before they index. getline strips the newline, leaving each entry ready to parse as one
// JSON text.
std::vector<std::string> ReadLines(const std::filesystem::path& file) {
    std::vector<std::string> lines;
    std::ifstream in(file);
    for (std::string line; std::getline(in, line);) lines.push_back(line);
    return lines;
}

class NativeSdkTest : public ::testing::Test {
  protected:
    void SetUp() override {
        host::Application::SetPersistentDataPath(data_.path());
        NativeSdk::Reset();
        host::PlatformServices::Reset();
        // The lambda captures the fixture, so it may only run while the fixture lives. Tests that
        // call SetReceiver again replace it, which is why received_ doesn't get double entries
        // there.
        NativeSdk::SetReceiver(
            [this](const std::string& m, const std::string& a) { received_.emplace_back(m, a); });
    }
    void TearDown() override {
        NativeSdk::Reset();
        host::PlatformServices::Reset();
        // The folder belongs to data_, which is destroyed after TearDown, so the process-wide path
        // must stop pointing at it here.
        host::Application::SetPersistentDataPath({});
    }

    testsupport::LogCapture log_;
    platformtest::TempFolder data_;
    std::vector<std::pair<std::string, std::string>> received_;
};

TEST_F(NativeSdkTest, AnswersArePhoneDefaultsWithAdsOffUntilScripted) {
    EXPECT_EQ(NativeSdk::GetAdsConfig(), 0);
    EXPECT_FALSE(NativeSdk::IsShowAds("mingripifu"));
    EXPECT_FALSE(NativeSdk::hasNotchInScreen());
    EXPECT_EQ(NativeSdk::GetChannelName(), "aaa");
    EXPECT_EQ(NativeSdk::GetMetaValue("STORE_CHANNEL"), "");
    EXPECT_FALSE(NativeSdk::CanShowWechatAds());
    EXPECT_FALSE(NativeSdk::IsShowNembraAds());
    EXPECT_EQ(NativeSdk::GetNembraAdsInfo(), "");

    // Scripted() hands out a reference to the live script, so the assignments below take effect on
    // the next query with no apply step.
    auto& script = NativeSdk::Scripted();
    script.adsConfig = 2;
    script.readyPlacements = {"mingripifu"};
    script.notch = true;
    script.channelName = "vivo";
    script.metaValues["STORE_CHANNEL"] = "store";
    script.wechatAds = true;
    EXPECT_EQ(NativeSdk::GetAdsConfig(), 2);
    EXPECT_TRUE(NativeSdk::IsShowAds("mingripifu"));
    // Readiness is looked up by placement: ads being configured doesn't make an unlisted name
    // ready.
    EXPECT_FALSE(NativeSdk::IsShowAds("qugaunggao"));
    EXPECT_TRUE(NativeSdk::hasNotchInScreen());
    EXPECT_EQ(NativeSdk::GetChannelName(), "vivo");
    EXPECT_EQ(NativeSdk::GetMetaValue("STORE_CHANNEL"), "store");
    EXPECT_TRUE(NativeSdk::CanShowWechatAds());
}

TEST_F(NativeSdkTest, AnalyticsEventsAreOneJsonLineEachInTheDataFolder) {
    NativeSdk::Event("play_classic");
    NativeSdk::EventID(10003);
    NativeSdk::EventResult("9", "2");
    NativeSdk::RankResult("1");
    // Unescaped, this newline would split the record and the file would have six lines instead of
    // five.
    NativeSdk::Event("quote\" and\nnewline");
    ASSERT_EQ(NativeSdk::AnalyticsPath(), data_.path() / "analytics.jsonl");
    const auto lines = ReadLines(NativeSdk::AnalyticsPath());
    ASSERT_EQ(lines.size(), 5u) << "a newline inside a name stays inside its line";
    struct Expect {
        const char* event;
        host::OrderedJson args;
    };
    // Event writes its own text as the event with empty args, while the other calls write their
    // method name and put their parameters in args. Types survive too: 10003 stays a number, "9"
    // and "2" stay strings.
    const Expect expected[] = {
        {"play_classic", host::OrderedJson::array()},
        {"EventID", host::OrderedJson::array({10003})},
        {"EventResult", host::OrderedJson::array({"9", "2"})},
        {"RankResult", host::OrderedJson::array({"1"})},
        {"quote\" and\nnewline", host::OrderedJson::array()},
    };
    for (size_t i = 0; i < lines.size(); ++i) {
        auto json = host::ParseJson(lines[i]);
        ASSERT_TRUE(json && json->is_object()) << lines[i];
        auto keys = std::vector<std::string>{};
        for (auto& [k, v] : json->items()) keys.push_back(k);
        // The vectors are compared in order, so this also pins the order in which the keys are
        // written; sorted keys would give args, event, time and fail.
        EXPECT_EQ(keys, (std::vector<std::string>{"time", "event", "args"}));
        EXPECT_TRUE((*json)["time"].is_number_integer());
        // A clock value in seconds would be about a thousand times too small to pass.
        EXPECT_GT((*json)["time"].get<int64_t>(), 1600000000000) << "milliseconds of the wall clock";
        EXPECT_EQ((*json)["event"], expected[i].event);
        EXPECT_EQ((*json)["args"], expected[i].args);
    }
}

TEST_F(NativeSdkTest, TheAnalyticsFileIsMovedAsideWhenFullAndNeverGrowsPastItsLimit) {
    NativeSdk::SetAnalyticsFileLimit(1000);
    // Each line takes about 50 bytes, so 200 events come to roughly 10,000 bytes and force several
    // moves at a limit of 1000.
    for (int i = 0; i < 200; ++i) NativeSdk::Event("score_" + std::to_string(i));
    const auto file = NativeSdk::AnalyticsPath();
    auto kept = file;
    // += appends to the file name itself, where / would have made ".1" an entry below it.
    kept += ".1";
    EXPECT_LE(std::filesystem::file_size(file), 1000u);
    // file_size throws when the file is missing, so this also proves that a move took place.
    EXPECT_LE(std::filesystem::file_size(kept), 1000u);
    EXPECT_FALSE(std::filesystem::exists(file.string() + ".2")) << "one older file is kept";
    const auto lines = ReadLines(file);
    ASSERT_FALSE(lines.empty());
    EXPECT_NE(lines.back().find("score_199"), std::string::npos) << "the newest event is in the current file";
    for (const auto& line : ReadLines(kept))
        EXPECT_TRUE(host::ParseJson(line)) << "whole lines only: " << line;
}

TEST_F(NativeSdkTest, AnOverlongEventNameIsCut) {
    NativeSdk::Event(std::string(10000, 'x'));
    const auto lines = ReadLines(NativeSdk::AnalyticsPath());
    ASSERT_EQ(lines.size(), 1u);
    auto json = host::ParseJson(lines[0]);
    ASSERT_TRUE(json);
    // The cut applies to the name before it is encoded. Cutting the finished line would lose the
    // closing quote and braces, and the parse above would fail.
    EXPECT_EQ((*json)["event"].get<std::string>().size(), NativeSdk::kMaxEventText);
}

TEST_F(NativeSdkTest, ShareLinksEscapeEveryValue) {
    struct Case {
        const char* uid;
        const char* channel;
        const char* link;
    };
    // An unescaped "a&b=c" would end uid at "a" and add a parameter b. A space becomes %20 rather
    // than +, non-ASCII text is escaped byte by byte in UTF-8 (two characters, six escapes),
    // letters, digits and - _ . ~ pass unchanged, and an empty uid still keeps its "uid=".
    const Case cases[] = {
        {"42", "aaa", "https://s.test/share.php?act=share&uid=42&channel=aaa"},
        {"a&b=c", "x y", "https://s.test/share.php?act=share&uid=a%26b%3Dc&channel=x%20y"},
        {"", "apple", "https://s.test/share.php?act=share&uid=&channel=apple"},
        {"id#1?/+", "渠道",
         "https://s.test/share.php?act=share&uid=id%231%3F%2F%2B&channel=%E6%B8%A0%E9%81%93"},
        {"A-z_0.9~", "%", "https://s.test/share.php?act=share&uid=A-z_0.9~&channel=%25"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(NativeSdk::BuildShareLink("https://s.test/", "share.php?", "share", c.uid, c.channel),
                  c.link);
}

TEST_F(NativeSdkTest, SharingAndVibrationAreLoggedWithoutThePlayerId) {
    const std::string link =
        NativeSdk::BuildShareLink("https://s.test/", "s.php?", "share", "secret-77", "aaa");
    NativeSdk::ShareContext("title", "text", link, "");
    NativeSdk::Vibrate(50);
    NativeSdk::Vibrate(-5);
    NativeSdk::Vibrate(1000000);
    // The record keeps the full link for tests to compare; only the logged copy is masked.
    EXPECT_EQ(NativeSdk::Recorded().sharedLinks, std::vector<std::string>{link});
    // Durations are clamped to 0 through 10000 ms: -5 becomes 0 and 1000000 becomes 10000, and a
    // clamped call is still recorded.
    EXPECT_EQ(NativeSdk::Recorded().vibrations, (std::vector<int64_t>{50, 0, 10000}));
    EXPECT_TRUE(log_.Contains("uid=***&channel=aaa"));
    EXPECT_FALSE(log_.Contains("secret-77"));
    EXPECT_TRUE(log_.Contains("vibrate 50 ms"));
    // uid counts as a parameter only right after ? or &, so the "uid=2" inside the value of x
    // stays. Each masked value runs to the next & or the end of the link.
    EXPECT_EQ(NativeSdk::RedactLink("https://s.test/?uid=1&x=uid=2&uid=3"),
              "https://s.test/?uid=***&x=uid=2&uid=***");
}

TEST_F(NativeSdkTest, InjectedCallbacksReachTheReceiverOnALaterPumpAfterTheirDelay) {
    NativeSdk::Inject("IOSAdsDone", "jinbi");
    NativeSdk::Inject("LoginSucCallBack", "42", 1.0f);
    EXPECT_TRUE(received_.empty()) << "never during the call that queued it";
    NativeSdk::Pump(0.1f);
    ASSERT_EQ(received_.size(), 1u);
    EXPECT_EQ(received_[0], std::make_pair(std::string("IOSAdsDone"), std::string("jinbi")));
    // The delayed callback has now waited 0.6 of its 1.0 seconds; the next pump brings it to 1.1
    // and releases it.
    NativeSdk::Pump(0.5f);
    EXPECT_EQ(received_.size(), 1u);
    NativeSdk::Pump(0.5f);
    ASSERT_EQ(received_.size(), 2u);
    EXPECT_EQ(received_[1].second, "42");
    EXPECT_EQ(NativeSdk::PendingCallbacks(), 0u);
}

TEST_F(NativeSdkTest, ACallbackQueuedByACallbackWaitsForTheNextPump) {
    NativeSdk::SetReceiver([this](const std::string& m, const std::string& a) {
        received_.emplace_back(m, a);
        // Only "first" queues more, so the chain ends. If a pump also delivered what was queued
        // during it, a callback that always requeues itself would keep that pump from returning.
        if (m == "first") NativeSdk::Inject("second", "");
    });
    NativeSdk::Inject("first", "");
    NativeSdk::Pump(0);
    EXPECT_EQ(received_.size(), 1u);
    NativeSdk::Pump(0);
    EXPECT_EQ(received_.size(), 2u);
}

TEST_F(NativeSdkTest, AReceiverThatClearsItselfEndsTheDeliveryAndLaterCallbacksAreDroppedWithALine) {
    NativeSdk::SetReceiver([this](const std::string& m, const std::string&) {
        received_.emplace_back(m, "");
        // Clearing comes last because it may destroy the running lambda, and its captured pointer
        // must not be used after that.
        NativeSdk::ClearReceiver();
    });
    NativeSdk::Inject("a", "");
    NativeSdk::Inject("b", "");
    NativeSdk::Pump(0);
    // Both callbacks were due in the same pump, so the receiver has to be checked before each
    // delivery, not once per pump.
    EXPECT_EQ(received_.size(), 1u);
    EXPECT_TRUE(log_.Contains("callback b dropped"));
}

TEST_F(NativeSdkTest, TheEngineDeliversCallbacksEveryFrame) {
    host::Engine engine;
    NativeSdk::Inject("IOSAdsDone", "1", 0.5f);
    // Twenty frames are about 0.33 seconds, short of the 0.5 second delay; the next twenty reach
    // about 0.67.
    for (int i = 0; i < 20; ++i) engine.Step(1.0f / 60.0f);
    EXPECT_TRUE(received_.empty());
    for (int i = 0; i < 20; ++i) engine.Step(1.0f / 60.0f);
    EXPECT_EQ(received_.size(), 1u);
}

TEST_F(NativeSdkTest, ScriptedPlacementsAndUserIdAnswerThroughCallbacks) {
    NativeSdk::Scripted().answeringPlacements = {"jinbi"};
    NativeSdk::Scripted().userId = "player-9";
    NativeSdk::ShowAdsScene("jinbi");
    // This placement isn't in answeringPlacements, so it queues nothing and only two callbacks
    // arrive, in call order.
    NativeSdk::ShowAdsScene("wulianchou");
    NativeSdk::GetUserId();
    NativeSdk::Pump(0);
    ASSERT_EQ(received_.size(), 2u);
    // The payload is compared as text, so the spelling of senceName and the order of the keys both
    // count.
    EXPECT_EQ(received_[0], std::make_pair(std::string("AdsCallback"),
                                           std::string(R"({"senceName":"jinbi","adsType":"videos"})")));
    EXPECT_EQ(received_[1], std::make_pair(std::string("LoginSucCallBack"), std::string("player-9")));
    EXPECT_EQ(NativeSdk::Recorded().userIdRequests, 1);
    EXPECT_FALSE(log_.Contains("player-9"));
}

}  // namespace
