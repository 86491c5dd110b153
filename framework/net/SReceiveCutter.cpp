/*
 * Collects received chunks in _cache and cuts off a packet once the length in its bytes 2 to 5 is
 * covered, keeping the incomplete rest for the next Feed.
 */
#include "framework/net/SReceiveCutter.h"

#include "framework/net/SPacket.h"

namespace NembraEngine {

bool SReceiveCutter::Feed(std::span<const uint8_t> chunk, const PacketSink& sink) {
    if (_failed) return false;
    _cache.insert(_cache.end(), chunk.begin(), chunk.end());
    constexpr size_t head = SPacket::PACKET_HEAD;
    size_t pos = 0;
    while (_cache.size() - pos >= head) {
        const uint8_t* p = _cache.data() + pos + SPacket::PACKET_VER;
        const auto n =
            static_cast<int32_t>(static_cast<uint32_t>(p[0]) << 24 | static_cast<uint32_t>(p[1]) << 16 |
                                 static_cast<uint32_t>(p[2]) << 8 | static_cast<uint32_t>(p[3]));
        if (n < SPacket::PACKET_HEAD || n > SWritePacket::LenLimit) {
            _cache.clear();
            _failed = true;
            _faultyLength = n;
            return false;
        }
        const auto len = static_cast<size_t>(n);
        if (_cache.size() - pos < len) break;
        // The span points into _cache, so it is valid only during the call, and sink must not call
        // Feed or Clear.
        sink(std::span<const uint8_t>(_cache.data() + pos, len));
        pos += len;
    }
    // Erasing once after the loop moves the remaining bytes a single time.
    _cache.erase(_cache.begin(), _cache.begin() + static_cast<std::ptrdiff_t>(pos));
    return true;
}

}  // namespace NembraEngine
