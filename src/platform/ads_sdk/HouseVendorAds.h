// HouseVendorAds: the vendor ad service's SDK (network 3) on the house-ad
// network: initialisation checks that the network answers; loads fetch an
// ad per unit; shows put it on the AdScreen; one banner strip.
#pragma once

#include <map>
#include <optional>

#include "platform/ads_sdk/HouseAdNetworks.h"
#include "platform/ads_sdk/VendorAds.h"

namespace taxi {

class HouseVendorAds : public VendorAds {
public:
    static constexpr int kNetwork = 3;
    static constexpr const char* kInitPath = "/healthz";

    explicit HouseVendorAds(HouseAdContext& context) : ctx_(context) {}

    void initialize(const std::string& gameId, bool testMode, bool enablePerPlacementLoad,
                    std::weak_ptr<VendorAdsInitListener> listener) override;
    [[nodiscard]] bool isInitialized() const override { return initialized_; }
    void load(const std::string& unitId, std::weak_ptr<VendorAdsLoadListener> listener) override;
    void show(const std::string& unitId, std::weak_ptr<VendorAdsShowListener> listener) override;
    void bannerSetPosition(VendorBannerPosition position) override { position_ = position; }
    void bannerLoad(const std::string& unitId, std::function<void()> loaded,
                    std::function<void(const std::string&)> error) override;
    void bannerShow(const std::string& unitId, std::function<void()> clicked, std::function<void()> hidden,
                    std::function<void()> shown) override;
    void bannerHide(bool destroy) override;
    [[nodiscard]] bool bannerIsLoaded() const override { return banner_.has_value(); }
    [[nodiscard]] bool isIPhone() const override { return false; }

private:
    [[nodiscard]] AdKind kindOf(const std::string& unitId) const;

    HouseAdContext& ctx_;
    std::string gameId_;
    bool initialized_ = false;
    std::map<std::string, FetchedAd> loaded_;
    VendorBannerPosition position_ = VendorBannerPosition::BottomCenter;
    std::optional<FetchedAd> banner_;
    bool bannerTop_ = false;
    int bannerView_ = 0;   ///< the strip on the screen; 0: none
    int bannerLoads_ = 0;  ///< a hide with destroy makes answers to older loads stale
};

}  // namespace taxi
