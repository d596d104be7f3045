// AdAnalytics: the game's reports to the vendor's analytics service:
// game start, every scene change, and the ad wrapper's unit events.
#pragma once

#include <string>

#include "platform/core/Component.h"

namespace taxi {

class VendorAnalytics;

class AdAnalytics : public Component {
public:
    static inline AdAnalytics* instance = nullptr;
    static void ResetStatics() { instance = nullptr; }

    void start() override;
    void onDestroy() override;

    /// "Scene Change" with the scene's name and the seconds since it loaded.
    void Scene_Change(const std::string& name);
    /// "Vantic Ads Callback" with "AdUnitID_ANDROID" = `unitID`.
    void Ads_Callback(const std::string& unitID);

private:
    [[nodiscard]] VendorAnalytics* sdk() const;
    double sceneLoadedAt_ = 0;
};

}  // namespace taxi
