// InterstitialPacing: whether the interstitial before a round may show, by
// the cap the ad service sends: at most one in so many rounds, at least so
// many seconds apart. Every round is counted, shown or not.
#pragma once

#include "ads/AdListAnswer.h"

namespace taxi {

class InterstitialPacing {
public:
    /// Counts a round starting at `now` (unscaled seconds) and says whether
    /// an interstitial may show in it. The first one of a run always may.
    [[nodiscard]] bool roundStarts(const InterstitialCap& cap, double now);
    /// An interstitial showed at `now`.
    void shown(double now);

private:
    bool shownOnce_ = false;
    int roundsSince_ = 0;  ///< rounds started since the last one shown
    double shownAt_ = 0;
};

}  // namespace taxi
