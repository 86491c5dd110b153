/*
 * Posts one-field forms over real loopback connections and checks the answer, the error flag and
 * the log lines. Post only starts a request; the tests then call Poll again and again through
 * PollUntil until the callback has run. Successful requests go to the echo script, which reports
 * back as JSON what it received, while failures come from a port with no listener, a slow path or
 * a refused scheme. A failed request calls back too, with empty text, so waiting for the callback
 * works in both cases and IsError tells them apart.
 */
#include "framework/net/HttpFormClient.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <chrono>
#include <optional>
#include <string>
#include <thread>

#include "support/LogCapture.h"
#include "tests/framework/net/FormEchoServer.h"
#include "tests/framework/net/NetTestPeers.h"

namespace NembraEngine {
namespace {

// Polls the client once per 10 ms "frame" until the condition holds, 5 s at most.
bool PollUntil(HttpFormClient& client, const std::function<bool()>& done) {
    return nettest::WaitFor([&] {
        client.Poll();
        return done();
    });
}

// The flag is needed because empty text is also what a failed request delivers; text alone could
// not show that the callback ran.
struct Answer {
    bool called = false;
    std::string text;
};

using nettest::FormEchoServer;

class HttpFormClientTest : public ::testing::Test {
  protected:
    // The callback keeps a reference, so the Answer must stay alive until it has run. The client
    // is a fixture member and outlives the locals of a test body, hence the wait in each test that
    // uses this.
    HttpFormClient::Callback Into(Answer& answer) {
        return [&answer](const std::string& text) {
            answer.called = true;
            answer.text = text;
        };
    }
    testsupport::LogCapture log;
    HttpFormClient client;
};

TEST_F(HttpFormClientTest, PostsTheOneFieldFormWithAKnownLengthAndHandsBackTheResponse) {
    FormEchoServer server;
    ASSERT_TRUE(server.Ready());
    // Holds characters with a meaning in form encoding. Sent unescaped, "&c=" would start a second
    // field; the checks for one field and an equal value below rule that out.
    const std::string arg = "a b&c=\xE4\xB8\xAD";
    Answer answer;
    client.Post(server.Url(), std::string("/api/login"), "data", arg, Into(answer));
    // Nothing is waited for inside Post: the answer only ever comes through Poll.
    EXPECT_FALSE(answer.called);
    EXPECT_EQ(client.Pending(), 1u);
    // The log shows the argument as given, before it is encoded.
    EXPECT_EQ(log.Count("[Critical] method: " + server.Url() + "/api/login --- arg: " + arg), 1);

    ASSERT_TRUE(PollUntil(client, [&] { return answer.called; }));
    EXPECT_FALSE(client.IsError());
    EXPECT_EQ(client.Pending(), 0u);
    const auto echo = nlohmann::json::parse(answer.text);
    EXPECT_EQ(echo["path"], "/api/login");
    EXPECT_EQ(echo["content_type"], "application/x-www-form-urlencoded");
    // No transfer encoding together with a content length means that the body was not sent in
    // chunks.
    EXPECT_TRUE(echo["transfer_encoding"].is_null());
    ASSERT_TRUE(echo["content_length"].is_string());
    EXPECT_GT(std::stoi(echo["content_length"].get<std::string>()), 0);
    EXPECT_EQ(echo["form"].size(), 1u);
    // The echo gives a list of values for each field, hence the index.
    EXPECT_EQ(echo["form"]["data"][0], arg);
    EXPECT_EQ(log.Count("[Critical] HTTP 请求下发数据：" + answer.text), 1);
}

TEST_F(HttpFormClientTest, WithoutAMethodTheUrlAloneIsPostedAndACallbackMayPostAgain) {
    FormEchoServer server;
    ASSERT_TRUE(server.Ready());
    Answer first, second;
    client.Post(server.Url() + "/plain", std::nullopt, "k", "", [&](const std::string& text) {
        first.called = true;
        first.text = text;
        // Posts while Poll is still delivering the first answer, so the client's list of requests
        // changes in the middle of its own loop and has to withstand that.
        client.Post(server.Url(), std::string("/next"), "k", "2", Into(second));
    });
    // Waiting for the second answer is enough, as it is posted only from inside the first
    // callback.
    ASSERT_TRUE(PollUntil(client, [&] { return second.called; }));
    EXPECT_EQ(nlohmann::json::parse(first.text)["path"], "/plain");
    EXPECT_EQ(nlohmann::json::parse(first.text)["form"]["k"][0], "");
    EXPECT_EQ(nlohmann::json::parse(second.text)["path"], "/next");
    EXPECT_EQ(log.Count("method: " + server.Url() + "/plain --- arg: "), 1);
}

TEST_F(HttpFormClientTest, ARefusedConnectionIsAnErrorAndStillCallsBack) {
    Answer answer;
    // FreePort has already closed its listener, so the connection is refused at once rather than
    // left waiting.
    client.Post("http://127.0.0.1:" + std::to_string(nettest::FreePort()), std::string("/x"), "f", "v",
                Into(answer));
    ASSERT_TRUE(PollUntil(client, [&] { return answer.called; }));
    EXPECT_TRUE(client.IsError());
    EXPECT_EQ(answer.text, "");
    EXPECT_EQ(log.Count("[Error] HTTP 服务器连接失败:"), 1);
    EXPECT_FALSE(log.Contains("HTTP 请求下发数据"));
}

TEST_F(HttpFormClientTest, IsErrorFollowsTheLastRequestThatEnded) {
    FormEchoServer server;
    ASSERT_TRUE(server.Ready());
    Answer refused, served;
    client.Post("http://127.0.0.1:" + std::to_string(nettest::FreePort()), std::nullopt, "f", "v",
                Into(refused));
    ASSERT_TRUE(PollUntil(client, [&] { return refused.called; }));
    // The flag must be seen set here; otherwise the false at the end could be just its starting
    // value and would not prove that a success clears it.
    ASSERT_TRUE(client.IsError());
    client.Post(server.Url(), std::nullopt, "f", "v", Into(served));
    ASSERT_TRUE(PollUntil(client, [&] { return served.called; }));
    EXPECT_FALSE(client.IsError());
}

TEST_F(HttpFormClientTest, ARequestThatOutlivesItsTimeoutEndsAsAnError) {
    FormEchoServer server;
    ASSERT_TRUE(server.Ready());
    // Far below the 5 s that PollUntil allows, so it is the client's own limit that ends the
    // request.
    client.SetTimeoutMs(300);
    Answer answer;
    client.Post(server.Url(), std::string("/slow"), "f", "v", Into(answer));
    ASSERT_TRUE(PollUntil(client, [&] { return answer.called; }));
    EXPECT_TRUE(client.IsError());
    EXPECT_EQ(log.Count("[Error] HTTP 服务器连接失败:"), 1);
    EXPECT_TRUE(log.Contains("timed out"));
}

TEST_F(HttpFormClientTest, OnlyWebUrlsAreFetched) {
    // A file URL needs no server: if it were fetched it could hand back real text, so the empty
    // answer matters as much as the error flag.
    for (const char* url : {"file:///etc/hostname", "ftp://127.0.0.1/", "gopher://127.0.0.1/"}) {
        SCOPED_TRACE(url);
        // The capture lasts for the whole test, so it is emptied to make the count of one hold for
        // each URL by itself.
        log.Clear();
        Answer answer;
        client.Post(url, std::nullopt, "f", "v", Into(answer));
        ASSERT_TRUE(PollUntil(client, [&] { return answer.called; }));
        EXPECT_TRUE(client.IsError());
        EXPECT_EQ(answer.text, "");
        EXPECT_EQ(log.Count("HTTP 服务器连接失败:"), 1);
    }
}

TEST(HttpFormClientLifetime, ACallbackMayDestroyTheClientWhileOtherRequestsAreDue) {
    testsupport::LogCapture log;
    auto client = std::make_unique<HttpFormClient>();
    int calls = 0;
    const std::string refused = "http://127.0.0.1:" + std::to_string(nettest::FreePort());
    for (int i = 0; i < 3; ++i) {
        // The first callback destroys the client from within its own Poll. After a callback Poll
        // may therefore not touch its members without knowing that the client still exists.
        client->Post(refused, std::nullopt, "f", "v", [&](const std::string&) {
            ++calls;
            client.reset();
        });
    }
    // Let every request end before the one Poll that finishes them all.
    std::this_thread::sleep_for(std::chrono::milliseconds(200));
    ASSERT_TRUE(nettest::WaitFor([&] {
        if (client) client->Poll();
        return calls > 0;
    }));
    // Three requests were posted, but the two still due are dropped along with the client.
    EXPECT_EQ(calls, 1);
    EXPECT_EQ(client, nullptr);
}

}  // namespace
}  // namespace NembraEngine
