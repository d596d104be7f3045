/*
 * Gates interstitials by rounds and seconds since the last `shown` call, which restarts both;
 * earlier rounds pass freely.
 */
#include "ads/InterstitialPacing.h"

namespace taxi {

bool InterstitialPacing::roundStarts(const InterstitialCap& cap, double now) {
    if (!shownOnce_) return true;
    ++roundsSince_;
    return roundsSince_ >= cap.everyRounds && now - shownAt_ >= cap.gapSeconds;
}

void InterstitialPacing::shown(double now) {
    shownOnce_ = true;
    roundsSince_ = 0;
    shownAt_ = now;
}

}  // namespace taxi
