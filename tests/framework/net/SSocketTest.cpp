#include "framework/net/SSocket.h"

#include <gtest/gtest.h>

#include <atomic>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "support/LogCapture.h"
#include "tests/framework/net/NetTestPeers.h"

namespace NembraEngine {
namespace {

using nettest::Bytes;
using nettest::TcpServer;
using nettest::UdpPeer;
using nettest::WaitFor;

Bytes Packet(int16_t id, int32_t value) {
    SWritePacket p(id);
    p.WriteInt(value);
    return p.PacketBytes();
}

Bytes Concat(std::initializer_list<Bytes> parts) {
    Bytes out;
    for (const auto& p : parts) out.insert(out.end(), p.begin(), p.end());
    return out;
}

class SSocketTest : public ::testing::Test {
  protected:
    void SetUp() override {
        socket.SetReceiveCallBack([this](SReadPacket& p) { handed.push_back(p); });
    }

    // Connects to the server and waits until both ends see the connection.
    void ConnectTo(TcpServer& server) {
        const int before = server.Accepted();
        ASSERT_TRUE(socket.Connect("127.0.0.1", server.Port()));
        ASSERT_TRUE(WaitFor([&] { return socket.IsConnect() && server.Accepted() > before; }));
    }

    // Commands and first int of every packet handed on so far.
    std::vector<std::pair<int, int>> Handed() {
        std::vector<std::pair<int, int>> out;
        for (auto p : handed) out.emplace_back(p.MesgId, p.ReadInt());
        return out;
    }

    testsupport::LogCapture log;
    std::vector<SReadPacket> handed;
    SSocket socket;  // last, so that it goes first
};

using Pairs = std::vector<std::pair<int, int>>;

TEST_F(SSocketTest, ConnectWithAnEmptyIpOrABadPortIsRefused) {
    const std::vector<std::pair<std::string, int>> cases = {
        {"", 4000}, {"127.0.0.1", -1}, {"127.0.0.1", 65536}};
    for (const auto& [ip, port] : cases) {
        SCOPED_TRACE(ip + ":" + std::to_string(port));
        log.Clear();
        EXPECT_FALSE(socket.Connect(ip, port));
        EXPECT_EQ(log.Count("[Error] SSocket: Connect arge is error..."), 1);
        EXPECT_FALSE(log.Contains("Begin connect"));
        EXPECT_FALSE(socket.IsConnect());
    }
}

TEST_F(SSocketTest, ConnectCompletesOnTheBackgroundThreadAndCallsBackThere) {
    TcpServer server;
    std::atomic<bool> called{false};
    std::atomic<bool> connectedInCallback{false};
    std::thread::id callbackThread;
    ASSERT_TRUE(socket.Connect("127.0.0.1", server.Port(), [&] {
        callbackThread = std::this_thread::get_id();
        connectedInCallback = socket.IsConnect();
        called = true;
    }));
    ASSERT_TRUE(WaitFor([&] { return called.load(); }));
    EXPECT_NE(callbackThread, std::this_thread::get_id());
    EXPECT_TRUE(connectedInCallback);
    EXPECT_TRUE(socket.IsConnect());
    EXPECT_EQ(log.Count("[Critical] SSocket: Begin connect to server:127.0.0.1 port:" +
                        std::to_string(server.Port())),
              1);
    EXPECT_EQ(log.Count("[Critical] SSocket:创建异步连接成功..."), 1);
    EXPECT_EQ(socket.Ip(), "127.0.0.1");
    EXPECT_EQ(socket.Port(), server.Port());
}

TEST_F(SSocketTest, ARefusedConnectStaysDisconnectedAndStillCallsBack) {
    std::atomic<bool> called{false};
    ASSERT_TRUE(socket.Connect("127.0.0.1", nettest::FreePort(), [&] { called = true; }));
    ASSERT_TRUE(WaitFor([&] { return called.load(); }));
    EXPECT_FALSE(socket.IsConnect());
    EXPECT_EQ(log.Count("[Error] SSocket:创建异步连接失败..."), 1);
    EXPECT_FALSE(log.Contains("连接成功"));
}

TEST_F(SSocketTest, OnePacketLeavesPerFrameInQueueOrder) {
    TcpServer server;
    ConnectTo(server);
    SWritePacket a(7), b(8);
    a.WriteInt(1);
    b.WriteString("xyz");
    socket.SendMessage(a);
    socket.SendMessage(b);
    EXPECT_EQ(socket.SendCount(), 2u);

    socket.FrameStep();
    EXPECT_EQ(socket.SendCount(), 1u);
    ASSERT_TRUE(WaitFor([&] { return server.Received() == a.PacketBytes(); }));
    ASSERT_TRUE(WaitFor([&] { return log.Count("[Critical] <<<发送协议【7】 -- Packet Length:32") == 1; }));

    socket.FrameStep();
    EXPECT_EQ(socket.SendCount(), 0u);
    const Bytes both = Concat({a.PacketBytes(), b.PacketBytes()});
    ASSERT_TRUE(WaitFor([&] { return server.Received() == both; }));
    EXPECT_TRUE(WaitFor([&] { return log.Count("<<<发送协议【8】 -- Packet Length:33") == 1; }));
}

TEST_F(SSocketTest, TwoPacketsInOneReadAreHandedOnInTwoConsecutiveFrames) {
    TcpServer server;
    ConnectTo(server);
    server.Send(Concat({Packet(1, 10), Packet(2, 20)}));
    ASSERT_TRUE(WaitFor([&] { return socket.ReceiveCount() == 2; }));
    EXPECT_EQ(log.Count("[Critical] >>>收到协议【1】 -- BodyLen:4"), 1);
    EXPECT_EQ(log.Count("[Critical] >>>收到协议【2】 -- BodyLen:4"), 1);

    socket.FrameStep();
    EXPECT_EQ(Handed(), (Pairs{{1, 10}}));
    socket.FrameStep();
    EXPECT_EQ(Handed(), (Pairs{{1, 10}, {2, 20}}));
    socket.FrameStep();
    EXPECT_EQ(handed.size(), 2u);
}

TEST_F(SSocketTest, APacketSplitOverTwoReadsIsQueuedOnlyAfterItsLastByte) {
    TcpServer server;
    ConnectTo(server);
    const Bytes p = Packet(3, 33);
    server.Send(Bytes(p.begin(), p.begin() + 20));
    ASSERT_TRUE(WaitFor([&] { return socket.CachedBytes() == 20; }));
    EXPECT_EQ(socket.ReceiveCount(), 0u);
    socket.FrameStep();
    EXPECT_TRUE(handed.empty());

    server.Send(Bytes(p.begin() + 20, p.end()));
    ASSERT_TRUE(WaitFor([&] { return socket.ReceiveCount() == 1; }));
    EXPECT_EQ(socket.CachedBytes(), 0u);
    socket.FrameStep();
    EXPECT_EQ(Handed(), (Pairs{{3, 33}}));
}

TEST_F(SSocketTest, BlockedCommandsWaitWhileBlockingThenLeaveOnePerFrame) {
    TcpServer server;
    ConnectTo(server);
    socket.AddBlockMesg({9});
    socket.SocketBlocking = true;
    server.Send(Concat({Packet(9, 1), Packet(9, 2), Packet(3, 3), Packet(4, 4)}));
    ASSERT_TRUE(WaitFor([&] { return socket.BlockedCount() == 2 && socket.ReceiveCount() == 2; }));

    socket.FrameStep();
    socket.FrameStep();
    socket.FrameStep();
    EXPECT_EQ(Handed(), (Pairs{{3, 3}, {4, 4}}));

    socket.SocketBlocking = false;
    socket.FrameStep();
    EXPECT_EQ(Handed(), (Pairs{{3, 3}, {4, 4}, {9, 1}}));
    EXPECT_EQ(log.Count("[Critical] 剩余阻塞协议数量：1"), 1);
    socket.FrameStep();
    EXPECT_EQ(Handed(), (Pairs{{3, 3}, {4, 4}, {9, 1}, {9, 2}}));
    EXPECT_EQ(log.Count("[Critical] 剩余阻塞协议数量：0"), 1);
}

TEST_F(SSocketTest, AFrameHandsOnAtMostOneNormalAndOneReleasedPacket) {
    TcpServer server;
    ConnectTo(server);
    socket.AddBlockMesg({9});
    server.Send(Concat({Packet(9, 1), Packet(9, 2), Packet(3, 3), Packet(4, 4)}));
    ASSERT_TRUE(WaitFor([&] { return socket.BlockedCount() == 2 && socket.ReceiveCount() == 2; }));
    socket.FrameStep();
    EXPECT_EQ(Handed(), (Pairs{{3, 3}, {9, 1}}));
    socket.FrameStep();
    EXPECT_EQ(Handed(), (Pairs{{3, 3}, {9, 1}, {4, 4}, {9, 2}}));
}

TEST_F(SSocketTest, ThePeerClosingEndsTheConnectionOnceAndReConnectWorks) {
    TcpServer server;
    ConnectTo(server);
    server.CloseConnection();
    ASSERT_TRUE(WaitFor([&] { return !socket.IsConnect(); }));
    const std::string closed = "[Warning] SSocket: Connection closed by server:127.0.0.1 port:";
    EXPECT_EQ(log.Count(closed), 1);
    // A spinning reader would log again at once; give it a short bounded chance.
    EXPECT_FALSE(WaitFor([&] { return log.Count(closed) > 1; }, std::chrono::milliseconds(100)));
    EXPECT_FALSE(log.Contains("ReciveAsyn"));
    socket.FrameStep();

    std::atomic<bool> called{false};
    ASSERT_TRUE(socket.ReConnect([&] { called = true; }));
    ASSERT_TRUE(WaitFor([&] { return called && socket.IsConnect() && server.Accepted() == 2; }));
    server.Send(Packet(5, 55));
    ASSERT_TRUE(WaitFor([&] { return socket.ReceiveCount() == 1; }));
    socket.FrameStep();
    EXPECT_EQ(Handed(), (Pairs{{5, 55}}));
}

TEST_F(SSocketTest, AnImpossibleLengthFieldDropsTheCacheAndTheConnectionStaysUsable) {
    TcpServer server;
    ConnectTo(server);
    const std::vector<uint32_t> lengths = {5, 0x7fffffff, 0, 20481};
    int errors = 0;
    for (uint32_t length : lengths) {
        SCOPED_TRACE(length);
        Bytes hostile = Packet(1, 1);
        hostile[2] = static_cast<uint8_t>(length >> 24);
        hostile[3] = static_cast<uint8_t>(length >> 16);
        hostile[4] = static_cast<uint8_t>(length >> 8);
        hostile[5] = static_cast<uint8_t>(length);
        server.Send(hostile);
        ++errors;
        ASSERT_TRUE(WaitFor([&] { return log.Count("[Error] SSocket: Receive packet length") == errors; }));
        EXPECT_TRUE(socket.IsConnect());
        EXPECT_EQ(socket.CachedBytes(), 0u);
        EXPECT_EQ(socket.ReceiveCount(), 0u);

        server.Send(Packet(2, static_cast<int32_t>(length)));
        ASSERT_TRUE(WaitFor([&] { return socket.ReceiveCount() == 1; }));
        handed.clear();
        socket.FrameStep();
        EXPECT_EQ(Handed(), (Pairs{{2, static_cast<int32_t>(length)}}));
    }
}

TEST_F(SSocketTest, DisconnectEmptiesEveryQueueAndIsAnnouncedOnlyWhenConnected) {
    TcpServer server;
    ConnectTo(server);
    socket.AddBlockMesg({9});
    server.Send(Concat({Packet(1, 1), Packet(9, 9), Bytes{0x10, 0x01}}));
    ASSERT_TRUE(WaitFor([&] { return socket.ReceiveCount() == 1 && socket.BlockedCount() == 1; }));
    ASSERT_TRUE(WaitFor([&] { return socket.CachedBytes() == 2; }));
    socket.SendMessage(SWritePacket(4));

    socket.Disconnect();
    EXPECT_FALSE(socket.IsConnect());
    EXPECT_EQ(socket.SendCount(), 0u);
    EXPECT_EQ(socket.ReceiveCount(), 0u);
    EXPECT_EQ(socket.BlockedCount(), 0u);
    EXPECT_EQ(socket.CachedBytes(), 0u);
    EXPECT_EQ(log.Count("[Critical] SSocket: 断开连接..."), 1);
    EXPECT_TRUE(WaitFor([&] { return server.PeerClosed(); }));

    socket.Disconnect();
    EXPECT_EQ(log.Count("SSocket: 断开连接..."), 1);
    socket.FrameStep();
    EXPECT_TRUE(handed.empty());
    EXPECT_TRUE(server.Received().empty());
}

TEST_F(SSocketTest, AConnectCallbackMayDisconnectFromTheBackgroundThread) {
    TcpServer server;
    std::atomic<bool> called{false};
    ASSERT_TRUE(socket.Connect("127.0.0.1", server.Port(), [&] {
        socket.Disconnect();
        called = true;
    }));
    ASSERT_TRUE(WaitFor([&] { return called.load(); }));
    EXPECT_FALSE(socket.IsConnect());
    EXPECT_EQ(log.Count("SSocket: 断开连接..."), 1);
}

TEST(SSocketLifetime, DestroyingAConnectedSocketClosesItsConnection) {
    testsupport::LogCapture log;
    TcpServer server;
    auto socket = std::make_unique<SSocket>();
    ASSERT_TRUE(socket->Connect("127.0.0.1", server.Port()));
    ASSERT_TRUE(WaitFor([&] { return socket->IsConnect() && server.Accepted() == 1; }));
    socket.reset();
    EXPECT_TRUE(WaitFor([&] { return server.PeerClosed(); }));
}

TEST(SSocketLifetime, ASocketDestroyedMidConnectNeverCallsBackAfterwards) {
    testsupport::LogCapture log;
    TcpServer server;
    auto calls = std::make_shared<std::atomic<int>>(0);
    for (int i = 0; i < 20; ++i) {
        auto socket = std::make_unique<SSocket>();
        ASSERT_TRUE(socket->Connect("127.0.0.1", server.Port(), [calls] { ++*calls; }));
        socket->SendMessage(SWritePacket(1));
        socket.reset();
    }
    const int afterDestruction = calls->load();
    // Let the server catch up on whatever connections did get through.
    WaitFor([&] { return server.Accepted() >= 20; }, std::chrono::milliseconds(500));
    EXPECT_EQ(calls->load(), afterDestruction);
}

TEST_F(SSocketTest, UdpIsConnectedAtOnceAndExchangesDatagrams) {
    UdpPeer peer;
    ASSERT_TRUE(socket.UDPConnect("127.0.0.1", peer.Port()));
    EXPECT_TRUE(socket.IsConnect());
    EXPECT_EQ(socket.SocketType(), SSocketType::udp);
    EXPECT_EQ(log.Count("[Debug] UDPConnect:127.0.0.1:" + std::to_string(peer.Port())), 1);

    const Bytes hello = Packet(5, 50);
    SWritePacket w(5);
    w.WriteInt(50);
    socket.SendMessage(w);
    socket.FrameStep();
    ASSERT_TRUE(WaitFor([&] { return peer.Datagrams().size() == 1; }));
    EXPECT_EQ(peer.Datagrams()[0], hello);

    peer.SendBack(Packet(6, 60));
    ASSERT_TRUE(WaitFor([&] { return socket.ReceiveCount() == 1; }));
    socket.FrameStep();
    EXPECT_EQ(Handed(), (Pairs{{6, 60}}));
}

TEST_F(SSocketTest, TheUdpReceiveLimitDropsTheOldestPacket) {
    UdpPeer peer;
    socket.RecevBufferLimit = 60;
    ASSERT_TRUE(socket.UDPConnect("127.0.0.1", peer.Port()));
    socket.SendMessage(SWritePacket(1));  // lets the peer learn our address
    socket.FrameStep();
    ASSERT_TRUE(WaitFor([&] { return peer.Datagrams().size() == 1; }));

    for (int i = 0; i < 61; ++i) peer.SendBack(Packet(1, i));
    ASSERT_TRUE(WaitFor([&] { return log.Count(">>>收到协议【1】") == 61; }));
    EXPECT_EQ(socket.ReceiveCount(), 60u);
    socket.FrameStep();
    EXPECT_EQ(Handed(), (Pairs{{1, 1}}));
}

TEST_F(SSocketTest, UdpReConnectOpensAFreshDatagramSocketToTheSameAddress) {
    UdpPeer peer;
    ASSERT_TRUE(socket.UDPConnect("127.0.0.1", peer.Port()));
    bool called = false;
    EXPECT_TRUE(socket.ReConnect([&] { called = true; }));
    EXPECT_TRUE(called);
    EXPECT_TRUE(socket.IsConnect());
    EXPECT_EQ(socket.SocketType(), SSocketType::udp);
    EXPECT_EQ(log.Count("SSocket: 断开连接..."), 1);
    EXPECT_EQ(log.Count("UDPConnect:"), 2);

    socket.SendMessage(SWritePacket(2));
    socket.FrameStep();
    ASSERT_TRUE(WaitFor([&] { return peer.Datagrams().size() == 1; }));
    EXPECT_EQ(peer.Datagrams()[0], SWritePacket(2).PacketBytes());
}

}  // namespace
}  // namespace NembraEngine
