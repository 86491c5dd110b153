/*
 * Checks that a byte stream is cut back into whole packets however it was split into chunks. The
 * tests feed chunks through Harness, which copies what the cutter emits, and then compare the
 * packets and the number of cached bytes. An unfinished packet stays cached between calls. A
 * length field outside the accepted range makes Feed return false, empties the cache and blocks
 * further input until Clear is called.
 */
#include "framework/net/SReceiveCutter.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <vector>

#include "framework/net/SPacket.h"

namespace NembraEngine {
namespace {

using Bytes = std::vector<uint8_t>;

// Gives 32 bytes: the 28-byte header and one int. The split points used below rely on that size.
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

// Builds a bare header by hand because SWritePacket keeps its length field in step with its bytes
// and so cannot express an impossible one. Apart from version and length the header is zero.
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
    // Passes on the result of the cutter's Feed. The span owns no memory, so its bytes are copied
    // before the callback returns.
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
    // Runs from 1 to 31, so the cut falls inside the length field, between header and body, and
    // one byte before the end.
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
    // Gives 30 of the second packet's 32 bytes. Its header is complete, so the cutter knows the
    // length and must still wait for the last two bytes.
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

TEST(SReceiveCutter, AnImpossibleLengthStopsTheStreamUntilCleared) {
    // 27 is one byte less than a header. The last two values are negative once read as int32_t, so
    // FaultyLength reports -2147483648 and -1 for them.
    const std::vector<uint32_t> lengths = {0, 5, 27, 20481, 0x7fffffff, 0x80000000, 0xffffffff};
    for (uint32_t length : lengths) {
        SCOPED_TRACE(length);
        Harness h;
        const Bytes good = Packet(1, 1);
        // A good packet ahead of the bad header still gets through; nothing after it does.
        EXPECT_FALSE(h.Feed(Concat(good, Concat(HeaderWithLength(length), good))));
        EXPECT_EQ(h.packets.size(), 1u);
        EXPECT_TRUE(h.cutter.Failed());
        EXPECT_EQ(h.cutter.FaultyLength(), static_cast<int32_t>(length));
        EXPECT_EQ(h.cutter.CachedBytes(), 0u);
        // The failure sticks: even a well-formed packet is refused now, and its bytes are not
        // cached either.
        EXPECT_FALSE(h.Feed(good));
        EXPECT_EQ(h.packets.size(), 1u);
        EXPECT_EQ(h.cutter.CachedBytes(), 0u);

        // A new connection starts from a clean cutter.
        h.cutter.Clear();
        EXPECT_FALSE(h.cutter.Failed());
        EXPECT_TRUE(h.Feed(good));
        EXPECT_EQ(h.packets.size(), 2u);
    }
}

TEST(SReceiveCutter, ABadLengthMidStreamForgesNoPacketWhereverTheChunksAreCut) {
    // The bad packet's body holds well-formed packets: a cutter that lost step would
    // hand them out as real ones.
    Bytes bad = HeaderWithLength(3);
    // Adds twenty blocks of 300 bytes, each beginning with a valid 32-byte packet. Skipping ahead
    // by the bad length, or searching for the next header, could land on one of them.
    for (int i = 0; i < 20; ++i) {
        Bytes filler(300, 0x11);
        const Bytes inner = Packet(66, i);
        std::copy(inner.begin(), inner.end(), filler.begin());
        bad.insert(bad.end(), filler.begin(), filler.end());
    }
    const Bytes first = Packet(1, 1);
    const Bytes stream = Concat(first, Concat(bad, Packet(2, 2)));
    std::mt19937 random(7);
    for (int run = 0; run < 200; ++run) {
        SCOPED_TRACE(run);
        Harness h;
        // The first 100 runs use chunks of 1 to 40 bytes, which often cut through a header. The
        // others go up to 1500, enough to hold several blocks at once.
        std::uniform_int_distribution<size_t> size(1, run < 100 ? 40 : 1500);
        int failures = 0;
        for (size_t at = 0; at < stream.size();) {
            const size_t end = std::min(stream.size(), at + size(random));
            if (!h.Feed(Bytes(stream.begin() + static_cast<std::ptrdiff_t>(at),
                              stream.begin() + static_cast<std::ptrdiff_t>(end))))
                ++failures;
            at = end;
        }
        ASSERT_EQ(h.packets, std::vector<Bytes>{first});
        // The exact number depends on the cuts, because the loop keeps feeding after the failure
        // and those calls are refused as well.
        EXPECT_GE(failures, 1);
        EXPECT_EQ(h.cutter.FaultyLength(), 3);
    }
}

TEST(SReceiveCutter, FewerThanAHeadersWorthOfBytesWaitsWithoutJudgingTheLength) {
    Harness h;
    Bytes partial = HeaderWithLength(5);
    // The length field is already there and says 5, but with 27 bytes the header is one short, so
    // no verdict is given yet.
    partial.resize(27);
    EXPECT_TRUE(h.Feed(partial));
    EXPECT_EQ(h.cutter.CachedBytes(), 27u);
    h.cutter.Clear();
    EXPECT_EQ(h.cutter.CachedBytes(), 0u);
}

}  // namespace
}  // namespace NembraEngine
