/*
 * Sends the game's events to the vendor's analytics, looking the service up for each report and
 * dropping the report when it is absent. Starting registers a scene callback, which stamps the
 * load time and then reports the change.
 */
#include "ads/Vantic_Analytics.h"

#include "platform/ads_sdk/AdNetworks.h"
#include "platform/core/Runtime.h"

namespace taxi {

VendorAnalytics* Vantic_Analytics::sdk() const {
    auto* networks = runtime().service<AdNetworks>();
    return networks ? networks->analytics.get() : nullptr;
}

void Vantic_Analytics::start() {
    // The component started last takes this place, so onDestroy clears it only if it still holds
    // this one.
    instance = this;
    VendorAnalytics* analytics = sdk();
    if (!analytics) return;
    Ref<Vantic_Analytics> self(this);
    analytics->onSceneLoaded([self](const std::string& scene) {
        if (Vantic_Analytics* a = self.get()) {
            // The stamp comes before the report, because Scene_Change measures from it; the event
            // sent here thus carries a time close to zero.
            a->sceneLoadedAt_ = a->time().realtimeSinceStartup();
            a->Scene_Change(scene);
        }
    });
    analytics->gameStart();
    analytics->enablePerformanceReporting();
}

void Vantic_Analytics::onDestroy() {
    if (instance == this) instance = nullptr;
}

void Vantic_Analytics::Scene_Change(const std::string& name) {
    if (VendorAnalytics* analytics = sdk()) {
        const double elapsed = time().realtimeSinceStartup() - sceneLoadedAt_;
        analytics->customEvent("Scene Change", {{"Scene Name", name}, {"time_elapsed", std::to_string(elapsed)}});
    }
}

void Vantic_Analytics::Vanic_Ads_ANDROID(const std::string& unitID) {
    if (VendorAnalytics* analytics = sdk()) analytics->customEvent("Vantic Ads Callback", {{"AdUnitID_ANDROID", unitID}});
}

}  // namespace taxi
