// AdShowcase: drives the ad showcase scene like a player's first screens
// would: a top banner once the banner network is up, then one interstitial
// after `interstitialAfter` seconds (as leaving the garage asks for one).
#pragma once

#include "platform/core/Component.h"

namespace taxi {

class AdShowcase : public Component {
public:
    float interstitialAfter = 4;

    void start() override;

private:
    Routine Show();
};

}  // namespace taxi
