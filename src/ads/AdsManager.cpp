/*
 * Passes requests from the game to the vendor service and the service's answers back to `AdEngine`
 * and `AdAnalytics`. `awake` picks the unit ids for the platform and builds both units and the
 * initialisation listener, so it has to run before the load and show calls. The static
 * `isInitializeAds` gates the banner path: until it is set, `ShowBanner` merely starts
 * initialisation. Full-screen units go through `UnitListener`, which sorts incoming events by unit
 * id.
 */
#include "ads/AdsManager.h"

#include "ads/AdAnalytics.h"
#include "ads/AdEngine.h"
#include "platform/ads_sdk/AdNetworks.h"
#include "platform/core/Runtime.h"

namespace taxi::AdUnits {

namespace {

const char* positionText(BannerPos pos) { return pos == BannerPos::Top_Center ? "Top_Center" : "Bottom_Center"; }

// Does nothing without an analytics instance, so callers need no check of their own.
void report(const std::string& unitId, const char* suffix) {
    if (AdAnalytics::instance) AdAnalytics::instance->Ads_Callback(unitId + suffix);
}

}  // namespace

/// Hands the SDK's initialisation outcome to a manager that may be gone by then.
class AdsManager::InitListener : public VendorAdsInitListener {
public:
    explicit InitListener(AdsManager& manager) : manager_(&manager) {}
    void OnInitializationComplete() override {
        if (AdsManager* m = manager_.get()) m->OnInitializationComplete();
    }
    void OnInitializationFailed(VendorAdsInitError error, const std::string& message) override {
        if (AdsManager* m = manager_.get()) m->OnInitializationFailed(error, message);
    }

private:
    // A weak handle in use, not a plain reference: the answer may arrive after the manager is
    // destroyed, and `get()` then gives null.
    Ref<AdsManager> manager_;
};

void AdsManager::ResetStatics() {
    instance = nullptr;
    isInitializeAds = false;
}

// Looked up at each call and null when the networks service or its vendor is absent; callers test
// the result before using it.
VendorAds* AdsManager::sdk() const {
    auto* networks = runtime().service<AdNetworks>();
    return networks ? networks->vendor.get() : nullptr;
}

// The texts go nowhere: the wrapper keeps its diagnostics quiet.
void AdsManager::Debug_Log(const std::string&) const {}

void AdsManager::awake() {
    // A later manager leaves the first in place, but still sets up its own ids and units below.
    if (!instance) instance = this;
    VendorAds* service = sdk();
    // Without a service the Android ids are chosen.
    const bool iPhone = service && service->isIPhone();
    _bannerId = iPhone ? _iOsBannerUnitId : _androidBannerUnitId;
    _interstitialId = iPhone ? _iOsInterUnitId : _androidInterUnitId;
    _rewardedId = iPhone ? _iOsRewardUnitId : _androidRewardUnitId;
    // Shared ownership is required here: the units call `shared_from_this()` when they load or
    // show, which throws for an object no `shared_ptr` owns.
    interstitialUnit = std::make_shared<InterstitialUnit>(service, _interstitialId, _rewardedId);
    rewardedUnit = std::make_shared<RewardedUnit>(service, _interstitialId, _rewardedId);
    initListener_ = std::make_shared<InitListener>(*this);
}

void AdsManager::onDestroy() {
    // The check keeps a second manager's destruction from clearing the first one's registration.
    if (instance == this) instance = nullptr;
}

void AdsManager::InitializeAds() {
    // The flag is set on success alone, so a call after a failed initialisation tries again.
    if (isInitializeAds) return;
    VendorAds* service = sdk();
    if (!service) return;
    _gameId = service->isIPhone() ? _iOsGameId : _androidGameId;
    Debug_Log("InitializeAds :" + _gameId);
    service->initialize(_gameId, _testMode, _enablePerPlacementMode, initListener_);
}

void AdsManager::OnInitializationComplete() { isInitializeAds = true; }

void AdsManager::OnInitializationFailed(VendorAdsInitError, const std::string& message) {
    Debug_Log("Ad units initialization failed: " + message);
}

void AdsManager::ShowBanner(BannerPos pos) {
    if (!isInitializeAds) {
        // The request itself is dropped, position included; the caller has to ask again once
        // initialisation has completed.
        InitializeAds();
        return;
    }
    VendorAds* service = sdk();
    if (!service) return;
    // A new position needs a new load, and this call ends without showing. With the default
    // `Bottom_Center`, a first request for `Top_Center` hides any loaded banner and loads; a
    // second one for `Top_Center` shows it if it has arrived, or else loads again.
    if (pos != banner_pos) {
        banner_pos = pos;
        Debug_Log(std::string("bannerPos ") + positionText(pos));
        if (service->bannerIsLoaded()) service->bannerHide(true);
        LoadBanner();
        return;
    }
    Debug_Log("LoadBanner isLoaded " + std::to_string(service->bannerIsLoaded()));
    if (service->bannerIsLoaded()) {
        Debug_Log("ShowBanner " + _bannerId);
        service->bannerShow(
            _bannerId, [] {}, [] {}, [] {});
        return;
    }
    LoadBanner();
}

void AdsManager::LoadBanner() {
    VendorAds* service = sdk();
    if (!service) return;
    _bannerPosition =
        banner_pos == BannerPos::Top_Center ? VendorBannerPosition::TopCenter : VendorBannerPosition::BottomCenter;
    Debug_Log("LoadBanner " + _bannerId + " banner_pos " + positionText(banner_pos));
    // The position is set before the load is requested, so the request is made with the new place
    // already in force.
    service->bannerSetPosition(_bannerPosition);
    Ref<AdsManager> self(this);
    // The success callback is empty, so a loaded banner waits for the next `ShowBanner`. A failure
    // goes to the engine through `OnBannerError`, provided the manager still exists.
    service->bannerLoad(
        _bannerId, [] {},
        [self](const std::string& message) {
            if (AdsManager* m = self.get()) m->OnBannerError(message);
        });
}

void AdsManager::OnBannerError(const std::string& message) {
    Debug_Log("Banner Error: " + message);
    if (AdEngine::_instance) AdEngine::_instance->Banner_load_failed();
}

void AdsManager::HideBanner() {
    if (VendorAds* service = sdk(); service && service->bannerIsLoaded()) service->bannerHide(false);
}

void AdsManager::LoadInterstitial() { interstitialUnit->Load(); }
void AdsManager::ShowInterstitial() { interstitialUnit->Show(); }
void AdsManager::LoadRewarded() { rewardedUnit->Load(); }
void AdsManager::ShowRewarded() { rewardedUnit->Show(); }

// ---- the unit listeners ----------------------------------------------------

UnitListener::UnitListener(VendorAds* sdk, std::string interstitialId, std::string rewardedId, bool rewardedFirst)
    : _interstitialId(std::move(interstitialId)),
      _rewardedId(std::move(rewardedId)),
      sdk_(sdk),
      rewardedFirst_(rewardedFirst) {}

// The order of comparison matters only when both ids are the same text. If both are "X", a
// listener with `rewardedFirst_` answers Rewarded and the other one Interstitial; with distinct
// ids both agree.
UnitListener::Unit UnitListener::unitOf(const std::string& unitId) const {
    if (rewardedFirst_) {
        if (unitId == _rewardedId) return Unit::Rewarded;
        if (unitId == _interstitialId) return Unit::Interstitial;
    } else {
        if (unitId == _interstitialId) return Unit::Interstitial;
        if (unitId == _rewardedId) return Unit::Rewarded;
    }
    return Unit::Other;
}

void UnitListener::Load() {
    report(ownUnit(), " :Load ");
    // Handed over as a `weak_ptr`, so a pending load doesn't keep the unit alive after its manager
    // releases it.
    if (sdk_) sdk_->load(ownUnit(), std::weak_ptr<VendorAdsLoadListener>(shared_from_this()));
}

void UnitListener::Show() {
    report(ownUnit(), " :Show ");
    if (sdk_) sdk_->show(ownUnit(), std::weak_ptr<VendorAdsShowListener>(shared_from_this()));
}

// Routes by the id in the event, not by the listener's own unit, so either listener can answer for
// either unit. Unknown ids are ignored.
void UnitListener::answerLoad(const std::string& unitId, bool loaded) const {
    AdEngine* engine = AdEngine::_instance;
    if (!engine) return;
    switch (unitOf(unitId)) {
        case Unit::Interstitial:
            engine->showAfterResponse(loaded);
            break;
        case Unit::Rewarded:
            engine->showVideoAfterResponse(loaded);
            break;
        case Unit::Other:
            break;
    }
}

void UnitListener::OnUnitAdLoaded(const std::string& unitId) { answerLoad(unitId, true); }

void UnitListener::OnUnitAdFailedToLoad(const std::string& unitId, VendorAdsLoadError, const std::string&) {
    answerLoad(unitId, false);
}

void UnitListener::OnUnitAdShowFailure(const std::string& unitId, VendorAdsShowError, const std::string&) {
    report(unitId, " :OnVanticAdsShowFailure ");
}

void UnitListener::OnUnitAdShowStart(const std::string& unitId) { report(unitId, " :OnVanticAdsShowStart "); }

void UnitListener::OnUnitAdShowClick(const std::string& unitId) { report(unitId, " :OnVanticAdsShowClick "); }

void UnitListener::OnUnitAdShowComplete(const std::string& unitId, VendorAdsCompletion state) {
    // Any other end state earns no reward and isn't reported as complete.
    if (state != VendorAdsCompletion::Completed) return;
    const Unit unit = unitOf(unitId);
    if (unit == Unit::Other) return;
    if (unit == Unit::Rewarded && AdEngine::_instance) AdEngine::_instance->RewardWatched();
    report(unitId, " :OnVanticAdsShowComplete ");
}

}  // namespace taxi::AdUnits
