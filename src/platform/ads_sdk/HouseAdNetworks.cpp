/*
 * Builds the shared HouseAdContext and the SDK objects that refer to it, and drives them frame by
 * frame. beginFrame() first runs the calls queued in the context, then lets the client hand over
 * its answers, and last steps the analytics.
 */
#include "platform/ads_sdk/HouseAdNetworks.h"

#include "platform/ads_sdk/AdScreen.h"
#include "platform/ads_sdk/HouseAnalytics.h"
#include "platform/ads_sdk/HouseVendorAds.h"
#include "platform/ads_sdk/HouseVideoAds.h"
#include "platform/core/Runtime.h"
#include "platform/web/DeviceInfo.h"
#include "platform/web/WebService.h"

namespace taxi {

HouseAdContext::HouseAdContext(Runtime& rt, const HouseAdSettings& s)
    : runtime(rt), settings(s), client(s.servicesUrl, s.requestTimeout) {}

WebService* HouseAdContext::web() const { return runtime.service<WebService>(); }

double HouseAdContext::now() const { return runtime.time().realtimeSinceStartup(); }

AdScreen& HouseAdContext::screen() {
    if (AdScreen* s = screen_.get()) return *s;
    GameObject& object = runtime.createObject(AdScreen::kObjectName);
    runtime.keepAlive(object);
    AdScreen& s = object.addComponent<AdScreen>();
    screen_ = &s;
    return s;
}

HouseAdNetworks::HouseAdNetworks(Runtime& runtime, HouseAdSettings settings)
    : context_(std::make_unique<HouseAdContext>(runtime, settings)) {
    const DeviceInfo* device = runtime.service<DeviceInfo>();
    vendor = std::make_unique<HouseVendorAds>(*context_);
    video = std::make_unique<HouseVideoAds>(*context_);
    auto events = std::make_unique<HouseAnalytics>(*context_, context_->settings.analyticsApp,
                                                   device ? device->deviceUniqueIdentifier() : "");
    houseAnalytics_ = events.get();
    analytics = std::move(events);
}

// vendor, video and analytics are inherited members, so without the resets they would be destroyed
// after context_, which they refer to.
HouseAdNetworks::~HouseAdNetworks() {
    // The SDKs refer to the context: they go first.
    vendor.reset();
    video.reset();
    analytics.reset();
}

void HouseAdNetworks::beginFrame(Runtime& runtime) {
    // Moved out first, because a call may queue another one while the loop runs. What it adds
    // waits for the next frame.
    auto later = std::move(context_->later);
    context_->later.clear();
    for (auto& call : later) call();
    context_->client.pump(runtime.service<WebService>(), runtime.log(), context_->now());
    // The comparison skips the step when another object was put into analytics, since
    // houseAnalytics_ would then point to the replaced one.
    if (analytics.get() == houseAnalytics_ && houseAnalytics_) houseAnalytics_->tick();
}

}  // namespace taxi
