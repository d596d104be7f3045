/*
 * Forwards scene changes and ad callbacks to the analytics SDK as custom events. The SDK is looked
 * up anew for each use, and without one the events are dropped silently.
 */
#include "ads/AdAnalytics.h"

#include "platform/ads_sdk/AdNetworks.h"
#include "platform/core/Runtime.h"

namespace taxi {

VendorAnalytics* AdAnalytics::sdk() const {
    auto* networks = runtime().service<AdNetworks>();
    return networks ? networks->analytics.get() : nullptr;
}

void AdAnalytics::start() {
    instance = this;
    VendorAnalytics* analytics = sdk();
    if (!analytics) return;
    Ref<AdAnalytics> self(this);
    // The handler holds a Ref instead of a bare this, and tests it on each call, because the SDK
    // may still call it after this object is gone.
    analytics->onSceneLoaded([self](const std::string& scene) {
        if (AdAnalytics* a = self.get()) {
            a->sceneLoadedAt_ = a->time().realtimeSinceStartup();
            a->Scene_Change(scene);
        }
    });
    analytics->gameStart();
    analytics->enablePerformanceReporting();
}

void AdAnalytics::onDestroy() {
    // Clears the shared pointer only if it is still this object, so a newer instance that has
    // taken over stays registered.
    if (instance == this) instance = nullptr;
}

void AdAnalytics::Scene_Change(const std::string& name) {
    if (VendorAnalytics* analytics = sdk()) {
        const double elapsed = time().realtimeSinceStartup() - sceneLoadedAt_;
        analytics->customEvent("Scene Change", {{"Scene Name", name}, {"time_elapsed", std::to_string(elapsed)}});
    }
}

void AdAnalytics::Ads_Callback(const std::string& unitID) {
    if (VendorAnalytics* analytics = sdk())
        analytics->customEvent("Vantic Ads Callback", {{"AdUnitID_ANDROID", unitID}});
}

}  // namespace taxi
