/*
 * Runs the TCP, UDP and HTTP managers inside a host engine against loopback peers. Network data
 * arrives in the background, while the game callbacks run only from engine.Step, so the tests
 * first wait for arrival and then step to watch the handing over. That split lets them pin down
 * how many packets a frame delivers and in what order. The receive and close callbacks and the
 * HTTP error flag are static and shared by all tests, so the fixture sets them afresh and clears
 * the callbacks.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "framework/net/HttpMgr.h"
#include "framework/net/SNetMgr.h"
#include "framework/net/SUdpNetMgr.h"
#include "host/core/Engine.h"
#include "host/core/GameObject.h"
#include "support/LogCapture.h"
#include "tests/framework/net/FormEchoServer.h"
#include "tests/framework/net/NetTestPeers.h"

namespace NembraEngine {
namespace {

using nettest::Bytes;
using nettest::WaitFor;

constexpr float kFrame = 1.0f / 60.0f;

// Builds the packet layout that the fixture's callback expects: an id and then one int.
Bytes Packet(int16_t id, int32_t value) {
    SWritePacket p(id);
    p.WriteInt(value);
    return p.PacketBytes();
}

class NetManagersTest : public ::testing::Test {
  protected:
    void SetUp() override {
        // Reads one int from the packet, so whatever reaches this callback must carry one. Both
        // managers record into the same list.
        auto record = [this](SReadPacket& p) { handed.emplace_back(p.MesgId, p.ReadInt()); };
        SNetMgr::ReceiveCallBack = record;
        SUdpNetMgr::ReceiveCallBack = record;
        HttpMgr::IsError = false;
    }
    void TearDown() override {
        // These callbacks capture the fixture or locals of a test, and being static they would
        // outlive both.
        SNetMgr::ReceiveCallBack = nullptr;
        SUdpNetMgr::ReceiveCallBack = nullptr;
        SNetMgr::CloseCallBack = nullptr;
        SUdpNetMgr::CloseCallBack = nullptr;
    }

    // Declared before the engine so that the log and the list still exist while the engine is
    // being destroyed.
    testsupport::LogCapture log;
    std::vector<std::pair<int, int>> handed;
    host::Engine engine;
};

using Pairs = std::vector<std::pair<int, int>>;

TEST_F(NetManagersTest, TheTcpManagerHandsPacketsOnOncePerFrame) {
    nettest::TcpServer server;
    ASSERT_TRUE(SNetMgr::Connect("127.0.0.1", server.Port()));
    EXPECT_EQ(SNetMgr::Instance()->gameObject()->name(), "[SNetMgr]");
    SSocket* socket = SNetMgr::Instance()->Socket();
    // The client can see its connection as open before the server has accepted it, so both sides
    // are checked.
    ASSERT_TRUE(WaitFor([&] { return socket->IsConnect() && server.Accepted() == 1; }));
    EXPECT_EQ(socket->RecevBufferLimit, 9999);

    server.Send(Packet(1, 10));
    server.Send(Packet(2, 20));
    // Both packets must be queued before the first step. Only then does a single {1, 10} after it
    // show the limit of one packet a frame, and not a late arrival.
    ASSERT_TRUE(WaitFor([&] { return socket->ReceiveCount() == 2; }));
    SWritePacket out(3);
    SNetMgr::SendMessage(out);
    engine.Step(kFrame);
    EXPECT_EQ(handed, (Pairs{{1, 10}}));
    EXPECT_TRUE(WaitFor([&] { return server.Received() == out.PacketBytes(); }));
    engine.Step(kFrame);
    EXPECT_EQ(handed, (Pairs{{1, 10}, {2, 20}}));
}

TEST_F(NetManagersTest, SetBlockTimeHoldsBlockedCommandsUntilTheDelayHasPassed) {
    nettest::TcpServer server;
    ASSERT_TRUE(SNetMgr::Connect("127.0.0.1", server.Port()));
    SSocket* socket = SNetMgr::Instance()->Socket();
    ASSERT_TRUE(WaitFor([&] { return socket->IsConnect(); }));
    SNetMgr::AddBlockMesg({9});
    // Blocking is on as soon as this returns; its end is reached by stepping the engine, not by
    // the clock on the wall.
    SNetMgr::SetBlockTime(2.0f);
    EXPECT_TRUE(socket->SocketBlocking);

    server.Send(Packet(9, 1));
    server.Send(Packet(9, 2));
    // Packets with a listed id go to a queue of their own, which is why BlockedCount is watched
    // here and not ReceiveCount.
    ASSERT_TRUE(WaitFor([&] { return socket->BlockedCount() == 2; }));
    // 118 / 60 is about 1.97 s, which leaves two frames to reach 2 s.
    for (int f = 0; f < 118; ++f) engine.Step(kFrame);  // just short of 2 s
    EXPECT_TRUE(handed.empty());
    EXPECT_TRUE(socket->SocketBlocking);

    int frames = 0;
    // Rounding in the summed frame times can cost one frame more, so up to three are accepted; the
    // bound of four makes a release that never comes fail instead of looping forever.
    while (handed.empty() && frames < 4) {
        engine.Step(kFrame);
        ++frames;
    }
    EXPECT_GE(engine.time(), 2.0 - 1e-4);
    EXPECT_LE(frames, 3);
    // Release does not flush the queue: the second blocked packet waits for the next frame.
    EXPECT_EQ(handed, (Pairs{{9, 1}}));
    engine.Step(kFrame);
    EXPECT_EQ(handed, (Pairs{{9, 1}, {9, 2}}));
}

TEST_F(NetManagersTest, DestroyingTheTcpManagerDisconnects) {
    nettest::TcpServer server;
    ASSERT_TRUE(SNetMgr::Connect("127.0.0.1", server.Port()));
    ASSERT_TRUE(WaitFor([&] { return SNetMgr::Instance()->Socket()->IsConnect(); }));
    host::DestroyImmediate(SNetMgr::Instance()->gameObject());
    // Exactly one line, so destruction must not disconnect twice.
    EXPECT_EQ(log.Count("[Critical] SSocket: 断开连接..."), 1);
    EXPECT_TRUE(WaitFor([&] { return server.PeerClosed(); }));
}

TEST_F(NetManagersTest, AReceiveCallbackMayDestroyTheTcpManager) {
    nettest::TcpServer server;
    ASSERT_TRUE(SNetMgr::Connect("127.0.0.1", server.Port()));
    SSocket* socket = SNetMgr::Instance()->Socket();
    ASSERT_TRUE(WaitFor([&] { return socket->IsConnect(); }));
    // No block time is set here; packet 9 goes to the blocked queue merely because its id is
    // listed. Both queues thus hold a packet when the manager is destroyed.
    SNetMgr::AddBlockMesg({9});
    int calls = 0;
    SNetMgr::ReceiveCallBack = [&](SReadPacket&) {
        ++calls;
        host::DestroyImmediate(SNetMgr::Instance()->gameObject());
    };
    server.Send(Packet(1, 1));
    server.Send(Packet(9, 9));
    ASSERT_TRUE(WaitFor([&] { return socket->ReceiveCount() == 1 && socket->BlockedCount() == 1; }));
    // The callback for packet 1 destroys the manager in the middle of its own update, so the
    // update must stop there without handing on packet 9. The socket pointer must not be used
    // after this step.
    engine.Step(kFrame);
    EXPECT_EQ(calls, 1);
    EXPECT_EQ(SNetMgr::Existing(), nullptr);
    EXPECT_TRUE(WaitFor([&] { return server.PeerClosed(); }));
    engine.Step(kFrame);
    EXPECT_EQ(calls, 1);
}

TEST_F(NetManagersTest, TheLastMessagesBeforeThePeerClosesReachTheGameThenTheClose) {
    nettest::TcpServer server;
    ASSERT_TRUE(SNetMgr::Connect("127.0.0.1", server.Port()));
    SSocket* socket = SNetMgr::Instance()->Socket();
    ASSERT_TRUE(WaitFor([&] { return socket->IsConnect(); }));
    std::vector<std::string> seen;
    SNetMgr::ReceiveCallBack = [&](SReadPacket& p) { seen.push_back("packet " + std::to_string(p.MesgId)); };
    SNetMgr::CloseCallBack = [&] { seen.push_back("closed"); };
    server.Send(Packet(1, 1));
    server.Send(Packet(2, 2));
    server.CloseConnection();
    // No frame has run yet, so both packets and the close are pending together, and the order seen
    // below is the manager's doing, not one of timing.
    ASSERT_TRUE(WaitFor([&] { return !socket->IsConnect(); }));
    // Two packets at one a frame need two of these steps; the others leave room for the close.
    for (int f = 0; f < 4; ++f) engine.Step(kFrame);
    EXPECT_EQ(seen, (std::vector<std::string>{"packet 1", "packet 2", "closed"}));
}

TEST_F(NetManagersTest, AnHttpCallbackMayDestroyHttpMgr) {
    const std::string refused = "http://127.0.0.1:" + std::to_string(nettest::FreePort());
    int calls = 0;
    for (int i = 0; i < 3; ++i) {
        HttpMgr::Post(refused, "f", "v", [&](const std::string&) {
            ++calls;
            // Existing() is tested first so that an unexpected later call would be counted, not
            // crash on a manager that is gone.
            if (HttpMgr* mgr = HttpMgr::Existing()) host::DestroyImmediate(mgr->gameObject());
        });
    }
    ASSERT_TRUE(WaitFor([&] {
        engine.Step(kFrame);
        return calls > 0;
    }));
    // Extra frames give the two remaining requests the chance to call back wrongly.
    for (int f = 0; f < 3; ++f) engine.Step(kFrame);
    EXPECT_EQ(calls, 1);
    EXPECT_EQ(HttpMgr::Existing(), nullptr);
}

TEST_F(NetManagersTest, TheUdpManagerKeepsSixtyPacketsAndItsLimitCanBeChanged) {
    nettest::UdpPeer peer;
    ASSERT_TRUE(SUdpNetMgr::Connect("127.0.0.1", peer.Port()));
    SSocket* socket = SUdpNetMgr::Instance()->Socket();
    EXPECT_EQ(socket->RecevBufferLimit, 60);
    EXPECT_EQ(socket->SocketType(), SSocketType::udp);
    SUdpNetMgr::SetRecvBufferLimit(2);
    // The peer replies to the sender of the last datagram, so it needs one from this socket before
    // SendBack can reach it.
    SUdpNetMgr::SendMessage(SWritePacket(1));
    engine.Step(kFrame);
    ASSERT_TRUE(WaitFor([&] { return peer.Datagrams().size() == 1; }));

    for (int i = 0; i < 3; ++i) peer.SendBack(Packet(4, i));
    // The log counts arrivals; the queue length would not do, since with a limit of 2 it cannot
    // show that all three came in.
    ASSERT_TRUE(WaitFor([&] { return log.Count(">>>收到协议【4】") == 3; }));
    engine.Step(kFrame);
    engine.Step(kFrame);
    engine.Step(kFrame);
    // Values 0, 1 and 2 arrived, and the limit of 2 dropped the oldest. The third step would have
    // delivered one more had it been kept.
    EXPECT_EQ(handed, (Pairs{{4, 1}, {4, 2}}));
}

TEST_F(NetManagersTest, HttpMgrCallsBackAtTheEndOfAFrameAndRecordsErrors) {
    nettest::FormEchoServer server;
    ASSERT_TRUE(server.Ready());
    std::string text;
    bool called = false;
    HttpMgr::Post(server.Url(), std::string("/m"), "f", "v", [&](const std::string& t) {
        text = t;
        called = true;
    });
    ASSERT_TRUE(WaitFor([&] {
        engine.Step(kFrame);
        return called;
    }));
    EXPECT_FALSE(HttpMgr::IsError);
    // The script echoes the path as a JSON string, so the quotes make this match the whole path
    // and not a longer one that contains it.
    EXPECT_NE(text.find("\"/m\""), std::string::npos);

    // The same flag serves both requests; left true, it would end the second wait after one frame.
    called = false;
    HttpMgr::Post("http://127.0.0.1:" + std::to_string(nettest::FreePort()), "f", "v",
                  [&](const std::string&) { called = true; });
    ASSERT_TRUE(WaitFor([&] {
        engine.Step(kFrame);
        return called;
    }));
    // The flag is static and stays set after this test, which is why SetUp puts it back to false.
    EXPECT_TRUE(HttpMgr::IsError);
}

}  // namespace
}  // namespace NembraEngine
