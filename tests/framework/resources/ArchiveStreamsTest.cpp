#include "framework/resources/ArchiveStreams.h"

#include <algorithm>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "ArchiveTestSupport.h"

namespace {

using namespace NembraEngine::ArchiveStreams;

std::span<const std::uint8_t> Bytes(const std::string& s) {
    return {reinterpret_cast<const std::uint8_t*>(s.data()), s.size()};
}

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

const Codec kCodecs[] = {{"GZIP", &Gzip, &GzipDecode}, {"BZIP2", &Bzip2, &Bzip2Decode}};

struct Decoded {
    std::string bytes;
    std::size_t largestChunk = 0;
    std::uint64_t reported = 0;
};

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

}  // namespace
