/*
 * Drives the socket over real loopback connections and checks what reaches the game and when.
 * Network work happens on a background thread, which fills the receive queues, while FrameStep,
 * called here by hand, lets one queued packet leave, hands received packets to the callback and
 * reports a lost connection. The tests therefore wait with WaitFor for whatever the network does
 * and then count frames exactly. Many checks count log lines, so the wording of those lines is
 * part of what is fixed here.
 */
#include "framework/net/SSocket.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "host/core/HostLog.h"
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

// Records what the socket passes to the game. The two callbacks run inside FrameStep on the test's
// own thread, so handed and closes are plain members and can be checked right after a step.
class SSocketTest : public ::testing::Test {
  protected:
    void SetUp() override {
        socket.SetReceiveCallBack([this](SReadPacket& p) { handed.push_back(p); });
        socket.SetCloseCallBack([this] { ++closes; });
    }

    // Connects to the server and waits until both ends see the connection.
    void ConnectTo(TcpServer& server) {
        // Taken before connecting, so that a server used for several connections in one test is
        // not satisfied by an earlier one.
        const int before = server.Accepted();
        // A failed ASSERT_TRUE returns from this helper and not from the test that called it.
        ASSERT_TRUE(socket.Connect("127.0.0.1", server.Port()));
        ASSERT_TRUE(WaitFor([&] { return socket.IsConnect() && server.Accepted() > before; }));
    }

    // Commands and first int of every packet handed on so far.
    std::vector<std::pair<int, int>> Handed() {
        std::vector<std::pair<int, int>> out;
        // Works on copies because ReadInt moves the read position; the stored packets stay unread
        // and the list can be built again after later frames.
        for (auto p : handed) out.emplace_back(p.MesgId, p.ReadInt());
        return out;
    }

    // Declared before the socket and so destroyed after it, which lets it take in lines written
    // while the socket shuts down.
    testsupport::LogCapture log;
    std::vector<SReadPacket> handed;
    int closes = 0;
    SSocket socket;  // last, so that it goes first
};

using Pairs = std::vector<std::pair<int, int>>;

TEST_F(SSocketTest, ConnectWithAnEmptyIpOrABadPortIsRefused) {
    // -1 and 65536 lie just outside the range of port numbers. These arguments are refused before
    // an attempt begins, hence no "Begin connect" line.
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
        // Stored last on purpose. callbackThread is not atomic, and the test reads it only after
        // seeing this flag, so the store orders the two threads.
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
    // Connect returns true because the attempt was started. That it failed is known only from the
    // callback, which finds the socket not connected, and from the log.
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
    // SendMessage just queues. Both packets stay here until frames take them out one at a time.
    EXPECT_EQ(socket.SendCount(), 2u);

    socket.FrameStep();
    EXPECT_EQ(socket.SendCount(), 1u);
    ASSERT_TRUE(WaitFor([&] { return server.Received() == a.PacketBytes(); }));
    // The bytes can reach the server before the sender has written its line, so the line gets a
    // wait of its own. The length is 28 + 4 = 32, and for the second packet 28 + 2 + 3 = 33.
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
    // The lines are written once the packets are queued.
    ASSERT_TRUE(WaitFor([&] { return log.Count(">>>收到协议【2】") == 1; }));
    EXPECT_EQ(socket.ReceiveCount(), 2u);
    EXPECT_EQ(log.Count("[Critical] >>>收到协议【1】 -- BodyLen:4"), 1);
    EXPECT_EQ(log.Count("[Critical] >>>收到协议【2】 -- BodyLen:4"), 1);

    socket.FrameStep();
    EXPECT_EQ(Handed(), (Pairs{{1, 10}}));
    socket.FrameStep();
    EXPECT_EQ(Handed(), (Pairs{{1, 10}, {2, 20}}));
    // A frame with an empty queue must not call back again.
    socket.FrameStep();
    EXPECT_EQ(handed.size(), 2u);
}

TEST_F(SSocketTest, APacketSplitOverTwoReadsIsQueuedOnlyAfterItsLastByte) {
    TcpServer server;
    ConnectTo(server);
    const Bytes p = Packet(3, 33);
    server.Send(Bytes(p.begin(), p.begin() + 20));
    // Waiting here keeps the two sends apart. TCP does not preserve write boundaries, so without
    // it both halves might arrive in one read and the split would go untested. 20 bytes end inside
    // the header.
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
    // Command 9 is sorted into its own queue on arrival, so the four packets split into two
    // blocked and two normal ones.
    ASSERT_TRUE(WaitFor([&] { return socket.BlockedCount() == 2 && socket.ReceiveCount() == 2; }));

    socket.FrameStep();
    socket.FrameStep();
    // The normal queue is empty by this third frame, yet the blocked packets must not slip through
    // in its place.
    socket.FrameStep();
    EXPECT_EQ(Handed(), (Pairs{{3, 3}, {4, 4}}));

    socket.SocketBlocking = false;
    socket.FrameStep();
    EXPECT_EQ(Handed(), (Pairs{{3, 3}, {4, 4}, {9, 1}}));
    // The number is what remains after the release: one packet has left and one is still waiting.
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
    // SocketBlocking was not set here, and the blocked commands still go to their own queue. The
    // flag decides whether frames release them, not where they are stored.
    ASSERT_TRUE(WaitFor([&] { return socket.BlockedCount() == 2 && socket.ReceiveCount() == 2; }));
    socket.FrameStep();
    // The normal packet goes first, although 9 arrived earlier. Listing a command as blocked
    // therefore gives up its arrival order relative to the other commands.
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
    // Takes no address: the one given to the earlier Connect is used again, which the server sees
    // as its second connection.
    ASSERT_TRUE(socket.ReConnect([&] { called = true; }));
    ASSERT_TRUE(WaitFor([&] { return called && socket.IsConnect() && server.Accepted() == 2; }));
    server.Send(Packet(5, 55));
    ASSERT_TRUE(WaitFor([&] { return socket.ReceiveCount() == 1; }));
    socket.FrameStep();
    EXPECT_EQ(Handed(), (Pairs{{5, 55}}));
}

// Changes bytes 2 to 5 and nothing else, so the length no longer matches the real size. The packet
// is taken by value, which leaves the caller's bytes as they were.
Bytes WithLength(Bytes packet, uint32_t length) {
    packet[2] = static_cast<uint8_t>(length >> 24);
    packet[3] = static_cast<uint8_t>(length >> 16);
    packet[4] = static_cast<uint8_t>(length >> 8);
    packet[5] = static_cast<uint8_t>(length);
    return packet;
}

TEST_F(SSocketTest, AnImpossibleLengthFieldEndsTheTcpConnectionWithOneErrorLine) {
    TcpServer server;
    const std::vector<uint32_t> lengths = {5, 0x7fffffff, 0, 20481, 0x80000000};
    for (uint32_t length : lengths) {
        SCOPED_TRACE(length);
        // Socket, log and counters are shared by all the rounds, so they are reset here to let the
        // counts of 1 below apply to this length alone.
        log.Clear();
        handed.clear();
        closes = 0;
        ConnectTo(server);
        server.Send(Concat({Packet(1, 1), WithLength(Packet(2, 2), length), Packet(3, 3)}));
        ASSERT_TRUE(WaitFor([&] { return !socket.IsConnect(); }));
        // The length is printed as a signed number, so 0x80000000 must appear as -2147483648.
        EXPECT_EQ(log.Count("[Error] SSocket: Receive packet length " +
                            std::to_string(static_cast<int32_t>(length)) + " is out of range"),
                  1);
        EXPECT_EQ(log.Count("[Error]"), 1);
        EXPECT_TRUE(WaitFor([&] { return server.PeerClosed(); }));
        // What came before the bad header still reaches the game, then the loss is reported.
        for (int f = 0; f < 3; ++f) socket.FrameStep();
        EXPECT_EQ(Handed(), (Pairs{{1, 1}}));
        EXPECT_EQ(closes, 1);
    }
}

TEST_F(SSocketTest, ABadLengthInTheMiddleOfAStreamForgesNoPacketWhateverTheReadBoundaries) {
    // A message whose body happens to hold well-formed packets every 1,024 bytes: once
    // the stream is out of step, any of them could be taken for a real one.
    Bytes body;
    // Ends with 29 blocks, 29696 bytes, because a thirtieth would pass 30000.
    while (body.size() + 1024 <= 30000) {
        Bytes filler(1024, 0x5A);
        const Bytes inner = Packet(66, 66);
        std::copy(inner.begin(), inner.end(), filler.begin());
        body.insert(body.end(), filler.begin(), filler.end());
    }
    Bytes bad = WithLength(Packet(2, 2), 3);
    bad.insert(bad.end(), body.begin(), body.end());
    const Bytes stream = Concat({Packet(1, 1), bad, Packet(3, 3)});
    // The server's writes are cut at offsets that no packet lines up with.
    for (size_t step : {size_t{1}, size_t{7}, size_t{333}, size_t{1000}, size_t{4097}}) {
        SCOPED_TRACE(step);
        TcpServer server;
        log.Clear();
        handed.clear();
        closes = 0;
        ConnectTo(server);
        // Sending stops once the socket has dropped the connection; with the small steps most of
        // the stream is then still unsent.
        for (size_t at = 0; at < stream.size() && socket.IsConnect(); at += step) {
            const size_t end = std::min(stream.size(), at + step);
            server.Send(Bytes(stream.begin() + static_cast<std::ptrdiff_t>(at),
                              stream.begin() + static_cast<std::ptrdiff_t>(end)));
        }
        ASSERT_TRUE(WaitFor([&] { return !socket.IsConnect(); }));
        // The body holds 29 inner packets and two more surround it, so 40 frames would be enough
        // to deliver any forged one.
        for (int f = 0; f < 40; ++f) socket.FrameStep();
        EXPECT_EQ(Handed(), (Pairs{{1, 1}}));
        EXPECT_EQ(log.Count("out of range"), 1);
        EXPECT_EQ(log.Count(">>>收到协议"), 1);
        EXPECT_EQ(closes, 1);
    }
}

// A datagram stands by itself, so a bad length costs the rest of that datagram and not the
// connection: 4 is kept, 5 and the 6 behind it are lost, and later datagrams are read as usual.
TEST_F(SSocketTest, ABadDatagramIsDroppedAndTheUdpSocketStaysUsable) {
    UdpPeer peer;
    ASSERT_TRUE(socket.UDPConnect("127.0.0.1", peer.Port()));
    socket.SendMessage(SWritePacket(1));  // lets the peer learn our address
    socket.FrameStep();
    ASSERT_TRUE(WaitFor([&] { return peer.Datagrams().size() == 1; }));

    // A good packet ahead of the bad header in the same datagram still counts.
    peer.SendBack(Concat({Packet(4, 4), WithLength(Packet(5, 5), 7), Packet(6, 6)}));
    ASSERT_TRUE(
        WaitFor([&] { return log.Count("[Error] SSocket: Receive packet length 7 is out of range") == 1; }));
    // A datagram that ends inside a packet is not glued to the next one.
    const Bytes cut = Packet(7, 7);
    // Sends 30 of 32 bytes. If they stayed cached, as they would on TCP, the first two bytes of
    // packet 8 would be taken as the end of packet 7.
    peer.SendBack(Bytes(cut.begin(), cut.begin() + 30));
    peer.SendBack(Packet(8, 8));
    ASSERT_TRUE(WaitFor([&] { return log.Count(">>>收到协议【8】") == 1; }));
    EXPECT_TRUE(socket.IsConnect());
    EXPECT_EQ(socket.CachedBytes(), 0u);
    for (int f = 0; f < 4; ++f) socket.FrameStep();
    EXPECT_EQ(Handed(), (Pairs{{4, 4}, {8, 8}}));
    EXPECT_EQ(closes, 0);
}

TEST_F(SSocketTest, PacketsReceivedJustBeforeThePeerClosesAreHandedOnThenTheCloseIsReported) {
    TcpServer server;
    ConnectTo(server);
    socket.AddBlockMesg({9});
    server.Send(Concat({Packet(1, 1), Packet(9, 9), Packet(2, 2)}));
    server.CloseConnection();
    ASSERT_TRUE(WaitFor([&] { return !socket.IsConnect(); }));
    EXPECT_EQ(log.Count("[Warning] SSocket: Connection closed by server:127.0.0.1 port:"), 1);
    // Losing the connection leaves the queues alone. What had arrived is still waiting for the
    // frames to hand it on.
    EXPECT_EQ(socket.ReceiveCount(), 2u);
    EXPECT_EQ(socket.BlockedCount(), 1u);

    socket.FrameStep();
    EXPECT_EQ(Handed(), (Pairs{{1, 1}, {9, 9}}));
    // This frame handed on a normal and a blocked packet, but packet 2 is still queued, so the
    // close is held back. The next frame empties the queue and reports the close in the same step.
    EXPECT_EQ(closes, 0);
    socket.FrameStep();
    EXPECT_EQ(Handed(), (Pairs{{1, 1}, {9, 9}, {2, 2}}));
    EXPECT_EQ(closes, 1);
    // One more frame with nothing left shows that the close is reported once per lost connection.
    socket.FrameStep();
    EXPECT_EQ(closes, 1);
    EXPECT_EQ(handed.size(), 3u);
}

TEST_F(SSocketTest, TheCloseWaitsForHeldBackPacketsAndADisconnectCancelsIt) {
    TcpServer server;
    ConnectTo(server);
    socket.AddBlockMesg({9});
    socket.SocketBlocking = true;
    server.Send(Concat({Packet(9, 1), Packet(9, 2)}));
    server.CloseConnection();
    ASSERT_TRUE(WaitFor([&] { return !socket.IsConnect(); }));
    // Blocking is on, so both packets stay held. A close reported now would reach the game ahead
    // of data that arrived before it.
    socket.FrameStep();
    EXPECT_EQ(closes, 0);
    socket.SocketBlocking = false;
    socket.FrameStep();
    EXPECT_EQ(Handed(), (Pairs{{9, 1}}));
    EXPECT_EQ(closes, 0);
    socket.FrameStep();
    EXPECT_EQ(Handed(), (Pairs{{9, 1}, {9, 2}}));
    EXPECT_EQ(closes, 1);

    // The game's own Disconnect empties the queues and is not reported back to it.
    ConnectTo(server);
    server.Send(Packet(3, 3));
    server.CloseConnection();
    ASSERT_TRUE(WaitFor([&] { return !socket.IsConnect(); }));
    // The connection is already lost, with packet 3 queued and a close still to be reported.
    // Disconnect drops both, so the counts stay at the 2 packets and 1 close from before.
    socket.Disconnect();
    socket.FrameStep();
    EXPECT_EQ(handed.size(), 2u);
    EXPECT_EQ(closes, 1);
}

TEST_F(SSocketTest, AReceiveCallbackMayDestroyItsSocket) {
    TcpServer server;
    auto owned = std::make_unique<SSocket>();
    int calls = 0;
    owned->AddBlockMesg({9});
    // Destroys the socket while its own FrameStep is still running. After this callback returns,
    // FrameStep must not touch its members.
    owned->SetReceiveCallBack([&](SReadPacket&) {
        ++calls;
        owned.reset();
    });
    ASSERT_TRUE(owned->Connect("127.0.0.1", server.Port()));
    ASSERT_TRUE(WaitFor([&] { return owned->IsConnect() && server.Accepted() == 1; }));
    // One packet for each queue, so the frame would have a second one to hand on. That calls stays
    // at 1 shows that it stops after the first.
    server.Send(Concat({Packet(1, 1), Packet(9, 9)}));
    ASSERT_TRUE(WaitFor([&] { return owned->ReceiveCount() == 1 && owned->BlockedCount() == 1; }));
    // Needed because owned becomes null during the call. The pointer dangles once FrameStep
    // returns and must not be used again.
    SSocket* raw = owned.get();
    raw->FrameStep();
    EXPECT_EQ(calls, 1);
    EXPECT_EQ(owned, nullptr);
}

TEST_F(SSocketTest, TheReceiveQueueHasAByteBudgetAndOverrunningItEndsTheConnection) {
    TcpServer server;
    // Each packet below takes 20000 + 28 = 20028 bytes. Three make 60084, which fits in 65536, and
    // a fourth would make 80112.
    socket.RecevByteLimit = 64 * 1024;
    ConnectTo(server);
    const auto big = [](int16_t id) {
        SWritePacket p(id);
        p.WriteBytes(Bytes(20000, 0xAB));
        return p.PacketBytes();
    };
    // Three fit in 64 KiB, the fourth does not: nothing after it can be trusted to the game.
    server.Send(Concat({big(1), big(2), big(3), big(4), big(5)}));
    ASSERT_TRUE(WaitFor([&] { return !socket.IsConnect(); }));
    EXPECT_EQ(log.Count("[Error] SSocket: Receive queue over 65536 bytes"), 1);
    EXPECT_EQ(log.Count("[Error]"), 1);
    EXPECT_EQ(socket.ReceiveCount(), 3u);
    std::vector<int> ids;
    // Replaces the fixture's callback before the first frame. The three accepted packets are still
    // queued, so the new callback sees them from the start.
    socket.SetReceiveCallBack([&](SReadPacket& p) { ids.push_back(p.MesgId); });
    for (int f = 0; f < 5; ++f) socket.FrameStep();
    EXPECT_EQ(ids, (std::vector<int>{1, 2, 3}));
    EXPECT_EQ(closes, 1);
}

TEST_F(SSocketTest, APeerThatStopsReadingEndsTheConnectionWhenTheSendQueueIsFull) {
    TcpServer server(false);
    // 262144 bytes, the number in the expected error line. At 20028 bytes a packet, 13 fit in the
    // queue and a fourteenth does not.
    socket.SendByteLimit = 256 * 1024;
    ConnectTo(server);
    SWritePacket big(3);
    big.WriteBytes(Bytes(20000, 0xCD));
    // The first packets vanish into the network buffers on both sides, and the queue grows only
    // when those are full. 2000 rounds, about 40 MB, leave ample room for that, and the loop ends
    // early when the connection drops.
    for (int f = 0; f < 2000 && socket.IsConnect(); ++f) {
        socket.SendMessage(big);
        socket.FrameStep();
    }
    ASSERT_TRUE(WaitFor([&] { return !socket.IsConnect(); }));
    EXPECT_EQ(log.Count("[Error] SSocket SendHandlerThread is error...send queue over 262144 bytes"), 1);
    EXPECT_EQ(log.Count("[Error]"), 1);
    socket.FrameStep();
    EXPECT_EQ(closes, 1);
}

TEST_F(SSocketTest, AWriteThatTakesTooLongEndsTheConnection) {
    TcpServer server(false);
    socket.SendTimeoutMs = 300;
    // 64 MiB, while the 500 packets below come to about 10 MB. The queue limit cannot be reached,
    // so the 300 ms timeout is what has to end the connection.
    socket.SendByteLimit = 64u << 20;
    ConnectTo(server);
    SWritePacket big(3);
    big.WriteBytes(Bytes(20000, 0xCD));
    // Enough to fill every buffer on the way (a few MB), far less than the queue's bound.
    for (int f = 0; f < 500 && socket.IsConnect(); ++f) {
        socket.SendMessage(big);
        socket.FrameStep();
    }
    ASSERT_TRUE(WaitFor([&] { return !socket.IsConnect(); }));
    EXPECT_EQ(log.Count("[Error] SSocket SendHandlerThread is error...timed out"), 1);
    EXPECT_EQ(log.Count("[Error]"), 1);
}

TEST_F(SSocketTest, TheReceivedLineIsWrittenWithoutTheQueueLockHeld) {
    TcpServer server;
    ConnectTo(server);
    // -1 means that the line has not been seen; ReceiveCount cannot produce it.
    std::atomic<int> seen{-1};
    // A listener that looks at the queue from the logging thread would deadlock on a held lock.
    const int id = host::HostLog::AddListener([&](host::LogChannel, std::string_view m) {
        if (m.find("收到协议") != std::string_view::npos) seen = static_cast<int>(socket.ReceiveCount());
    });
    server.Send(Packet(1, 1));
    // Kept in a variable so that the listener is removed before any ASSERT can leave the test.
    // Otherwise it would go on referring to local variables that no longer exist.
    const bool logged = WaitFor([&] { return seen >= 0; }, std::chrono::milliseconds(2000));
    host::HostLog::RemoveListener(id);
    ASSERT_TRUE(logged);
    EXPECT_TRUE(WaitFor([&] { return socket.ReceiveCount() == 1; }));
}

TEST_F(SSocketTest, DisconnectEmptiesEveryQueueAndIsAnnouncedOnlyWhenConnected) {
    TcpServer server;
    ConnectTo(server);
    socket.AddBlockMesg({9});
    // Puts something in each receiving place: 1 in the normal queue, 9 in the blocked one, and two
    // bytes of an unfinished packet in the cache.
    server.Send(Concat({Packet(1, 1), Packet(9, 9), Bytes{0x10, 0x01}}));
    ASSERT_TRUE(WaitFor([&] { return socket.ReceiveCount() == 1 && socket.BlockedCount() == 1; }));
    ASSERT_TRUE(WaitFor([&] { return socket.CachedBytes() == 2; }));
    // Queued but not followed by a frame, so it must be dropped by Disconnect. The last check,
    // that the server received nothing, depends on this.
    socket.SendMessage(SWritePacket(4));

    socket.Disconnect();
    EXPECT_FALSE(socket.IsConnect());
    EXPECT_EQ(socket.SendCount(), 0u);
    EXPECT_EQ(socket.ReceiveCount(), 0u);
    EXPECT_EQ(socket.BlockedCount(), 0u);
    EXPECT_EQ(socket.CachedBytes(), 0u);
    EXPECT_EQ(log.Count("[Critical] SSocket: 断开连接..."), 1);
    EXPECT_TRUE(WaitFor([&] { return server.PeerClosed(); }));

    // A second call finds no connection and must not write the line again.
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
        // Runs on the thread that is making this callback. A Disconnect that waited for that
        // thread to finish would be waiting for itself.
        socket.Disconnect();
        called = true;
    }));
    ASSERT_TRUE(WaitFor([&] { return called.load(); }));
    EXPECT_FALSE(socket.IsConnect());
    EXPECT_EQ(log.Count("SSocket: 断开连接..."), 1);
}

TEST_F(SSocketTest, AnAttemptSupersededByConnectOrEndedByDisconnectCallsBackOnceWithFailure) {
    // The test needs attempts on this listener to stay unfinished, so that the later Connect and
    // Disconnect calls are what ends them.
    nettest::BusyListener busy;
    TcpServer server;
    std::atomic<int> first{0}, second{0}, third{0};
    // Both start as true, so the false expected later must have been written by the callbacks.
    std::atomic<bool> firstSawConnected{true}, thirdSawConnected{true};
    ASSERT_TRUE(socket.Connect("127.0.0.1", busy.Port(), [&] {
        firstSawConnected = socket.IsConnect();
        ++first;
    }));
    // Replaces the attempt that is still under way. The first callback still runs once and has to
    // find the socket not connected, although the second attempt goes on to succeed.
    ASSERT_TRUE(socket.Connect("127.0.0.1", server.Port(), [&] { ++second; }));
    ASSERT_TRUE(WaitFor([&] { return first == 1 && second == 1; }));
    EXPECT_FALSE(firstSawConnected);
    EXPECT_TRUE(socket.IsConnect());

    socket.Disconnect();
    ASSERT_TRUE(socket.Connect("127.0.0.1", busy.Port(), [&] {
        thirdSawConnected = socket.IsConnect();
        ++third;
    }));
    socket.Disconnect();
    ASSERT_TRUE(WaitFor([&] { return third == 1; }));
    EXPECT_FALSE(thirdSawConnected);
    // A callback that came twice might come late, so the test gives it 200 ms and expects the wait
    // to run out.
    EXPECT_FALSE(
        WaitFor([&] { return first > 1 || second > 1 || third > 1; }, std::chrono::milliseconds(200)));
}

// Retries from the io thread until told to stop, as a game's connect callback would.
struct Retry {
    SSocket* socket;
    // Shared because ReConnect is given a copy of this object. The copies must count in one place
    // and obey the same stop flag.
    std::shared_ptr<std::atomic<int>> calls;
    std::shared_ptr<std::atomic<bool>> stop;
    void operator()() const {
        ++*calls;
        // Hands itself on to the next attempt, so the chain goes on until stop is set or the
        // socket is connected. Leaving out the stop check would let a Disconnect start a new
        // attempt through its own callbacks.
        if (!*stop && !socket->IsConnect()) socket->ReConnect(*this);
    }
};

TEST_F(SSocketTest, ARetryFromTheCallbackJoinsTheAttemptUnderWayInsteadOfCancellingIt) {
    nettest::BusyListener busy;
    auto a = std::make_shared<std::atomic<int>>(0), b = std::make_shared<std::atomic<int>>(0);
    auto stop = std::make_shared<std::atomic<bool>>(false);
    ASSERT_TRUE(socket.Connect("127.0.0.1", busy.Port(), Retry{&socket, a, stop}));
    // The first attempt gives way and its callback retries; the two must not take turns
    // cancelling each other.
    ASSERT_TRUE(socket.Connect("127.0.0.1", busy.Port(), Retry{&socket, b, stop}));
    // The second Connect ends the first attempt, which calls the first callback. Its ReConnect
    // then joins the second attempt, so both callbacks now wait for the same result.
    ASSERT_TRUE(WaitFor([&] { return *a >= 1; }));
    EXPECT_FALSE(WaitFor([&] { return *a > 1 || *b > 0; }, std::chrono::milliseconds(300)));
    // One line for each Connect. A retry that had started its own attempt would add a third.
    EXPECT_EQ(log.Count("Begin connect"), 2);
    *stop = true;
    // Ends the shared attempt, and both waiting callbacks run: the first for the second time, the
    // other for the first time. With stop already set they do not retry.
    socket.Disconnect();
    ASSERT_TRUE(WaitFor([&] { return *a == 2 && *b == 1; }));
}

TEST_F(SSocketTest, AConnectCallbackMayRetryWithReConnectWhileTheMainThreadConnects) {
    const int refused = nettest::FreePort();
    auto calls = std::make_shared<std::atomic<int>>(0);
    auto stop = std::make_shared<std::atomic<bool>>(false);
    for (int i = 0; i < 50; ++i) {
        ASSERT_TRUE(socket.Connect("127.0.0.1", refused, Retry{&socket, calls, stop}));
        // Reads the port while retries may be running on the background thread, so the stored
        // address is used from two threads at once.
        EXPECT_EQ(socket.Port(), refused);
    }
    // The 50 Connect calls account for one callback each, so reaching 60 takes retries that came
    // from the callbacks themselves.
    ASSERT_TRUE(WaitFor([&] { return *calls >= 60; }));
    *stop = true;
    socket.Disconnect();
    EXPECT_EQ(socket.Ip(), "127.0.0.1");
}

TEST(SSocketLifetime, DestroyingAConnectedSocketClosesItsConnection) {
    testsupport::LogCapture log;
    TcpServer server;
    auto socket = std::make_unique<SSocket>();
    ASSERT_TRUE(socket->Connect("127.0.0.1", server.Port()));
    ASSERT_TRUE(WaitFor([&] { return socket->IsConnect() && server.Accepted() == 1; }));
    // Nobody called Disconnect, so the destructor has to close the connection itself for the
    // server to notice.
    socket.reset();
    EXPECT_TRUE(WaitFor([&] { return server.PeerClosed(); }));
}

TEST(SSocketLifetime, ASocketDestroyedMidConnectNeverCallsBackAfterwards) {
    testsupport::LogCapture log;
    TcpServer server;
    auto calls = std::make_shared<std::atomic<int>>(0);
    for (int i = 0; i < 20; ++i) {
        auto socket = std::make_unique<SSocket>();
        // The lambda holds its own share of the counter, so a callback that came too late would be
        // counted rather than write to memory that is gone.
        ASSERT_TRUE(socket->Connect("127.0.0.1", server.Port(), [calls] { ++*calls; }));
        socket->SendMessage(SWritePacket(1));
        socket.reset();
    }
    // How many attempts finished before their socket was destroyed is a matter of timing, so no
    // fixed number is expected, just that it stops changing.
    const int afterDestruction = calls->load();
    // Let the server catch up on whatever connections did get through.
    WaitFor([&] { return server.Accepted() >= 20; }, std::chrono::milliseconds(500));
    EXPECT_EQ(calls->load(), afterDestruction);
}

TEST_F(SSocketTest, UdpIsConnectedAtOnceAndExchangesDatagrams) {
    UdpPeer peer;
    ASSERT_TRUE(socket.UDPConnect("127.0.0.1", peer.Port()));
    // Needs no wait, unlike TCP: UDP has no handshake, so the socket counts as connected when
    // UDPConnect returns.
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
    // Counts packets and not bytes. Of the 61 sent with values 0 to 60, value 0 is dropped to make
    // room, so the first one handed on carries 1.
    socket.RecevBufferLimit = 60;
    ASSERT_TRUE(socket.UDPConnect("127.0.0.1", peer.Port()));
    socket.SendMessage(SWritePacket(1));  // lets the peer learn our address
    socket.FrameStep();
    ASSERT_TRUE(WaitFor([&] { return peer.Datagrams().size() == 1; }));

    for (int i = 0; i < 61; ++i) peer.SendBack(Packet(1, i));
    // Waits for the log because the queue already holds 60 before the last packet arrives; its
    // size would not show that the drop has happened.
    ASSERT_TRUE(WaitFor([&] { return log.Count(">>>收到协议【1】") == 61; }));
    EXPECT_EQ(socket.ReceiveCount(), 60u);
    socket.FrameStep();
    EXPECT_EQ(Handed(), (Pairs{{1, 1}}));
}

TEST_F(SSocketTest, UdpReConnectOpensAFreshDatagramSocketToTheSameAddress) {
    UdpPeer peer;
    ASSERT_TRUE(socket.UDPConnect("127.0.0.1", peer.Port()));
    // A plain bool is enough: for UDP the callback runs inside ReConnect, so the flag is checked
    // right after the call without waiting.
    bool called = false;
    EXPECT_TRUE(socket.ReConnect([&] { called = true; }));
    EXPECT_TRUE(called);
    EXPECT_TRUE(socket.IsConnect());
    EXPECT_EQ(socket.SocketType(), SSocketType::udp);
    // The old socket is disconnected first, which writes this line once, and then UDPConnect logs
    // its address for the second time.
    EXPECT_EQ(log.Count("SSocket: 断开连接..."), 1);
    EXPECT_EQ(log.Count("UDPConnect:"), 2);

    socket.SendMessage(SWritePacket(2));
    socket.FrameStep();
    ASSERT_TRUE(WaitFor([&] { return peer.Datagrams().size() == 1; }));
    EXPECT_EQ(peer.Datagrams()[0], SWritePacket(2).PacketBytes());
}

}  // namespace
}  // namespace NembraEngine
