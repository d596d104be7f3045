// AdUnits: the wrapper of the vendor ad service (network 3). AdsManager
// initialises the service and handles the banner; InterstitialUnit and
// RewardedUnit load and show the two full-screen units and report back to
// the ad engine and to the vendor's analytics.
#pragma once

#include <memory>
#include <string>

#include "platform/ads_sdk/VendorAds.h"
#include "platform/core/Component.h"

namespace taxi {
class VendorAds;
}

namespace taxi::AdUnits {

enum class BannerPos { Top_Center = 0, Bottom_Center = 1 };

class InterstitialUnit;
class RewardedUnit;

class AdsManager : public Component {
public:
    /// The first manager created.
    static inline AdsManager* instance = nullptr;
    /// The service reported successful initialisation.
    static inline bool isInitializeAds = false;
    static void ResetStatics();

    // Settings of the scene.
    std::string _androidGameId = "5022";
    std::string _iOsGameId = "5023";
    bool _testMode = true;
    bool _enablePerPlacementMode = true;
    std::string _androidBannerUnitId = "Banner_Android";
    std::string _iOsBannerUnitId = "Banner_iOS";
    std::string _androidInterUnitId = "Interstitial_Android";
    std::string _iOsInterUnitId = "Interstitial_iOS";
    std::string _androidRewardUnitId = "Rewarded_Android";
    std::string _iOsRewardUnitId = "Rewarded_iOS";

    std::string _gameId, _bannerId, _interstitialId, _rewardedId;
    VendorBannerPosition _bannerPosition = VendorBannerPosition::BottomCenter;
    BannerPos banner_pos = BannerPos::Bottom_Center;
    std::shared_ptr<InterstitialUnit> interstitialUnit;
    std::shared_ptr<RewardedUnit> rewardedUnit;

    void awake() override;
    void onDestroy() override;

    void InitializeAds();
    void ShowBanner(BannerPos pos);
    void HideBanner();
    void LoadInterstitial();
    void ShowInterstitial();
    void LoadRewarded();
    void ShowRewarded();

    // Initialisation outcome (from the SDK's listener).
    void OnInitializationComplete();
    void OnInitializationFailed(VendorAdsInitError error, const std::string& message);

private:
    class InitListener;
    void LoadBanner();
    void OnBannerError(const std::string& message);
    [[nodiscard]] VendorAds* sdk() const;
    void Debug_Log(const std::string& msg) const;

    std::shared_ptr<InitListener> initListener_;
};

/// Loads and shows the units and turns the SDK's answers into the engine's.
/// Both listeners accept events for both units; they differ in which unit
/// they compare an id with first.
class UnitListener : public VendorAdsLoadListener,
                     public VendorAdsShowListener,
                     public std::enable_shared_from_this<UnitListener> {
public:
    UnitListener(VendorAds* sdk, std::string interstitialId, std::string rewardedId, bool rewardedFirst);

    std::string _interstitialId;
    std::string _rewardedId;

    /// Loads the listener's own unit.
    void Load();
    /// Shows the listener's own unit.
    void Show();

    void OnUnitAdLoaded(const std::string& unitId) override;
    void OnUnitAdFailedToLoad(const std::string& unitId, VendorAdsLoadError error, const std::string& message) override;
    void OnUnitAdShowFailure(const std::string& unitId, VendorAdsShowError error, const std::string& message) override;
    void OnUnitAdShowStart(const std::string& unitId) override;
    void OnUnitAdShowClick(const std::string& unitId) override;
    void OnUnitAdShowComplete(const std::string& unitId, VendorAdsCompletion state) override;

private:
    enum class Unit { Interstitial, Rewarded, Other };
    [[nodiscard]] Unit unitOf(const std::string& unitId) const;
    [[nodiscard]] const std::string& ownUnit() const { return rewardedFirst_ ? _rewardedId : _interstitialId; }
    void answerLoad(const std::string& unitId, bool loaded) const;

    VendorAds* sdk_;
    bool rewardedFirst_;
};

class InterstitialUnit : public UnitListener {
public:
    InterstitialUnit(VendorAds* sdk, std::string interstitialId, std::string rewardedId)
        : UnitListener(sdk, std::move(interstitialId), std::move(rewardedId), false) {}
};

class RewardedUnit : public UnitListener {
public:
    RewardedUnit(VendorAds* sdk, std::string interstitialId, std::string rewardedId)
        : UnitListener(sdk, std::move(interstitialId), std::move(rewardedId), true) {}
};

}  // namespace taxi::AdUnits
