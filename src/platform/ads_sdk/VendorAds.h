// VendorAds: the vendor ad service's SDK as the game sees it: initialise,
// load and show interstitial and rewarded units, and one banner. Callbacks
// arrive on the main thread, never from inside the call that caused them.
// Listeners are held weakly: one that is gone is not called.
#pragma once

#include <functional>
#include <memory>
#include <string>

namespace taxi {

enum class VendorAdsInitError { Unknown, InternalError, InvalidArgument, NetworkError };
enum class VendorAdsLoadError { Unknown, NoFill, InternalError, InvalidArgument, NetworkError, Timeout };
enum class VendorAdsShowError { Unknown, NotInitialized, NotReady, VideoPlayerError, NoConnection, AlreadyShowing };
/// How a shown unit ended: watched to the end, closed early, or not known.
enum class VendorAdsCompletion { Completed, Skipped, Unknown };
enum class VendorBannerPosition { TopCenter, BottomCenter };

[[nodiscard]] const char* toText(VendorAdsLoadError e);
[[nodiscard]] const char* toText(VendorAdsShowError e);
[[nodiscard]] const char* toText(VendorAdsCompletion c);

class VendorAdsInitListener {
public:
    virtual ~VendorAdsInitListener() = default;
    virtual void OnInitializationComplete() = 0;
    virtual void OnInitializationFailed(VendorAdsInitError error, const std::string& message) = 0;
};

class VendorAdsLoadListener {
public:
    virtual ~VendorAdsLoadListener() = default;
    virtual void OnUnitAdLoaded(const std::string& unitId) = 0;
    virtual void OnUnitAdFailedToLoad(const std::string& unitId, VendorAdsLoadError error,
                                      const std::string& message) = 0;
};

class VendorAdsShowListener {
public:
    virtual ~VendorAdsShowListener() = default;
    virtual void OnUnitAdShowFailure(const std::string& unitId, VendorAdsShowError error,
                                     const std::string& message) = 0;
    virtual void OnUnitAdShowStart(const std::string& unitId) = 0;
    virtual void OnUnitAdShowClick(const std::string& unitId) = 0;
    virtual void OnUnitAdShowComplete(const std::string& unitId, VendorAdsCompletion state) = 0;
};

class VendorAds {
public:
    virtual ~VendorAds() = default;

    /// Starts initialisation; the listener hears the outcome.
    virtual void initialize(const std::string& gameId, bool testMode, bool enablePerPlacementLoad,
                            std::weak_ptr<VendorAdsInitListener> listener) = 0;
    [[nodiscard]] virtual bool isInitialized() const = 0;

    /// Loads one unit for a later show.
    virtual void load(const std::string& unitId, std::weak_ptr<VendorAdsLoadListener> listener) = 0;
    /// Shows a loaded unit full screen; a unit not loaded fails with NotReady.
    virtual void show(const std::string& unitId, std::weak_ptr<VendorAdsShowListener> listener) = 0;

    // The banner: one at a time, at the position last set.
    virtual void bannerSetPosition(VendorBannerPosition position) = 0;
    /// Loads (without showing); `loaded` or `error` follows.
    virtual void bannerLoad(const std::string& unitId, std::function<void()> loaded,
                            std::function<void(const std::string& message)> error) = 0;
    /// Shows the loaded banner.
    virtual void bannerShow(const std::string& unitId, std::function<void()> clicked, std::function<void()> hidden,
                            std::function<void()> shown) = 0;
    /// Hides the banner; with `destroy` it is also unloaded.
    virtual void bannerHide(bool destroy) = 0;
    [[nodiscard]] virtual bool bannerIsLoaded() const = 0;

    /// The device is an iPhone (it takes the iOS units).
    [[nodiscard]] virtual bool isIPhone() const = 0;
};

}  // namespace taxi
