// Arbitrary bytes through the GZIP reader: it either decodes within the limit the helper sets
// (the cap, lowered by the input's expansion limit) or fails with ArchiveError; anything else (a
// crash, another exception, output past the limit) is a bug.
// Whatever it decodes must encode and decode back to the same bytes.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <span>
#include <string>

#include "framework/resources/ArchiveStreams.h"

namespace {
constexpr std::uint64_t kCap = 16u << 20;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using namespace NembraEngine::ArchiveStreams;
    const std::uint64_t limit = ExpansionLimit(size, kCap);
    std::string decoded;
    std::uint64_t reported = 0;
    try {
        reported = GzipDecode(
            MemorySource({data, size}),
            [&](const char* p, std::size_t n) {
                if (n > kDecodeChunk) std::abort();
                decoded.append(p, n);
            },
            limit);
    } catch (const ArchiveError&) {
        if (decoded.size() > limit) std::abort();
        return 0;
    }
    if (reported != decoded.size() || decoded.size() > limit) std::abort();

    std::string again;
    GzipEncode({reinterpret_cast<const std::uint8_t*>(decoded.data()), decoded.size()},
               [&](const char* p, std::size_t n) { again.append(p, n); });
    std::string back;
    GzipDecode(
        MemorySource({reinterpret_cast<const std::uint8_t*>(again.data()), again.size()}),
        [&](const char* p, std::size_t n) { back.append(p, n); }, kCap);
    if (back != decoded) std::abort();
    return 0;
}
