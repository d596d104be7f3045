// HouseAdNetworks: the runtime's ad networks, both served by the house-ad
// network of taxi-services: the vendor ad service (network 3), the video ad
// network (network 4) and the vendor's analytics. Each frame it hands over
// the answers that arrived (or ran out of time) and sends analytics batches;
// the ads themselves appear on the AdScreen it keeps alive.
#pragma once

#include <map>
#include <string>

#include "platform/ads_sdk/AdNetworks.h"
#include "platform/ads_sdk/HouseAd.h"
#include "platform/ads_sdk/HouseAdClient.h"
#include "platform/core/Handle.h"

namespace taxi {

class AdScreen;
class Runtime;
class WebService;

struct HouseAdSettings {
    /// The services' base address.
    std::string servicesUrl = "http://127.0.0.1:8080";
    /// Time allowed for an ad (answer and picture), unscaled seconds.
    double requestTimeout = 8;
    /// Which vendor units and video zones are which kind (the accounts' set-up).
    std::map<std::string, AdKind> vendorUnits{{"Banner_Android", AdKind::Banner},
                                              {"Banner_iOS", AdKind::Banner},
                                              {"Interstitial_Android", AdKind::Interstitial},
                                              {"Interstitial_iOS", AdKind::Interstitial},
                                              {"Rewarded_Android", AdKind::Rewarded},
                                              {"Rewarded_iOS", AdKind::Rewarded}};
    std::map<std::string, AdKind> videoZones;
    /// Analytics: send when this many events wait, or when the oldest has waited this long.
    std::size_t batchEvents = 20;
    double batchSeconds = 10;
    /// Events kept while the network is unreachable; the oldest go first.
    std::size_t queueLimit = 500;
    /// Wait after a failed batch before the next try.
    double retrySeconds = 30;
    /// The game's id at the analytics service.
    std::string analyticsApp = "5022";
};

/// What the three house implementations share.
class HouseAdContext {
public:
    HouseAdContext(Runtime& runtime, const HouseAdSettings& settings);
    Runtime& runtime;
    HouseAdSettings settings;
    HouseAdClient client;
    /// Answers queued for the next frame.
    std::vector<std::function<void()>> later;

    [[nodiscard]] WebService* web() const;
    [[nodiscard]] double now() const;
    /// The screen the ads go to (created, kept alive, on first use).
    AdScreen& screen();

private:
    Ref<AdScreen> screen_;
};

class HouseAdNetworks : public AdNetworks {
public:
    /// The runtime must outlive the service (it owns it).
    HouseAdNetworks(Runtime& runtime, HouseAdSettings settings);
    ~HouseAdNetworks() override;

    void beginFrame(Runtime& runtime) override;
    [[nodiscard]] HouseAdContext& context() { return *context_; }
    /// The vendor's analytics, when it is the house one; null otherwise.
    [[nodiscard]] const class HouseAnalytics* houseAnalytics() const { return houseAnalytics_; }

private:
    std::unique_ptr<HouseAdContext> context_;
    class HouseAnalytics* houseAnalytics_ = nullptr;  // the analytics member, for its frame step
};

}  // namespace taxi
