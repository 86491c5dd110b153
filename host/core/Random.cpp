/*
 * Supplies seeded random integers, floats and raw bits from one generator shared by the whole
 * process. Each draw advances the same state, so a sequence repeats only when the seed and the
 * order of calls are both the same.
 */
#include "host/core/Random.h"

#include <cstdint>

namespace host {
namespace {

// xoshiro256** seeded through splitmix64: small, fast, identical everywhere.
struct Generator {
    uint64_t s[4]{};
    void Seed(uint64_t seed) {
        for (auto& word : s) {
            seed += 0x9E3779B97F4A7C15ull;
            uint64_t z = seed;
            z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
            z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
            word = z ^ (z >> 31);
        }
    }
    static uint64_t Rotl(uint64_t x, int k) { return (x << k) | (x >> (64 - k)); }
    uint64_t Next() {
        uint64_t result = Rotl(s[1] * 5, 7) * 9;
        uint64_t t = s[1] << 17;
        s[2] ^= s[0];
        s[3] ^= s[1];
        s[1] ^= s[2];
        s[0] ^= s[3];
        s[2] ^= t;
        s[3] = Rotl(s[3], 45);
        return result;
    }
};

// Starts from seed 1, so draws made before InitState also repeat from run to run.
Generator& Gen() {
    static Generator g = [] {
        Generator x;
        x.Seed(1);
        return x;
    }();
    return g;
}

}  // namespace

void Random::InitState(uint64_t seed) {
    Gen().Seed(seed);
}

uint64_t Random::NextBits() {
    return Gen().Next();
}

int Random::Range(int minInclusive, int maxExclusive) {
    // An empty range returns without drawing, so it leaves the sequence where it was.
    if (maxExclusive <= minInclusive) return minInclusive;
    // Widened first, because the span from INT_MIN to INT_MAX does not fit in an int.
    uint64_t span = static_cast<uint64_t>(static_cast<int64_t>(maxExclusive) - minInclusive);
    // Rejection keeps every value equally likely.
    uint64_t limit = UINT64_MAX - (UINT64_MAX % span);
    uint64_t r;
    // The limit is a multiple of span: for span 6 the top 4 of the 2^64 values are redrawn, so one
    // call may advance the state more than once.
    do r = Gen().Next();
    while (r >= limit);
    return static_cast<int>(minInclusive + static_cast<int64_t>(r % span));
}

float Random::value() {
    // 24 random bits over [0, 1], both ends reachable.
    return static_cast<float>(Gen().Next() >> 40) / static_cast<float>((1u << 24) - 1);
}

float Random::Range(float minInclusive, float maxInclusive) {
    return minInclusive + (maxInclusive - minInclusive) * value();
}

}  // namespace host
