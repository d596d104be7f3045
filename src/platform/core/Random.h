// Random: the one seedable generator of the runtime (xoshiro256**), so a
// round or a bot run repeats exactly for the same seed and inputs.
#pragma once

#include <array>
#include <cstdint>

namespace taxi {

class Random {
public:
    explicit Random(std::uint64_t seed = 0x7a5c1u) { setSeed(seed); }

    /// Restarts the sequence from a seed.
    void setSeed(std::uint64_t seed);

    /// A uniform integer in [min, maxExclusive); min when the range is empty
    /// (so range(0, 0) is 0).
    int range(int min, int maxExclusive);

    /// A uniform float in [min, max], both ends included.
    float range(float min, float max);

    /// A uniform float in [0, 1].
    float value();

    /// The raw 64-bit output.
    std::uint64_t next();

private:
    std::array<std::uint64_t, 4> s_{};
};

}  // namespace taxi
