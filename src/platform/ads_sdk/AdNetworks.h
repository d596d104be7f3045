// AdNetworks: the runtime's two ad network SDKs and the vendor's analytics,
// as one service. The app installs the house implementations; tests install
// scripted ones. A missing piece means the platform has no such network.
#pragma once

#include <memory>

#include "platform/ads_sdk/VendorAds.h"
#include "platform/ads_sdk/VendorAnalytics.h"
#include "platform/ads_sdk/VideoAds.h"
#include "platform/core/Service.h"

namespace taxi {

class AdNetworks : public Service {
public:
    std::unique_ptr<VendorAds> vendor;
    std::unique_ptr<VendorAnalytics> analytics;
    std::unique_ptr<VideoAds> video;
};

}  // namespace taxi
