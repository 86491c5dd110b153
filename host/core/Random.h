// The one seeded random generator every draw goes through, so a seed replays a match.
// Own distributions keep the sequence the same on every standard library.
#pragma once

#include <cstdint>

namespace host {

class Random {
  public:
    static void InitState(uint64_t seed);
    // Integer in [minInclusive, maxExclusive); minInclusive when the range is empty.
    static int Range(int minInclusive, int maxExclusive);
    // Float in [minInclusive, maxInclusive].
    static float Range(float minInclusive, float maxInclusive);
    // Float in [0, 1].
    static float value();
    static uint64_t NextBits();
};

}  // namespace host
