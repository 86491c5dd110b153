/*
 * Fetches pages from a loopback web server and watches requests finish while an engine steps. A
 * request starts with Get, moves on as frames run, and ends with bytes or an error text; a counter
 * shared by all requests shows how many are still open. The tests that wait step the engine until
 * isDone, with short real sleeps because the transfer needs wall-clock time as well as frames.
 */
#include "host/platform/WebRequest.h"

#include <gtest/gtest.h>

#include <chrono>
#include <thread>

#include "host/core/Engine.h"
#include "support/WebServer.h"

using namespace host;

namespace {

// The server is declared before the engine, so the engine is destroyed first and ends its requests
// while the peer still exists.
class WebRequestTest : public ::testing::Test {
  protected:
    void SetUp() override { ASSERT_TRUE(server.Ready()) << "the loopback web server did not start"; }
    // Frames until done, with a little real time between them for the loopback peer.
    int RunUntilDone(const std::shared_ptr<WebRequest>& r, int maxFrames = 2000) {
        int frames = 0;
        // The frame cap turns a request that hangs into a failed check instead of a stuck run:
        // 2000 frames with 2 ms sleeps is at least 4 seconds.
        while (!r->isDone() && frames < maxFrames) {
            engine.Step(1.0f / 60);
            ++frames;
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
        }
        return frames;
    }

    testsupport::WebServer server;
    Engine engine;
};

}  // namespace

TEST_F(WebRequestTest, ADownloadRunsAcrossFramesWithoutBlockingThemAndGivesTheBytes) {
    auto r = WebRequest::Get(server.Url("/bytes/40000"));
    EXPECT_FALSE(r->isDone());
    EXPECT_EQ(WebRequest::Pending(), 1u);
    std::vector<float> progress;
    int frames = 0;
    while (!r->isDone() && frames < 2000) {
        engine.Step(1.0f / 60);
        progress.push_back(r->progress());
        ++frames;
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    // The server pauses between pieces: frames went on meanwhile, some seeing part of it.
    ASSERT_TRUE(r->isDone());
    EXPECT_GT(frames, 3);
    EXPECT_TRUE(r->error().empty()) << r->error();
    EXPECT_EQ(r->responseCode(), 200);
    ASSERT_EQ(r->bytes().size(), 40000u);
    // The expected byte at i is i % 256. A stride of 997 is no multiple of 256, so the samples
    // differ: byte 997 must be 229.
    for (size_t i = 0; i < r->bytes().size(); i += 997) EXPECT_EQ(r->bytes()[i], i % 256);
    EXPECT_TRUE(std::is_sorted(progress.begin(), progress.end()));
    EXPECT_TRUE(std::any_of(progress.begin(), progress.end(), [](float p) { return p > 0 && p < 1; }));
    EXPECT_EQ(r->progress(), 1.0f);
    EXPECT_EQ(WebRequest::Pending(), 0u);
}

TEST_F(WebRequestTest, TextComesBackAsText) {
    auto r = WebRequest::Get(server.Url("/text"));
    RunUntilDone(r);
    EXPECT_EQ(r->text(), "hello from loopback");
}

TEST_F(WebRequestTest, FailuresEndTheRequestWithAnErrorText) {
    struct Case {
        const char* what;
        std::shared_ptr<WebRequest> request;
        const char* expect;
    };
    WebRequestOptions small;
    small.maxBytes = 1000;
    WebRequestOptions quick;
    quick.timeoutMs = 300;
    // The requests start while the list is built and advance together, so a later case may already
    // be done when its turn comes and run no frames.
    std::vector<Case> cases = {
        {"404", WebRequest::Get(server.Url("/missing")), "HTTP error 404"},
        {"over the size cap", WebRequest::Get(server.Url("/bytes/5000"), small), "over 1000 bytes"},
        {"too slow", WebRequest::Get(server.Url("/slow"), quick), "imeout"},
        {"redirect to a file", WebRequest::Get(server.Url("/to-file")), ""},
        {"nobody listening", WebRequest::Get("http://127.0.0.1:1/"), ""},
    };
    for (auto& c : cases) {
        RunUntilDone(c.request);
        EXPECT_TRUE(c.request->isDone()) << c.what;
        EXPECT_FALSE(c.request->error().empty()) << c.what;
        // An empty expected text is found at position 0, so those cases ask just for some error;
        // "imeout" matches after a capital or a small t.
        EXPECT_NE(c.request->error().find(c.expect), std::string::npos)
            << c.what << ": " << c.request->error();
        EXPECT_EQ(c.request->progress(), 1.0f) << c.what;
    }
    EXPECT_LE(cases[1].request->bytes().size(), 1000u);
    EXPECT_EQ(cases[3].request->text().find("root:"), std::string::npos);  // the redirect is not followed
}

TEST_F(WebRequestTest, OnlyWebUrlsAreFetched) {
    for (const char* url :
         {"file:///etc/passwd", "ftp://127.0.0.1/x", "gopher://x", "", "/etc/passwd", "HTTPX://x"}) {
        auto r = WebRequest::Get(url);
        // Refused inside Get: the request is done before a single frame has run.
        EXPECT_TRUE(r->isDone()) << url;
        EXPECT_NE(r->error().find("only http and https"), std::string::npos) << url;
        EXPECT_TRUE(r->bytes().empty()) << url;
    }
    EXPECT_EQ(WebRequest::Pending(), 0u);
}

TEST_F(WebRequestTest, AnAbortedRequestIsDoneAndItsEngineMayGoFirst) {
    auto r = WebRequest::Get(server.Url("/slow"));
    engine.Step(1.0f / 60);
    r->Abort();
    EXPECT_TRUE(r->isDone());
    EXPECT_EQ(r->error(), "aborted");
    EXPECT_EQ(WebRequest::Pending(), 0u);
    // The handle outlives its engine here: destroying the engine must finish the request with an
    // error, or a holder would wait for ever.
    std::shared_ptr<WebRequest> orphan;
    {
        Engine other;
        orphan = WebRequest::Get(server.Url("/slow"));
        other.Step(1.0f / 60);
    }
    EXPECT_TRUE(orphan->isDone());
    EXPECT_FALSE(orphan->error().empty());
}
