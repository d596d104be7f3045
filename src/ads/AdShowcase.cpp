#include "ads/AdShowcase.h"

#include "ads/AdEngine.h"
#include "ads/AdsManager.h"
#include "platform/core/Time.h"

namespace taxi {

namespace {

// The banner network of the list is ready to serve (its lists have arrived).
bool bannerReady() {
    const AdEngine* e = AdEngine::_instance;
    if (!e || e->bannerPriority.empty()) return false;
    return e->bannerId == AdEngine::kVideoNetwork ? AdEngine::is_Video_Configured
                                                  : AdUnits::AdsManager::isInitializeAds;
}

}  // namespace

void AdShowcase::start() { startRoutine(Show()); }

Routine AdShowcase::Show() {
    const double began = time().timeAsDouble();
    // A run without the services never gets its lists: no banner then.
    co_await until([began, this] { return bannerReady() || time().timeAsDouble() - began > 10; });
    if (AdEngine* e = AdEngine::_instance; e && bannerReady()) e->UnHide_Ads(true);
    const double waited = time().timeAsDouble() - began;
    if (waited < interstitialAfter) co_await wait(static_cast<float>(interstitialAfter - waited));
    if (AdEngine* e = AdEngine::_instance) e->fullAd();
}

}  // namespace taxi
