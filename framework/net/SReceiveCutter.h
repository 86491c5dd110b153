// Cuts a received byte stream into whole packets by their length field. Kept apart
// from the socket so that it can be driven (and fuzzed) without one. Not thread-safe:
// the socket's io thread is its only user.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <span>
#include <vector>

namespace NembraEngine {

class SReceiveCutter {
  public:
    using PacketSink = std::function<void(std::span<const uint8_t>)>;

    // Appends the chunk and hands every complete packet to sink, oldest first.
    // A length field below the header size or above the packet limit means the
    // stream is out of step and no later byte can be trusted to start a packet: the
    // packets before it come out, the cache is dropped and the cutter refuses
    // everything (returning false) until Clear(). The cache never holds more than one
    // packet limit plus one chunk.
    bool Feed(std::span<const uint8_t> chunk, const PacketSink& sink);

    // Starts afresh, as for a new connection.
    void Clear() {
        _cache.clear();
        _failed = false;
        _faultyLength = 0;
    }
    size_t CachedBytes() const { return _cache.size(); }
    bool Failed() const { return _failed; }
    // The length field that stopped the stream.
    int32_t FaultyLength() const { return _faultyLength; }

  private:
    std::vector<uint8_t> _cache;
    bool _failed = false;
    int32_t _faultyLength = 0;
};

}  // namespace NembraEngine
