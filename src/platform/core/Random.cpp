/*
 * Expands one seed into four state words and steps them with shifts, xors and rotations. Both
 * range() functions and value() draw from next(), so they share one sequence, and adding or
 * removing a draw changes the later results.
 */
#include "platform/core/Random.h"

namespace taxi {

namespace {
std::uint64_t splitmix64(std::uint64_t& x) {
    std::uint64_t z = (x += 0x9e3779b97f4a7c15ull);
    z = (z ^ (z >> 30)) * 0xbf58476d1ce4e5b9ull;
    z = (z ^ (z >> 27)) * 0x94d049bb133111ebull;
    return z ^ (z >> 31);
}
std::uint64_t rotl(std::uint64_t x, int k) { return (x << k) | (x >> (64 - k)); }
}  // namespace

void Random::setSeed(std::uint64_t seed) {
    // splitmix64 advances seed by reference, so the words differ and cannot all be zero, a state
    // next() would never leave.
    for (auto& word : s_) word = splitmix64(seed);
}

std::uint64_t Random::next() {
    const std::uint64_t result = rotl(s_[1] * 5, 7) * 9;
    const std::uint64_t t = s_[1] << 17;
    s_[2] ^= s_[0];
    s_[3] ^= s_[1];
    s_[1] ^= s_[2];
    s_[0] ^= s_[3];
    s_[2] ^= t;
    s_[3] = rotl(s_[3], 45);
    return result;
}

int Random::range(int min, int maxExclusive) {
    if (maxExclusive <= min) return min;
    // Widened first, because the difference of two ints can overflow int.
    const auto span = static_cast<std::uint64_t>(static_cast<std::int64_t>(maxExclusive) - min);
    // Rejection keeps the draw exactly uniform; the library's distributions
    // differ between standard libraries, this does not.
    const std::uint64_t limit = UINT64_MAX - UINT64_MAX % span;
    std::uint64_t x;
    // For range(1, 7) the span is 6 and the top 4 of the 2^64 values are redrawn.
    do {
        x = next();
    } while (x >= limit);
    return static_cast<int>(min + static_cast<std::int64_t>(x % span));
}

float Random::value() {
    // 24 random bits over 2^24 - 1 reach 1 exactly.
    return static_cast<float>(next() >> 40) / static_cast<float>((1u << 24) - 1);
}

float Random::range(float min, float max) { return min + (max - min) * value(); }

}  // namespace taxi
