// HouseVideoAds: the video ad network's SDK (network 4) on the house-ad
// network: configuration checks that the network answers and completes with
// the zones it knows; full-screen ads per zone; banner views shown at once.
#pragma once

#include <map>

#include "platform/ads_sdk/HouseAdNetworks.h"
#include "platform/ads_sdk/VideoAds.h"

namespace taxi {

class HouseVideoAds : public VideoAds {
public:
    static constexpr int kNetwork = 4;
    static constexpr const char* kConfigurePath = "/healthz";

    explicit HouseVideoAds(HouseAdContext& context) : ctx_(context) {}

    void configure(const std::string& appId, const VideoAppOptions& options,
                   const std::vector<std::string>& zoneIds) override;
    void requestInterstitialAd(const std::string& zoneId, std::optional<VideoAdOptions> options) override;
    void show(const std::shared_ptr<VideoInterstitial>& ad) override;
    void requestAdView(const std::string& zoneId, VideoAdSize size, VideoAdPosition position,
                       VideoAdOptions options) override;
    void showAdView(const std::shared_ptr<VideoAdView>& view) override;
    void destroyAdView(const std::shared_ptr<VideoAdView>& view) override;

private:
    class Interstitial;
    class View;
    [[nodiscard]] const AdKind* kindOf(const std::string& zoneId) const;

    HouseAdContext& ctx_;
    std::string appId_;
};

}  // namespace taxi
