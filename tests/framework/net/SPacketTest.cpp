/*
 * Checks the packet writer and reader against literal bytes and against each other. The writer
 * tests fix the wire layout: a 28-byte big-endian header whose length field counts the whole
 * packet, then the values in the order they were written. The reader tests build input with the
 * writer, in some cases damage it, and check the values returned, where curPos stops and what is
 * logged. SPacket::srcid and SPacket::desid are process-wide, so a test that changes them sets
 * them back to 0 for the tests that run later.
 */
#include "framework/net/SPacket.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "support/LogCapture.h"

namespace NembraEngine {
namespace {

using Bytes = std::vector<uint8_t>;

// Drops the 28 header bytes. A packet with no values gives an empty vector, because a fresh packet
// is exactly 28 bytes long.
Bytes Body(const SWritePacket& p) {
    return Bytes(p.PacketBytes().begin() + 28, p.PacketBytes().end());
}

// Rebuilds the length from bytes 2 to 5 by hand, so the check does not lean on SReadPacket: 00 00
// 00 24 gives 36. The casts come before the shifts because a uint8_t promotes to int, where a
// first byte of 0x80 or more moved up 24 bits would not fit.
uint32_t LengthField(const Bytes& b) {
    return static_cast<uint32_t>(b[2]) << 24 | static_cast<uint32_t>(b[3]) << 16 |
           static_cast<uint32_t>(b[4]) << 8 | b[5];
}

TEST(SWritePacket, AFreshPacketIsExactlyTheTwentyEightByteHeader) {
    SWritePacket p(5);
    // Bytes 0 and 1 are the version 0x1001, bytes 2 to 5 the length 0x1C = 28, bytes 8 and 9 the
    // message id. The last sixteen bytes are the two ids, which are zero as long as no earlier
    // test leaves srcid or desid set.
    const Bytes expected = {0x10, 0x01, 0x00, 0x00, 0x00, 0x1C, 0x00, 0x00, 0x00, 0x05, 0x00, 0x00, 0, 0,
                            0,    0,    0,    0,    0,    0,    0,    0,    0,    0,    0,    0,    0, 0};
    EXPECT_EQ(p.PacketBytes(), expected);
    EXPECT_EQ(p.PacketLen, 28);
    EXPECT_EQ(p.MesgId, 5);
    EXPECT_TRUE(p.HostToNetwork);
}

TEST(SWritePacket, AnIntAndATwoLetterStringMakeThirtySixBytes) {
    SWritePacket p(5);
    p.WriteInt(1);
    p.WriteString("ab");
    const Bytes& b = p.PacketBytes();
    ASSERT_EQ(b.size(), 36u);
    // 28 header bytes, 4 for the int, 2 for the string length and 2 for the letters make 36, which
    // is 0x24.
    EXPECT_EQ(Bytes(b.begin() + 2, b.begin() + 6), (Bytes{0x00, 0x00, 0x00, 0x24}));
    EXPECT_EQ(Body(p), (Bytes{0x00, 0x00, 0x00, 0x01, 0x00, 0x02, 0x61, 0x62}));
    EXPECT_EQ(p.PacketLen, 36);
}

TEST(SWritePacket, TheProcessWideIdsAreStampedIntoTheHeader) {
    SPacket::srcid = 0x01020304;
    SPacket::desid = -2;
    SWritePacket p(1);
    // Resetting before the checks shows that the ids were taken when the packet was built: the
    // header must still hold the earlier values although the statics are 0 again.
    SPacket::srcid = 0;
    SPacket::desid = 0;
    const Bytes& b = p.PacketBytes();
    EXPECT_EQ(Bytes(b.begin() + 12, b.begin() + 20), (Bytes{0, 0, 0, 0, 0x01, 0x02, 0x03, 0x04}));
    // The ids take eight bytes on the wire, so -2 has to be sign-extended: seven FF bytes and then
    // FE.
    EXPECT_EQ(Bytes(b.begin() + 20, b.begin() + 28), (Bytes{0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFE}));
    EXPECT_EQ(p.Srcid, 0x01020304);
    EXPECT_EQ(p.Desid, -2);
}

// Pairs one writer call with the body bytes it must produce. The name goes to SCOPED_TRACE, so a
// failure tells which row it came from.
struct EncodingCase {
    const char* name;
    std::function<void(SWritePacket&)> write;
    Bytes expected;
};

TEST(SWritePacket, EachValueKindIsEncodedBigEndianAndPatchesTheLength) {
    const std::vector<EncodingCase> cases = {
        {"byte", [](SWritePacket& p) { p.WriteByte(0xAB); }, {0xAB}},
        {"true", [](SWritePacket& p) { p.WriteBoolean(true); }, {0x01}},
        {"false", [](SWritePacket& p) { p.WriteBoolean(false); }, {0x00}},
        {"short", [](SWritePacket& p) { p.WriteShort(-2); }, {0xFF, 0xFE}},
        {"int", [](SWritePacket& p) { p.WriteInt(0x01020304); }, {0x01, 0x02, 0x03, 0x04}},
        {"negative int", [](SWritePacket& p) { p.WriteInt(-1); }, {0xFF, 0xFF, 0xFF, 0xFF}},
        {"int64",
         [](SWritePacket& p) { p.WriteInt64(0x0102030405060708LL); },
         {0x01, 0x02, 0x03, 0x04, 0x05, 0x06, 0x07, 0x08}},
        {"bytes",
         [](SWritePacket& p) {
             // WriteBytes adds no count of its own, so a reader has to know how many bytes to ask
             // for. WriteString puts a two-byte length in front instead.
             p.WriteBytes(Bytes{9, 8, 7});
         },
         {9, 8, 7}},
        {"utf-8 string", [](SWritePacket& p) { p.WriteString("h\xC3\xA9"); }, {0x00, 0x03, 'h', 0xC3, 0xA9}},
        {"empty string", [](SWritePacket& p) { p.WriteString(""); }, {0x00, 0x00}},
        {"absent string",
         [](SWritePacket& p) { p.WriteString(static_cast<const char*>(nullptr)); },
         {0x00, 0x00}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // A new packet per row keeps the body down to one value, so the length must be 28 plus the
        // size of that value, for example 36 after the int64.
        SWritePacket p(3);
        c.write(p);
        EXPECT_EQ(Body(p), c.expected);
        EXPECT_EQ(LengthField(p.PacketBytes()), p.PacketBytes().size());
        EXPECT_EQ(p.PacketLen, static_cast<int32_t>(p.PacketBytes().size()));
    }
}

// The size is the number of bytes the call adds, prefix included: "ab" counts as 4, two for the
// length and two letters. Both limit tests work out their padding from it, so a wrong size would
// move the boundary they test.
struct LimitCase {
    const char* message;
    size_t size;
    std::function<void(SWritePacket&)> write;
};

// Shared by the two limit tests, so the same calls are tried on both sides of the boundary. The
// static list is built on the first call and lives on, which keeps the returned reference valid.
const std::vector<LimitCase>& LimitCases() {
    static const std::vector<LimitCase> cases = {
        {"WriteByte error!too Large!", 1, [](SWritePacket& p) { p.WriteByte(1); }},
        {"WriteByte error!too Large!", 3,
         [](SWritePacket& p) {
             // WriteBytes reports its refusal under the name WriteByte, hence the same message as
             // the row above with a different size.
             p.WriteBytes(Bytes{1, 2, 3});
         }},
        {"WriteBoolean error!too Large!", 1, [](SWritePacket& p) { p.WriteBoolean(true); }},
        {"WriteShort error!too Large!", 2, [](SWritePacket& p) { p.WriteShort(1); }},
        {"WriteInt error!too Large!", 4, [](SWritePacket& p) { p.WriteInt(1); }},
        {"WriteInt64 error!too Large!", 8, [](SWritePacket& p) { p.WriteInt64(1); }},
        {"WriteString error!too Large!", 4, [](SWritePacket& p) { p.WriteString("ab"); }},
    };
    return cases;
}

TEST(SWritePacket, AWriteThatWouldPassTheLimitIsRefusedAndLeavesThePacketUnchanged) {
    for (const auto& c : LimitCases()) {
        SCOPED_TRACE(c.message);
        SWritePacket p(1);
        // One byte short of room for this value.
        p.WriteBytes(Bytes(SWritePacket::LenLimit - 28 - c.size + 1, 0x5A));
        const Bytes before = p.PacketBytes();
        // Capture starts after the padding write, so the count covers just the write that must be
        // refused.
        testsupport::LogCapture log;
        c.write(p);
        EXPECT_EQ(p.PacketBytes(), before);
        EXPECT_EQ(p.PacketLen, static_cast<int32_t>(before.size()));
        EXPECT_EQ(log.Count(std::string("[Error] ") + c.message), 1);
    }
}

TEST(SWritePacket, AWriteThatEndsExactlyAtTheLimitIsAllowed) {
    for (const auto& c : LimitCases()) {
        SCOPED_TRACE(c.message);
        SWritePacket p(1);
        // Leaves exactly the room the value needs. For WriteInt that is 28 + (LenLimit - 32) + 4 =
        // LenLimit, so a limit check that also refused equality would fail here.
        p.WriteBytes(Bytes(SWritePacket::LenLimit - 28 - c.size, 0x5A));
        testsupport::LogCapture log;
        c.write(p);
        EXPECT_EQ(p.PacketBytes().size(), static_cast<size_t>(SWritePacket::LenLimit));
        EXPECT_EQ(LengthField(p.PacketBytes()), static_cast<uint32_t>(SWritePacket::LenLimit));
        EXPECT_TRUE(log.Lines().empty());
    }
}

TEST(SWritePacket, AStringTooLongForAnyPacketIsRefusedWhole) {
    SWritePacket p(1);
    testsupport::LogCapture log;
    // 40000 is above 32767, the largest length the signed two-byte prefix can express. The packet
    // must stay at its bare header, with neither a prefix nor part of the text written.
    p.WriteString(std::string(40000, 'x'));
    EXPECT_EQ(p.PacketBytes().size(), 28u);
    EXPECT_EQ(log.Count("WriteString error!too Large!"), 1);
}

// Values carry no type tags on the wire, so the reads below must follow the order of the writes
// exactly; a swapped pair would decode the wrong bytes.
TEST(SReadPacket, ReadsBackEveryValueKindAndTheHeader) {
    SPacket::srcid = 77;
    SWritePacket w(-3);
    // With the static back at 0, the 77 expected from the reader can come only from the header
    // bytes.
    SPacket::srcid = 0;
    w.WriteByte(0xFE);
    w.WriteBoolean(true);
    w.WriteShort(-12345);
    w.WriteInt(-7);
    // Needs more than 32 bits, so a path that narrows the value to an int would show up.
    w.WriteInt64(-9000000000LL);
    w.WriteString("\xE4\xBD\xA0\xE5\xA5\xBD");  // two Chinese characters
    w.WriteBytes(Bytes{1, 2});
    SReadPacket r(w.PacketBytes());
    EXPECT_EQ(r.Version, 4097);
    EXPECT_EQ(r.PacketLen, static_cast<int32_t>(w.PacketBytes().size()));
    EXPECT_EQ(r.Seq, 0);
    EXPECT_EQ(r.MesgId, -3);
    EXPECT_EQ(r.SubCommand, 0);
    EXPECT_EQ(r.Srcid, 77);
    EXPECT_EQ(r.Desid, 0);
    ASSERT_TRUE(r.Body.has_value());
    EXPECT_EQ(*r.Body, Body(w));
    // Body was filled while the packet was being parsed, yet the first read still starts at the
    // first body byte: taking the body does not use up the read position.
    EXPECT_EQ(r.ReadByte(), 0xFE);
    EXPECT_TRUE(r.ReadBoolean());
    EXPECT_EQ(r.ReadShort(), -12345);
    EXPECT_EQ(r.ReadInt(), -7);
    EXPECT_EQ(r.ReadInt64(), -9000000000LL);
    EXPECT_EQ(r.ReadString(), "\xE4\xBD\xA0\xE5\xA5\xBD");
    EXPECT_EQ(r.ReadBytes(2), (Bytes{1, 2}));
    // curPos counts from the start of the packet, header included, so it ends at the full packet
    // size and not at the body size.
    EXPECT_EQ(r.curPos, w.PacketBytes().size());
}

TEST(SReadPacket, AnyNonZeroByteReadsAsTrue) {
    SWritePacket w(1);
    w.WriteByte(7);
    w.WriteByte(0);
    SReadPacket r(w.PacketBytes());
    EXPECT_TRUE(r.ReadBoolean());
    EXPECT_FALSE(r.ReadBoolean());
}

// The function makes one read and returns true if the result is that read's empty value: 0 for the
// numbers, no value for ReadBytes.
struct ShortReadCase {
    const char* message;
    std::function<bool(SReadPacket&)> readGivesEmpty;
};

TEST(SReadPacket, AValueThatDoesNotFitReturnsTheEmptyValueWithoutMoving) {
    const std::vector<ShortReadCase> cases = {
        {"ReadShort error!", [](SReadPacket& r) { return r.ReadShort() == 0; }},
        {"ReadInt error!", [](SReadPacket& r) { return r.ReadInt() == 0; }},
        {"ReadInt64 error!", [](SReadPacket& r) { return r.ReadInt64() == 0; }},
        {"ReadBytes error!", [](SReadPacket& r) { return !r.ReadBytes(2).has_value(); }},
        {"ReadBytes error!", [](SReadPacket& r) { return !r.ReadBytes(-1).has_value(); }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.message);
        SWritePacket w(1);
        w.WriteByte(0x42);  // one byte left to read
        SReadPacket r(w.PacketBytes());
        testsupport::LogCapture log;
        EXPECT_TRUE(c.readGivesEmpty(r));
        // 28 is the first byte after the header. A read that fails must leave the position there,
        // or the byte behind it would be lost.
        EXPECT_EQ(r.curPos, 28u);
        EXPECT_EQ(log.Count(std::string("[Debug] ") + c.message), 1);
        EXPECT_EQ(r.ReadByte(), 0x42);  // the byte is still there
        // The byte before was the last one, so both one-byte reads now fail, giving false and 0,
        // and each logs its own line once.
        EXPECT_FALSE(r.ReadBoolean());
        EXPECT_EQ(r.ReadByte(), 0);
        EXPECT_EQ(log.Count("[Debug] ReadBoolean error!"), 1);
        EXPECT_EQ(log.Count("[Debug] ReadByte error!"), 1);
    }
}

TEST(SReadPacket, AStringWithABadLengthIsEmptyButItsLengthIsConsumed) {
    struct Case {
        const char* name;
        Bytes body;
    };
    // The length prefix is a signed short, so FF FF is -1. In the second row it claims 5 bytes
    // where 2 remain, and in the third there is half a prefix.
    const std::vector<Case> cases = {
        {"negative length", {0xFF, 0xFF, 'a', 'b'}},
        {"length beyond the end", {0x00, 0x05, 'a', 'b'}},
        {"no room for the length", {0x00}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        SWritePacket w(1);
        w.WriteBytes(c.body);
        SReadPacket r(w.PacketBytes());
        testsupport::LogCapture log;
        EXPECT_EQ(r.ReadString(), "");
        EXPECT_EQ(log.Count("[Debug] ReadString error!"), 1);
        // A complete prefix is consumed even when its value is unusable, 28 + 2 = 30. With a
        // single byte the prefix itself cannot be read, so the position stays at 28.
        EXPECT_EQ(r.curPos, c.body.size() >= 2 ? 30u : 28u);
    }
}

TEST(SReadPacket, MalformedUtf8IsReplacedRatherThanPassedOn) {
    SWritePacket w(1);
    // The literal is split because a hex escape takes in every hex digit that follows, and b is
    // one. FF cannot start a sequence, and C3 lacks its second byte.
    w.WriteString(
        "a\xFF"
        "b\xC3");
    SReadPacket r(w.PacketBytes());
    EXPECT_EQ(r.ReadString(),
              "a\xEF\xBF\xBD"
              "b\xEF\xBF\xBD");
}

TEST(SReadPacket, AHeaderLongerThanTheBytesReceivedGivesNoBody) {
    SWritePacket w(4);
    w.WriteInt(1);
    w.WriteInt(2);
    Bytes truncated = w.PacketBytes();
    truncated.resize(32);  // the header still says 36
    testsupport::LogCapture log;
    SReadPacket r(truncated);
    // PacketLen keeps the claimed 36 although 32 bytes arrived. The body would need 36 - 28 = 8
    // bytes and 4 are there, so it is absent rather than cut short.
    EXPECT_EQ(r.PacketLen, 36);
    EXPECT_EQ(r.MesgId, 4);
    EXPECT_FALSE(r.Body.has_value());
    EXPECT_EQ(log.Count("[Debug] ReadBytes error!"), 1);
    // Values that did arrive can still be read.
    EXPECT_EQ(r.ReadInt(), 1);
    EXPECT_EQ(r.ReadInt(), 0);
}

TEST(SReadPacket, ReadingStopsAtTheHeaderLengthEvenWhenMoreBytesAreHeld) {
    SWritePacket first(1);
    first.WriteShort(5);
    SWritePacket second(2);
    second.WriteShort(6);
    Bytes both = first.PacketBytes();
    both.insert(both.end(), second.PacketBytes().begin(), second.PacketBytes().end());
    SReadPacket r(both);
    EXPECT_EQ(r.Body, (Bytes{0x00, 0x05}));
    EXPECT_EQ(r.ReadShort(), 5);
    testsupport::LogCapture log;
    // The buffer holds 60 bytes, but the first header says 30. Without that bound this read would
    // return the first two header bytes of the second packet.
    EXPECT_EQ(r.ReadShort(), 0);
    EXPECT_EQ(log.Count("ReadShort error!"), 1);
}

TEST(SReadPacket, AHeaderLengthBelowTheHeaderSizeReadsNothingPastIt) {
    SWritePacket w(9);
    w.WriteInt(3);
    Bytes b = w.PacketBytes();
    b[2] = b[3] = b[4] = 0;
    b[5] = 10;  // claims 10 bytes
    testsupport::LogCapture log;
    SReadPacket r(b);
    EXPECT_EQ(r.PacketLen, 10);
    EXPECT_EQ(r.MesgId, 9);  // bytes 8 and 9 lie within the claimed length
    // This field starts at byte 10, right at the claimed end, so it reads as 0. The two eight-byte
    // ids behind it fail the same way, which accounts for the ReadInt64 line below.
    EXPECT_EQ(r.SubCommand, 0);
    EXPECT_FALSE(r.Body.has_value());
    EXPECT_EQ(r.ReadInt(), 0);
    EXPECT_TRUE(log.Contains("ReadShort error!"));
    EXPECT_TRUE(log.Contains("ReadInt64 error!"));
}

TEST(SReadPacket, TheExtremeHeaderLengthsGiveNoBodyAndNoOverflow) {
    // The values sit where arithmetic with the header size of 28 would leave the int range:
    // INT32_MIN + 27 - 28 falls one below the minimum, and INT32_MAX - 27 + 28 goes one above the
    // maximum.
    for (int32_t length : {INT32_MIN, INT32_MIN + 27, -1, INT32_MAX, INT32_MAX - 27}) {
        SCOPED_TRACE(length);
        SWritePacket w(6);
        w.WriteInt(42);
        Bytes b = w.PacketBytes();
        const auto u = static_cast<uint32_t>(length);
        b[2] = static_cast<uint8_t>(u >> 24);
        b[3] = static_cast<uint8_t>(u >> 16);
        b[4] = static_cast<uint8_t>(u >> 8);
        b[5] = static_cast<uint8_t>(u);
        testsupport::LogCapture log;
        SReadPacket r(b);
        EXPECT_EQ(r.PacketLen, length);
        EXPECT_FALSE(r.Body.has_value());
        EXPECT_EQ(log.Count("[Debug] ReadBytes error!"), 1);
    }
}

// The number of replacement characters shows how bad bytes are grouped. E4 BD is a proper
// beginning that lacks its end, so it becomes one replacement. In E0 80 AF the 80 may not follow
// E0, so each of the three bytes is replaced separately.
TEST(DecodeUtf8, KeepsValidTextAndReplacesEachMalformedSequence) {
    struct Case {
        const char* name;
        std::string in;
        std::string out;
    };
    // U+FFFD, the replacement character, in its three-byte UTF-8 form.
    const std::string R = "\xEF\xBF\xBD";
    const std::vector<Case> cases = {
        {"ascii", "hello", "hello"},
        {"two, three and four byte forms", "\xC3\xA9\xE4\xBD\xA0\xF0\x9F\x98\x80",
         "\xC3\xA9\xE4\xBD\xA0\xF0\x9F\x98\x80"},
        {"lone continuation", "a\x80z", "a" + R + "z"},
        {"overlong two byte", "\xC0\xAF", R + R},
        {"overlong three byte", "\xE0\x80\xAF", R + R + R},
        {"surrogate", "\xED\xA0\x80", R + R + R},
        {"above U+10FFFF", "\xF4\x90\x80\x80", R + R + R + R},
        {"truncated at the end", "ok\xE4\xBD", "ok" + R},
        {"truncated before ascii", "\xE4\xBDx", R + "x"},
        {"invalid lead", "\xFF\xFE", R + R},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const auto* data = reinterpret_cast<const uint8_t*>(c.in.data());
        EXPECT_EQ(DecodeUtf8(std::span<const uint8_t>(data, c.in.size())), c.out);
    }
}

}  // namespace
}  // namespace NembraEngine
