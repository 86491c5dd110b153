/*
 * Runs the GZIP and BZIP2 encoders and decoders through one shared table, so each round-trip test
 * applies the same expectations to both formats. Data flows from an encoder into an in-memory
 * stream, from there through a byte source into the decoder, and out through a sink that collects
 * or counts it. The tests cover output chunking, joined streams, the output cap, sink failures,
 * one-byte input, and what may follow the last stream. A final table checks the arithmetic that
 * turns an input size into an output limit.
 */
#include "framework/resources/ArchiveStreams.h"

#include <algorithm>
#include <cstdint>
#include <limits>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "ArchiveTestSupport.h"

namespace {

using namespace NembraEngine::ArchiveStreams;

// The span only borrows the string's memory, so the string has to stay alive and unmodified while
// the span is in use.
std::span<const std::uint8_t> Bytes(const std::string& s) {
    return {reinterpret_cast<const std::uint8_t*>(s.data()), s.size()};
}

constexpr std::uint64_t kMiB = 1024 * 1024;

// The two library encoders take different inputs, a span and a byte source, so wrappers with one
// signature stand in for them. The decoders already share a signature and are pointed to directly.
struct Codec {
    const char* name;
    std::string (*encode)(const std::string&);
    std::uint64_t (*decode)(const ByteSource&, const ByteSink&, std::uint64_t);
};

std::string Gzip(const std::string& data) {
    std::string out;
    GzipEncode(Bytes(data), [&](const char* p, std::size_t n) { out.append(p, n); });
    return out;
}

std::string Bzip2(const std::string& data) {
    std::string out;
    Bzip2Encode(MemorySource(Bytes(data)), [&](const char* p, std::size_t n) { out.append(p, n); });
    return out;
}

// Tests that loop over this table pick up a new row without changes, and its name labels their
// failures.
const Codec kCodecs[] = {{"GZIP", &Gzip, &GzipDecode}, {"BZIP2", &Bzip2, &Bzip2Decode}};

// Keeps the decoder's own byte count apart from the bytes the sink saw, so that a test can compare
// the two.
struct Decoded {
    std::string bytes;
    std::size_t largestChunk = 0;
    std::uint64_t reported = 0;
};

// If the decoder throws, the partial result is lost with the exception. Tests that need to know
// what reached the sink before a failure therefore call codec.decode themselves.
Decoded Decode(const Codec& codec, const std::string& stream, std::uint64_t cap = kDefaultOutputCap) {
    Decoded result;
    result.reported = codec.decode(
        MemorySource(Bytes(stream)),
        [&](const char* p, std::size_t n) {
            result.bytes.append(p, n);
            result.largestChunk = std::max(result.largestChunk, n);
        },
        cap);
    return result;
}

TEST(ArchiveStreams, DecodersHandOutAtMostOneChunkAtATimeAndCountEveryByte) {
    // Two extremes in one input: noise that hardly shrinks, then a long run where a few compressed
    // bytes expand to 200000.
    const std::string data = archivetest::NoiseBytes(50000) + std::string(200000, 'z');
    for (const Codec& codec : kCodecs) {
        SCOPED_TRACE(codec.name);
        Decoded decoded = Decode(codec, codec.encode(data));
        EXPECT_EQ(decoded.bytes, data);
        EXPECT_EQ(decoded.reported, data.size());
        EXPECT_LE(decoded.largestChunk, kDecodeChunk);
    }
}

TEST(ArchiveStreams, ConcatenatedStreamsDecodeOneAfterTheOther) {
    for (const Codec& codec : kCodecs) {
        SCOPED_TRACE(codec.name);
        // The empty stream in the middle yields no output, yet decoding has to carry on to the one
        // behind it.
        EXPECT_EQ(Decode(codec, codec.encode("first,") + codec.encode("") + codec.encode("second")).bytes,
                  "first,second");
    }
}

TEST(ArchiveStreams, TheCapAllowsExactlyItsSizeAndNotOneByteMore) {
    const std::string data(10000, 'q');
    for (const Codec& codec : kCodecs) {
        SCOPED_TRACE(codec.name);
        std::string stream = codec.encode(data);
        EXPECT_EQ(Decode(codec, stream, data.size()).bytes, data);
        // Counted outside the sink so the total survives the throw. With a cap of 9999 for 10000
        // bytes, any count up to 9999 passes, including zero.
        std::uint64_t delivered = 0;
        EXPECT_THROW(codec.decode(
                         MemorySource(Bytes(stream)), [&](const char*, std::size_t n) { delivered += n; },
                         data.size() - 1),
                     ArchiveError);
        EXPECT_LT(delivered, data.size()) << "nothing past the cap reaches the sink";
    }
}

TEST(ArchiveStreams, AnErrorRaisedByTheSinkStopsDecoding) {
    for (const Codec& codec : kCodecs) {
        SCOPED_TRACE(codec.name);
        std::string stream = codec.encode(std::string(100000, 'w'));
        int calls = 0;
        // Throws on its first call, so a count of 1 proves that the decoder did not offer the sink
        // more data afterwards.
        auto failing = [&](const char*, std::size_t) {
            ++calls;
            throw std::runtime_error("disk full");
        };
        EXPECT_THROW(codec.decode(MemorySource(Bytes(stream)), failing, kDefaultOutputCap),
                     std::runtime_error);
        EXPECT_EQ(calls, 1);
    }
}

TEST(ArchiveStreams, InputArrivingInTinyPiecesDecodesTheSame) {
    const std::string data = archivetest::AllByteValues(20);
    for (const Codec& codec : kCodecs) {
        SCOPED_TRACE(codec.name);
        std::string stream = codec.encode(data);
        std::size_t offset = 0;
        // Ignores the buffer size and hands over one byte per call, with 0 marking the end of
        // input. Both returns spell out std::size_t because a lambda with a deduced return type
        // needs them to agree.
        ByteSource trickle = [&](char* buffer, std::size_t) {
            if (offset == stream.size()) return std::size_t{0};
            buffer[0] = stream[offset++];
            return std::size_t{1};
        };
        std::string out;
        codec.decode(
            trickle, [&](const char* p, std::size_t n) { out.append(p, n); }, kDefaultOutputCap);
        EXPECT_EQ(out, data);
    }
}

// gzip 1.12 and bzip2 1.0.8 both decode a stream followed by zero bytes with status 0 (storage
// that fills up whole blocks leaves them); after the zeros nothing else may follow.
TEST(ArchiveStreams, ZeroPaddingAfterTheLastStreamIsIgnoredAsTheToolsIgnoreIt) {
    for (const Codec& codec : kCodecs) {
        // One zero is shorter than the signature of either format and four are longer, so the
        // padding is met both as an incomplete and as a complete would-be header.
        for (std::size_t zeros : {std::size_t{1}, std::size_t{4}, std::size_t{512}, std::size_t{40000}}) {
            SCOPED_TRACE(std::string(codec.name) + ", " + std::to_string(zeros) + " zeros");
            const std::string padding(zeros, '\0');
            EXPECT_EQ(Decode(codec, codec.encode("one stream") + padding).bytes, "one stream");
            EXPECT_EQ(Decode(codec, codec.encode("first,") + codec.encode("second") + padding).bytes,
                      "first,second");
            // With no output at all, a normal return with a count of 0 shows that the padding was
            // accepted.
            EXPECT_EQ(Decode(codec, codec.encode("") + padding).reported, 0u);
        }
    }
}

TEST(ArchiveStreams, ZeroPaddingArrivingInTinyPiecesIsIgnoredToo) {
    for (const Codec& codec : kCodecs) {
        SCOPED_TRACE(codec.name);
        std::string stream = codec.encode("padded") + std::string(100, '\0');
        std::size_t offset = 0;
        // The zeros come one at a time here, so the decision that they are padding has to hold
        // across many reads.
        ByteSource trickle = [&](char* buffer, std::size_t) {
            if (offset == stream.size()) return std::size_t{0};
            buffer[0] = stream[offset++];
            return std::size_t{1};
        };
        std::string out;
        codec.decode(
            trickle, [&](const char* p, std::size_t n) { out.append(p, n); }, kDefaultOutputCap);
        EXPECT_EQ(out, "padded");
    }
}

TEST(ArchiveStreams, AnythingButZerosAfterTheLastStreamIsRefused) {
    for (const Codec& codec : kCodecs) {
        const std::string stream = codec.encode("payload");
        // A stream directly after another is fine, but the same stream after zeros is not, and
        // zeros count as padding only behind a real stream. The explicit length 2 keeps the
        // leading NUL, where a plain C string would end at once.
        const std::vector<std::pair<const char*, std::string>> cases = {
            {"junk", stream + "junk"},
            {"zeros, then junk", stream + std::string(600, '\0') + "x"},
            {"zeros, then another stream", stream + std::string(8, '\0') + stream},
            {"a zero, then junk in the same piece", stream + std::string("\0\x01", 2)},
            {"zeros alone", std::string(64, '\0')},
        };
        for (const auto& [label, bytes] : cases) {
            SCOPED_TRACE(std::string(codec.name) + ", " + label);
            EXPECT_THROW(Decode(codec, bytes), ArchiveError);
        }
    }
}

TEST(ArchiveStreams, TheExpansionLimitIsAHundredTimesTheInputAboveA32MiBFloorWithinTheSizeCap) {
    struct Case {
        std::uint64_t input;
        std::uint64_t sizeCap;
        std::uint64_t limit;
    };
    // The largest value for both input and cap, needed to reach the overflow edge.
    const std::uint64_t max = std::numeric_limits<std::uint64_t>::max();
    // Worked through: 1000000 bytes times 100 is above the floor of 33554432 and stands, while 6
    // MiB would give 600 MiB and is cut to 512. For max / 100 + 1 the product passes 64 bits and
    // would wrap to 84, so the expected limit is max itself.
    const std::vector<Case> cases = {
        {0, kDefaultOutputCap, 32 * kMiB},
        {785, kDefaultOutputCap, 32 * kMiB},              // a tiny BZIP2 bomb
        {32 * kMiB / 100, kDefaultOutputCap, 32 * kMiB},  // just below the floor's reach
        {1000000, kDefaultOutputCap, 100000000},          // a 1 MB GZIP
        {5 * kMiB, kDefaultOutputCap, 500 * kMiB},        //
        {6 * kMiB, kDefaultOutputCap, 512 * kMiB},        // the size cap rules
        {max, kDefaultOutputCap, 512 * kMiB},             // no wrap-around
        {max / 100 + 1, max, max},                        //
        {1000000, 64 * 1024, 64 * 1024},                  // a lower cap wins over the floor
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.input) + " bytes under a cap of " + std::to_string(c.sizeCap));
        EXPECT_EQ(ExpansionLimit(c.input, c.sizeCap), c.limit);
    }
    // Pins the constant, because the rows above write their expected values as 512 MiB.
    EXPECT_EQ(kDefaultOutputCap, 512 * kMiB);
}

}  // namespace
