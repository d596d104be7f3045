/*
 * Shifts the mix from short to long range: wave 5 gives 5 short and 4 mid, wave 15 gives 8 mid and
 * 3 long.
 */
#include "round/WaveTable.h"

namespace taxi {

WaveMix waveMixFor(int w) {
    if (w <= 1) return {9, 0, 0, 9};
    if (w <= 10) return {10 - w, w - 1, 0, 9};
    if (w == 11) return {0, 10, 0, 10};
    if (w == 12) return {0, 11, 0, 11};
    if (w <= 22) return {0, 23 - w, w - 12, 11};
    if (w == 23) return {0, 0, 11, 11};
    if (w == 24) return {0, 0, 12, 12};
    return {2, 4, 6, 12};
}

}  // namespace taxi
