// Arbitrary bytes through the BZIP2 reader: it either decodes within the cap or fails with
// ArchiveError; anything else (a crash, another exception, output past the cap) is a bug.
// Whatever it decodes must encode and decode back to the same bytes.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <span>
#include <string>

#include "framework/resources/ArchiveStreams.h"

namespace {
constexpr std::uint64_t kCap = 16u << 20;

std::span<const std::uint8_t> Bytes(const std::string& s) {
    return {reinterpret_cast<const std::uint8_t*>(s.data()), s.size()};
}
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using namespace NembraEngine::ArchiveStreams;
    std::string decoded;
    std::uint64_t reported = 0;
    try {
        reported = Bzip2Decode(
            MemorySource({data, size}),
            [&](const char* p, std::size_t n) {
                if (n > kDecodeChunk) std::abort();
                decoded.append(p, n);
            },
            kCap);
    } catch (const ArchiveError&) {
        if (decoded.size() > kCap) std::abort();
        return 0;
    }
    if (reported != decoded.size() || decoded.size() > kCap) std::abort();

    std::string again;
    Bzip2Encode(MemorySource(Bytes(decoded)), [&](const char* p, std::size_t n) { again.append(p, n); });
    std::string back;
    Bzip2Decode(
        MemorySource(Bytes(again)), [&](const char* p, std::size_t n) { back.append(p, n); }, kCap);
    if (back != decoded) std::abort();
    return 0;
}
