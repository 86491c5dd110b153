// Feeds the receive cutter an arbitrary stream in chunks whose sizes the input
// chooses. Every packet that comes out must be whole and well formed, the cache
// stays bounded, nothing comes out after a bad length, and the chunking never matters:
// the same packets and the same verdict as for the stream in one piece.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

#include "framework/core/Log.h"
#include "framework/net/SPacket.h"
#include "framework/net/SReceiveCutter.h"
#include "host/core/HostLog.h"

using NembraEngine::SReadPacket;
using NembraEngine::SReceiveCutter;
using NembraEngine::SWritePacket;

namespace {

using Bytes = std::vector<uint8_t>;

struct Run {
    std::vector<Bytes> packets;
    bool dropped = false;
};

void CheckPacket(std::span<const uint8_t> p) {
    if (p.size() < static_cast<size_t>(SReadPacket::PACKET_HEAD) ||
        p.size() > static_cast<size_t>(SWritePacket::LenLimit))
        __builtin_trap();
    const uint32_t len = static_cast<uint32_t>(p[2]) << 24 | static_cast<uint32_t>(p[3]) << 16 |
                         static_cast<uint32_t>(p[4]) << 8 | p[5];
    if (len != p.size()) __builtin_trap();
    SReadPacket parsed(p);
    if (!parsed.Body || parsed.Body->size() != p.size() - SReadPacket::PACKET_HEAD) __builtin_trap();
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    // Failed reads log on purpose; formatting those lines would only slow the search.
    host::HostLog::SetStderrEnabled(false);
    NembraEngine::Log::IsOpen = false;
    NembraEngine::Log::IsDebug = false;
    NembraEngine::Log::IsError = false;
    NembraEngine::Log::IsCritical = false;
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    // The input alternates: one byte giving a chunk size (1 to 256), then that chunk.
    Bytes stream;
    Run chunked;
    SReceiveCutter cutter;
    auto sink = [&](std::span<const uint8_t> p) {
        CheckPacket(p);
        chunked.packets.emplace_back(p.begin(), p.end());
    };
    size_t i = 0;
    while (i < size) {
        const size_t want = static_cast<size_t>(data[i++]) + 1;
        const size_t take = std::min(want, size - i);
        std::span<const uint8_t> chunk(data + i, take);
        i += take;
        stream.insert(stream.end(), chunk.begin(), chunk.end());
        const size_t before = chunked.packets.size();
        if (!cutter.Feed(chunk, sink)) {
            // Refused: the chunk that found the bad length may still finish packets before it,
            // later chunks give nothing.
            if (chunked.dropped && chunked.packets.size() != before) __builtin_trap();
            chunked.dropped = true;
        }
        if (cutter.Failed() != chunked.dropped) __builtin_trap();
        if (cutter.CachedBytes() >= static_cast<size_t>(SWritePacket::LenLimit) + take) __builtin_trap();
    }

    Run whole;
    SReceiveCutter once;
    if (!once.Feed(stream,
                   [&](std::span<const uint8_t> p) { whole.packets.emplace_back(p.begin(), p.end()); }))
        whole.dropped = true;
    if (chunked.dropped != whole.dropped) __builtin_trap();
    if (chunked.packets != whole.packets) __builtin_trap();
    if (cutter.CachedBytes() != once.CachedBytes()) __builtin_trap();
    if (chunked.dropped && cutter.FaultyLength() != once.FaultyLength()) __builtin_trap();
    return 0;
}
