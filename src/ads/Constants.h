// Constants: the game's account at the video ad network (network 4): its app
// identifier and the zones of interstitials, banner views and rewarded videos.
#pragma once

#include <string>

namespace taxi {

class Constants {
public:
    static inline std::string AppID = "app-taxi-5022";
    static inline std::string InterstitialZoneID = "zone-inter";
    static inline std::string AdViewZoneID = "zone-banner";
    static inline std::string CurrencyZoneID = "zone-reward";
};

}  // namespace taxi
