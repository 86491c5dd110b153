// Cuts a received byte stream into whole packets by their length field. Kept apart
// from the socket so that it can be driven (and fuzzed) without one. Not thread-safe:
// the socket calls it under its queue lock.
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
    // A length field below the header size or above the packet limit cannot be
    // trusted to resynchronise the stream: the whole cache is dropped with an error
    // line and false is returned. The cache never holds more than one packet limit
    // plus one chunk.
    bool Feed(std::span<const uint8_t> chunk, const PacketSink& sink);

    void Clear() { _cache.clear(); }
    size_t CachedBytes() const { return _cache.size(); }

  private:
    std::vector<uint8_t> _cache;
};

}  // namespace NembraEngine
