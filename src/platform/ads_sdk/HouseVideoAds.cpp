/*
 * Fetches full-screen ads and banner strips for zones and reports the results as events. The
 * objects handed out are private subclasses carrying the fetched ad; the caller passes them back
 * to show or destroy them, and a cast turns away objects of another type. Fetches send the app id
 * that configure() stored, so that call comes first.
 */
#include "platform/ads_sdk/HouseVideoAds.h"

#include "platform/ads_sdk/AdScreen.h"

namespace taxi {

// Holds its own ad, so two requests for one zone give two independent objects, each good for one
// showing.
class HouseVideoAds::Interstitial : public VideoInterstitial {
public:
    Interstitial(std::string zone, FetchedAd ad) : VideoInterstitial(std::move(zone)), ad(std::move(ad)) {}
    FetchedAd ad;
    bool shown = false;
};

class HouseVideoAds::View : public VideoAdView {
public:
    View(std::string zone, FetchedAd ad, bool top) : VideoAdView(std::move(zone)), ad(std::move(ad)), top(top) {}
    FetchedAd ad;
    bool top;
    int strip = 0;  ///< the strip on the screen
};

// Null means the settings don't list the zone. Otherwise the pointer leads into the settings' map,
// so it holds only while that entry stays.
const AdKind* HouseVideoAds::kindOf(const std::string& zoneId) const {
    const auto it = ctx_.settings.videoZones.find(zoneId);
    return it == ctx_.settings.videoZones.end() ? nullptr : &it->second;
}

void HouseVideoAds::configure(const std::string& appId, const VideoAppOptions&,
                              const std::vector<std::string>& zoneIds) {
    appId_ = appId;
    // The event is raised on failure too, with an empty list. Asked for "a" and "b" when only "b"
    // is listed, a good check reports just "b".
    ctx_.client.check(ctx_.web(), kConfigurePath, ctx_.now(), [this, zoneIds](bool ok) {
        std::vector<std::string> known;
        if (ok)
            for (const auto& z : zoneIds)
                if (kindOf(z)) known.push_back(z);
        OnConfigurationCompleted.raise(known);
    });
}

void HouseVideoAds::requestInterstitialAd(const std::string& zoneId, std::optional<VideoAdOptions>) {
    const AdKind* kind = kindOf(zoneId);
    if (!kind || *kind == AdKind::Banner) {
        ctx_.later.push_back([this, zoneId] { OnRequestInterstitialFailedWithZone.raise(zoneId); });
        return;
    }
    ctx_.client.fetch(ctx_.web(), kNetwork, *kind, zoneId, appId_, ctx_.now(), [this, zoneId](AdFetch f) {
        if (f.outcome == AdFetch::Outcome::Filled)
            OnRequestInterstitial.raise(std::make_shared<Interstitial>(zoneId, std::move(f.ad)));
        else
            OnRequestInterstitialFailedWithZone.raise(zoneId);
    });
}

void HouseVideoAds::show(const std::shared_ptr<VideoInterstitial>& ad) {
    auto mine = std::dynamic_pointer_cast<Interstitial>(ad);
    if (!mine || mine->shown) return;  // an ad shows once
    mine->shown = true;
    const AdKind* kind = kindOf(mine->zoneId);
    // The kind is looked up again by zone; a zone not listed counts as not rewarded.
    const bool rewarded = kind && *kind == AdKind::Rewarded;
    const bool up = ctx_.screen().showFullScreen(mine->ad, rewarded, {}, [this, mine, rewarded](bool completed) {
        ctx_.later.push_back([this, mine, rewarded, completed] {
            // The reward is raised before the closing, so an OnClosed handler runs after it. A
            // rewarded ad left early raises OnClosed alone.
            if (rewarded && completed) OnRewardGranted.raise(mine->zoneId, true, "reward", 1);
            OnClosed.raise(mine);
        });
    });
    if (up) ctx_.later.push_back([this, mine] { OnOpened.raise(mine); });
}

void HouseVideoAds::requestAdView(const std::string& zoneId, VideoAdSize, VideoAdPosition position, VideoAdOptions) {
    const bool top = position == VideoAdPosition::Top;
    ctx_.client.fetch(ctx_.web(), kNetwork, AdKind::Banner, zoneId, appId_, ctx_.now(), [this, zoneId, top](AdFetch f) {
        if (f.outcome != AdFetch::Outcome::Filled) {
            // This plain view has no strip, and the casts in showAdView() and destroyAdView()
            // ignore it.
            OnAdViewFailedToLoad.raise(std::make_shared<VideoAdView>(zoneId));
            return;
        }
        auto view = std::make_shared<View>(zoneId, std::move(f.ad), top);
        // The strip is added before the event, so a handler can already destroy the view.
        view->strip = ctx_.screen().addBanner(view->ad, top, {});
        OnAdViewLoaded.raise(view);
    });
}

void HouseVideoAds::showAdView(const std::shared_ptr<VideoAdView>& view) {
    auto mine = std::dynamic_pointer_cast<View>(view);
    if (!mine || mine->destroyed()) return;  // a destroyed view shows nothing
    ctx_.screen().setBannerVisible(mine->strip, true);
}

void HouseVideoAds::destroyAdView(const std::shared_ptr<VideoAdView>& view) {
    auto mine = std::dynamic_pointer_cast<View>(view);
    if (!mine || mine->destroyed()) return;
    ctx_.screen().removeBanner(mine->strip);
    // Marking the view makes a second call return early, so its strip is removed once.
    mine->markDestroyed();
}

}  // namespace taxi
