#include "framework/net/SReceiveCutter.h"

#include <gtest/gtest.h>

#include <vector>

#include "framework/net/SPacket.h"
#include "support/LogCapture.h"

namespace NembraEngine {
namespace {

using Bytes = std::vector<uint8_t>;

Bytes Packet(int16_t id, int32_t value) {
    SWritePacket p(id);
    p.WriteInt(value);
    return p.PacketBytes();
}

Bytes Concat(const Bytes& a, const Bytes& b) {
    Bytes out = a;
    out.insert(out.end(), b.begin(), b.end());
    return out;
}

Bytes HeaderWithLength(uint32_t length) {
    Bytes h(28, 0);
    h[0] = 0x10;
    h[1] = 0x01;
    h[2] = static_cast<uint8_t>(length >> 24);
    h[3] = static_cast<uint8_t>(length >> 16);
    h[4] = static_cast<uint8_t>(length >> 8);
    h[5] = static_cast<uint8_t>(length);
    return h;
}

// Feeds chunks and collects what comes out, as whole packets.
struct Harness {
    SReceiveCutter cutter;
    std::vector<Bytes> packets;
    bool Feed(const Bytes& chunk) {
        return cutter.Feed(chunk,
                           [this](std::span<const uint8_t> p) { packets.emplace_back(p.begin(), p.end()); });
    }
};

TEST(SReceiveCutter, TwoPacketsInOneChunkComeOutInArrivalOrder) {
    Harness h;
    const Bytes a = Packet(1, 10), b = Packet(2, 20);
    EXPECT_TRUE(h.Feed(Concat(a, b)));
    ASSERT_EQ(h.packets.size(), 2u);
    EXPECT_EQ(h.packets[0], a);
    EXPECT_EQ(h.packets[1], b);
    EXPECT_EQ(h.cutter.CachedBytes(), 0u);
}

TEST(SReceiveCutter, APacketSplitAnywhereComesOutOnlyAfterItsLastByte) {
    const Bytes a = Packet(3, 30);
    for (size_t split = 1; split < a.size(); ++split) {
        SCOPED_TRACE(split);
        Harness h;
        EXPECT_TRUE(h.Feed(Bytes(a.begin(), a.begin() + static_cast<std::ptrdiff_t>(split))));
        EXPECT_TRUE(h.packets.empty());
        EXPECT_EQ(h.cutter.CachedBytes(), split);
        EXPECT_TRUE(h.Feed(Bytes(a.begin() + static_cast<std::ptrdiff_t>(split), a.end())));
        ASSERT_EQ(h.packets.size(), 1u);
        EXPECT_EQ(h.packets[0], a);
        EXPECT_EQ(h.cutter.CachedBytes(), 0u);
    }
}

TEST(SReceiveCutter, APartialSecondPacketStaysCachedBehindACompleteFirst) {
    Harness h;
    const Bytes a = Packet(1, 1), b = Packet(2, 2);
    Bytes chunk = Concat(a, Bytes(b.begin(), b.begin() + 30));
    EXPECT_TRUE(h.Feed(chunk));
    ASSERT_EQ(h.packets.size(), 1u);
    EXPECT_EQ(h.cutter.CachedBytes(), 30u);
    EXPECT_TRUE(h.Feed(Bytes(b.begin() + 30, b.end())));
    ASSERT_EQ(h.packets.size(), 2u);
    EXPECT_EQ(h.packets[1], b);
}

TEST(SReceiveCutter, APacketOfExactlyTheLimitPasses) {
    SWritePacket big(7);
    big.WriteBytes(Bytes(SWritePacket::LenLimit - 28, 0xAA));
    Harness h;
    EXPECT_TRUE(h.Feed(big.PacketBytes()));
    ASSERT_EQ(h.packets.size(), 1u);
    EXPECT_EQ(h.packets[0].size(), static_cast<size_t>(SWritePacket::LenLimit));
}

TEST(SReceiveCutter, AnImpossibleLengthDropsTheCacheWithAnErrorAndTheStreamGoesOn) {
    const std::vector<uint32_t> lengths = {0, 5, 27, 20481, 0x7fffffff, 0xffffffff};
    for (uint32_t length : lengths) {
        SCOPED_TRACE(length);
        Harness h;
        const Bytes good = Packet(1, 1);
        testsupport::LogCapture log;
        // A good packet ahead of the bad header still gets through.
        EXPECT_FALSE(h.Feed(Concat(good, Concat(HeaderWithLength(length), good))));
        EXPECT_EQ(h.packets.size(), 1u);
        EXPECT_EQ(h.cutter.CachedBytes(), 0u);
        EXPECT_EQ(log.Count("[Error] SSocket: Receive packet length"), 1);
        EXPECT_TRUE(h.Feed(good));
        EXPECT_EQ(h.packets.size(), 2u);
    }
}

TEST(SReceiveCutter, FewerThanAHeadersWorthOfBytesWaitsWithoutJudgingTheLength) {
    Harness h;
    Bytes partial = HeaderWithLength(5);
    partial.resize(27);
    EXPECT_TRUE(h.Feed(partial));
    EXPECT_EQ(h.cutter.CachedBytes(), 27u);
    h.cutter.Clear();
    EXPECT_EQ(h.cutter.CachedBytes(), 0u);
}

}  // namespace
}  // namespace NembraEngine
