// Arbitrary bytes through the GZIP reader: it either decodes within the cap or fails with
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
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using namespace NembraEngine::ArchiveStreams;
    std::string decoded;
    std::uint64_t reported = 0;
    try {
        reported = GzipDecode(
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
    GzipEncode({reinterpret_cast<const std::uint8_t*>(decoded.data()), decoded.size()},
               [&](const char* p, std::size_t n) { again.append(p, n); });
    std::string back;
    GzipDecode(
        MemorySource({reinterpret_cast<const std::uint8_t*>(again.data()), again.size()}),
        [&](const char* p, std::size_t n) { back.append(p, n); }, kCap);
    if (back != decoded) std::abort();
    return 0;
}
