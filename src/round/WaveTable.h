// The mix of pick-up points of each wave: how many short-, mid- and
// long-range points a wave lights and how many customers it holds.
#pragma once

namespace taxi {

struct WaveMix {
    int shortCount = 0;
    int midCount = 0;
    int longCount = 0;
    int customers = 0;
};

/// The mix of wave `wave` (1 and up); from wave 25 on it stays at 2, 4, 6.
/// Callers skip waves of 0 or less, which have no mix.
[[nodiscard]] WaveMix waveMixFor(int wave);

}  // namespace taxi
