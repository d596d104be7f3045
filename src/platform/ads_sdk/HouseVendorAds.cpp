/*
 * Fetches vendor ads through the shared client, holds each until it is shown, and hands it to the
 * ad screen, with a single banner kept apart from the full-screen ads. Initialising comes first:
 * it stores the game id that fetches send, and load() refuses until a check has succeeded.
 * Outcomes known on the spot go into the context's `later` list, so the listener is not called
 * from inside its own request, while fetched ones arrive in the client's callback. Listeners are
 * held weakly, and one that is gone is skipped.
 */
#include "platform/ads_sdk/HouseVendorAds.h"

#include "platform/ads_sdk/AdScreen.h"

namespace taxi {

// A unit the settings don't list counts as an interstitial: it can still be fetched, and show()
// treats it as not rewarded.
AdKind HouseVendorAds::kindOf(const std::string& unitId) const {
    const auto it = ctx_.settings.vendorUnits.find(unitId);
    return it == ctx_.settings.vendorUnits.end() ? AdKind::Interstitial : it->second;
}

void HouseVendorAds::initialize(const std::string& gameId, bool, bool, std::weak_ptr<VendorAdsInitListener> listener) {
    // A repeated call after success sends no new check and keeps the earlier game id.
    if (initialized_) {
        ctx_.later.push_back([listener] {
            if (auto l = listener.lock()) l->OnInitializationComplete();
        });
        return;
    }
    gameId_ = gameId;
    // The flag is set before the listener is told, so a load() made from OnInitializationComplete
    // is accepted.
    ctx_.client.check(ctx_.web(), kInitPath, ctx_.now(), [this, listener](bool ok) {
        initialized_ = initialized_ || ok;  // a later failed check undoes no success
        auto l = listener.lock();
        if (!l) return;
        if (ok)
            l->OnInitializationComplete();
        else
            l->OnInitializationFailed(VendorAdsInitError::NetworkError, "the ad service cannot be reached");
    });
}

void HouseVendorAds::load(const std::string& unitId, std::weak_ptr<VendorAdsLoadListener> listener) {
    if (!initialized_) {
        ctx_.later.push_back([unitId, listener] {
            if (auto l = listener.lock())
                l->OnUnitAdFailedToLoad(unitId, VendorAdsLoadError::InternalError, "not initialised");
        });
        return;
    }
    ctx_.client.fetch(
        ctx_.web(), kNetwork, kindOf(unitId), unitId, gameId_, ctx_.now(), [this, unitId, listener](AdFetch f) {
            auto l = listener.lock();
            // The ad is stored before the notice, so show() finds it even from inside
            // OnUnitAdLoaded, and it is kept when the listener is gone. A second fill for the same
            // unit replaces the first.
            if (f.outcome == AdFetch::Outcome::Filled) {
                loaded_[unitId] = std::move(f.ad);
                if (l) l->OnUnitAdLoaded(unitId);
                return;
            }
            if (!l) return;
            const VendorAdsLoadError e = f.outcome == AdFetch::Outcome::NoFill    ? VendorAdsLoadError::NoFill
                                         : f.outcome == AdFetch::Outcome::Timeout ? VendorAdsLoadError::Timeout
                                                                                  : VendorAdsLoadError::NetworkError;
            l->OnUnitAdFailedToLoad(unitId, e, f.message);
        });
}

void HouseVendorAds::show(const std::string& unitId, std::weak_ptr<VendorAdsShowListener> listener) {
    auto it = loaded_.find(unitId);
    AdScreen& screen = ctx_.screen();
    // A missing ad is judged first, so with nothing loaded and the screen busy the answer is
    // NotReady. On AlreadyShowing the ad stays in `loaded_` for a later try.
    if (it == loaded_.end() || screen.showingFullScreen()) {
        const VendorAdsShowError e =
            it == loaded_.end() ? VendorAdsShowError::NotReady : VendorAdsShowError::AlreadyShowing;
        ctx_.later.push_back([unitId, listener, e] {
            if (auto l = listener.lock()) l->OnUnitAdShowFailure(unitId, e, toText(e));
        });
        return;
    }
    // Moved out first, because the erase destroys the map's copy.
    FetchedAd ad = std::move(it->second);
    loaded_.erase(it);  // a loaded unit shows once
    const bool rewarded = kindOf(unitId) == AdKind::Rewarded;
    screen.showFullScreen(
        std::move(ad), rewarded,
        [unitId, listener] {
            if (auto l = listener.lock()) l->OnUnitAdShowClick(unitId);
        },
        [this, unitId, listener](bool completed) {
            ctx_.later.push_back([unitId, listener, completed] {
                if (auto l = listener.lock())
                    l->OnUnitAdShowComplete(unitId,
                                            completed ? VendorAdsCompletion::Completed : VendorAdsCompletion::Skipped);
            });
        });
    ctx_.later.push_back([unitId, listener] {
        if (auto l = listener.lock()) l->OnUnitAdShowStart(unitId);
    });
}

void HouseVendorAds::bannerLoad(const std::string& unitId, std::function<void()> loaded,
                                std::function<void(const std::string&)> error) {
    // The position is fixed when the load starts; a later bannerSetPosition() counts for the next
    // load.
    const bool top = position_ == VendorBannerPosition::TopCenter;
    // Numbers this load. If load 2 starts while load 1 is pending, `bannerLoads_` is 2 and the
    // answer carrying 1 is dropped without calling either callback.
    const int load = ++bannerLoads_;
    ctx_.client.fetch(ctx_.web(), kNetwork, AdKind::Banner, unitId, gameId_, ctx_.now(),
                      [this, top, load, loaded, error](AdFetch f) {
                          if (load != bannerLoads_) return;  // destroyed or replaced meanwhile
                          if (f.outcome != AdFetch::Outcome::Filled) {
                              if (error) error(f.message);
                              return;
                          }
                          // The old strip goes only once a new ad is here, so a failed load leaves
                          // the current banner alone. With `bannerView_` at 0, the next
                          // bannerShow() adds a strip for the new ad.
                          if (bannerView_) ctx_.screen().removeBanner(bannerView_);
                          bannerView_ = 0;
                          banner_ = std::move(f.ad);
                          bannerTop_ = top;
                          if (loaded) loaded();
                      });
}

void HouseVendorAds::bannerShow(const std::string&, std::function<void()> clicked, std::function<void()>,
                                std::function<void()> shown) {
    if (!banner_) return;
    AdScreen& screen = ctx_.screen();
    if (bannerView_)
        screen.setBannerVisible(bannerView_, true);
    else
        bannerView_ = screen.addBanner(*banner_, bannerTop_, std::move(clicked));
    if (shown) ctx_.later.push_back(std::move(shown));
}

// Without `destroy` the ad and its strip are kept, and bannerShow() only makes the strip visible
// again. With it both are forgotten, and a new load is needed.
void HouseVendorAds::bannerHide(bool destroy) {
    if (bannerView_) {
        if (destroy)
            ctx_.screen().removeBanner(bannerView_);
        else
            ctx_.screen().setBannerVisible(bannerView_, false);
    }
    if (destroy) {
        bannerView_ = 0;
        banner_.reset();
        ++bannerLoads_;
    }
}

}  // namespace taxi
