// Sattolo's shuffle with the runtime's generator: every entry leaves its
// place (for two or more entries). The draws follow the pick-up points'
// wave shuffle exactly, so a seed repeats a round.
#pragma once

#include <span>
#include <utility>

#include "platform/core/Random.h"

namespace taxi {

/// For k = 0 .. n-1: j = n-1-k, r uniform below j (0 when j is 0), swap j and r.
template <typename T>
void sattoloShuffle(std::span<T> items, Random& random) {
    const int n = static_cast<int>(items.size());
    for (int k = 0; k < n; ++k) {
        const int j = n - 1 - k;
        const int r = random.range(0, j);
        std::swap(items[j], items[r]);
    }
}

}  // namespace taxi
