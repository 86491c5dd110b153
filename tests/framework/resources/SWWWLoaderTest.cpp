/*
 * Runs downloads against a local test server and checks how often, and in which state, the loader
 * calls back. The fixture owns the server, the log capture and the engine, and nothing advances
 * unless a test steps that engine, so each test starts a download and then runs frames until its
 * own condition holds.
 */
#include "framework/resources/SWWWLoader.h"

#include <gtest/gtest.h>

#include <chrono>
#include <thread>

#include "host/core/Engine.h"
#include "support/LogCapture.h"
#include "support/WebServer.h"

using namespace NembraEngine;

namespace {

class SWWWLoaderTest : public ::testing::Test {
  protected:
    void SetUp() override { ASSERT_TRUE(server.Ready()); }
    template <class Done>
    void RunUntil(Done done, int maxFrames = 3000) {
        // The condition is tested before each step, and running out of frames is not reported
        // here: the caller's expectations fail instead of the test hanging. With the default 3000
        // frames and a 2 ms sleep each, the wait lasts at least 6 seconds of real time.
        for (int i = 0; i < maxFrames && !done(); ++i) {
            engine.Step(1.0f / 60);
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
        }
    }
    testsupport::WebServer server;
    testsupport::LogCapture log;
    host::Engine engine;
};

}  // namespace

TEST_F(SWWWLoaderTest, ADownloadCallsBackOnceWithTheFinishedRequest) {
    int calls = 0;
    std::string text;
    SWWWLoader::DownLoad(server.Url("/text"), [&](const host::WebRequest& r) {
        ++calls;
        EXPECT_TRUE(r.isDone());
        text = r.text();
    });
    RunUntil([&] { return calls > 0; });
    // One more frame gives a repeated callback the chance to show up in the count.
    engine.Step(1.0f / 60);
    EXPECT_EQ(calls, 1);
    EXPECT_EQ(text, "hello from loopback");
}

TEST_F(SWWWLoaderTest, AnErrorIsLoggedAndStillHandedToTheCallback) {
    std::string error;
    int calls = 0;
    SWWWLoader::DownLoad(server.Url("/missing"), [&](const host::WebRequest& r) {
        ++calls;
        error = r.error();
    });
    RunUntil([&] { return calls > 0; });
    EXPECT_EQ(calls, 1);
    EXPECT_EQ(error, "HTTP error 404");
    EXPECT_TRUE(log.Contains("[Error] HTTP error 404"));
}

TEST_F(SWWWLoaderTest, ARepeatingDownloadCallsBackWhileRunningThenOnceDone) {
    std::vector<bool> doneAtCall;
    SWWWLoader::RepeateCallBackDownLoad(server.Url("/bytes/20000"), 0.05f,
                                        [&](const host::WebRequest& r) { doneAtCall.push_back(r.isDone()); });
    RunUntil([&] { return !doneAtCall.empty() && doneAtCall.back(); });
    // At least two calls with exactly one of them done proves that a call came while the download
    // was still running.
    ASSERT_GE(doneAtCall.size(), 2u);
    EXPECT_TRUE(doneAtCall.back());
    EXPECT_EQ(std::count(doneAtCall.begin(), doneAtCall.end(), true), 1);
}

TEST_F(SWWWLoaderTest, AnIntervalFromOutsideIsClampedAndANonWebUrlFailsAtOnce) {
    for (float interval :
         {std::numeric_limits<float>::quiet_NaN(), -5.0f, std::numeric_limits<float>::infinity()}) {
        int calls = 0;
        std::string error;
        SWWWLoader::RepeateCallBackDownLoad("file:///etc/passwd", interval, [&](const host::WebRequest& r) {
            ++calls;
            error = r.error();
        });
        // Five frames are only about 0.08 s of engine time, so an infinite interval that was
        // really waited for would leave calls at 0.
        RunUntil([&] { return calls > 0; }, 5);
        EXPECT_EQ(calls, 1) << interval;
        EXPECT_NE(error.find("only http and https"), std::string::npos);
    }
}
