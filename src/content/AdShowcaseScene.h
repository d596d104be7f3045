// "Scene_AdShowcase": a plain screen that shows the ad networks at work: a
// top banner, an interstitial a few seconds in, and the rewarded-video offer.
#pragma once

namespace taxi {

class Runtime;

void buildAdShowcaseScene(Runtime& runtime);

}  // namespace taxi
