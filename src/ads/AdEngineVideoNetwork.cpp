// The video ad network's adapter inside the engine: configuration, requests,
// banner views and the network's events turned into the engine's answers.
#include "ads/AdEngine.h"
#include "ads/Constants.h"
#include "platform/ads_sdk/AdNetworks.h"
#include "platform/core/Runtime.h"

namespace taxi {

// Looked up on each call and not owned by the engine. Null without the AdNetworks service, and
// callers then skip the network step.
VideoAds* AdEngine::videoSdk() const {
    auto* networks = runtime().service<AdNetworks>();
    return networks ? networks->video.get() : nullptr;
}

namespace {

VideoAppOptions appOptions() {
    VideoAppOptions options;
    options.orientation = VideoAdOrientation::All;
    options.gdprRequired = true;
    options.gdprConsentString = "1";
    options.userId = "foo";
    options.custom["test_key"] = "Happy Fun Time!";
    VideoUserMetadata meta;
    meta.age = 35;
    meta.gender = "Male";
    meta.interests = {"gaming", "hiking"};
    meta.latitude = 47.6469425;
    meta.longitude = -122.2004281;
    meta.zipCode = "98033";
    meta.householdIncome = 75000;
    meta.maritalStatus = "Single";
    meta.educationLevel = "Bachelors";
    meta.custom["test_key_02"] = "Happy Meta Time?";
    options.metadata = std::move(meta);
    return options;
}

}  // namespace

void AdEngine::subscribeVideoEvents() {
    // Subscribed once per engine: a second subscription would answer every
    // event twice and show one received ad twice.
    VideoAds* sdk = videoSdk();
    if (!sdk || !videoSubscriptions_.empty()) return;
    // The handlers go through this handle and do nothing once the engine is gone, instead of
    // calling into a dead object.
    Ref<AdEngine> self(this);
    // Ties one network event to one member function and stores the matching undo step, so a new
    // event needs just one more line below.
    auto on = [&](auto& event, auto method) {
        const auto token = event.subscribe([self, method](const auto&... args) {
            if (AdEngine* e = self.get()) (e->*method)(args...);
        });
        // The undo step holds the event by reference, so the VideoAds object has to be alive when
        // unsubscribeVideoEvents runs.
        videoSubscriptions_.push_back([&event, token] { event.unsubscribe(token); });
    };
    on(sdk->OnConfigurationCompleted, &AdEngine::OnConfigurationCompleted);
    on(sdk->OnRequestInterstitial, &AdEngine::OnRequestInterstitial);
    on(sdk->OnRequestInterstitialFailedWithZone, &AdEngine::OnRequestInterstitialFailedWithZone);
    on(sdk->OnAdViewLoaded, &AdEngine::OnAdViewLoaded);
    on(sdk->OnAdViewFailedToLoad, &AdEngine::OnAdViewFailedToLoad);
    on(sdk->OnRewardGranted, &AdEngine::OnRewardGranted);
}

void AdEngine::unsubscribeVideoEvents() {
    for (auto& undo : videoSubscriptions_) undo();
    // Emptying the list makes a second call harmless and lets subscribeVideoEvents subscribe
    // afresh.
    videoSubscriptions_.clear();
}

void AdEngine::ConfigureAds() {
    VideoAds* sdk = videoSdk();
    if (!sdk) return;
    // Subscribing comes first, so a completion raised during configure is not missed.
    subscribeVideoEvents();
    sdk->configure(Constants::AppID, appOptions(),
                   {Constants::InterstitialZoneID, Constants::AdViewZoneID, Constants::CurrencyZoneID});
}

void AdEngine::RequestFullad() {
    // Re-arms the latch set by OnRequestInterstitialFailedWithZone; left set, it would swallow
    // this request's failure and the list would not move on. Cleared before the call in case the
    // answer arrives during it.
    VideoReqFail = false;
    if (VideoAds* sdk = videoSdk()) sdk->requestInterstitialAd(Constants::InterstitialZoneID, std::nullopt);
}

void AdEngine::RequestvideoAd() {
    VideoReqFail = false;
    if (VideoAds* sdk = videoSdk()) sdk->requestInterstitialAd(Constants::CurrencyZoneID, VideoAdOptions{});
}

void AdEngine::RequestBannerAd(bool top) {
    if (VideoAds* sdk = videoSdk()) {
        sdk->requestAdView(Constants::AdViewZoneID, VideoAdSize::Banner,
                           top ? VideoAdPosition::Top : VideoAdPosition::Bottom, VideoAdOptions{});
    }
}

void AdEngine::Destroy_adview() {
    VideoAds* sdk = videoSdk();
    // Views are destroyed only if the network is there, but the engine's list is emptied either
    // way. Video_adView is not reset here, so its users must test destroyed.
    for (const auto& view : arrayList)
        if (sdk) sdk->destroyAdView(view);
    arrayList.clear();
}

void AdEngine::PlayAd() {
    if (!Ad) return;
    // The ad is taken out of the member before it is shown, so each received ad is shown at most
    // once and one that arrives during show is not wiped.
    auto ad = std::move(Ad);
    Ad.reset();
    if (VideoAds* sdk = videoSdk()) sdk->show(ad);
}

void AdEngine::Fullad_video() {
    if (!Ad_interstitial) return;
    auto ad = std::move(Ad_interstitial);
    Ad_interstitial.reset();
    if (VideoAds* sdk = videoSdk()) sdk->show(ad);
}

void AdEngine::OnConfigurationCompleted(const std::vector<std::string>& zones) {
    // A completion without zones does not count as configured, and a repeated one is ignored so
    // the banner is not requested again.
    if (zones.empty() || is_Video_Configured) return;
    is_Video_Configured = true;
    // Catches up on a banner that a screen asked for while the network was not yet ready.
    if (is_banner) UnHide_Ads();
}

void AdEngine::OnRequestInterstitial(const std::shared_ptr<VideoInterstitial>& ad) {
    if (!ad) return;
    if (ad->zoneId == Constants::CurrencyZoneID) {
        // Stored before answering, because the answer leads straight to PlayAd, which shows only
        // what is stored here. The zone tells a rewarded video from an interstitial, as both
        // arrive through this one event.
        Ad = ad;
        showVideoAfterResponse(true);
    } else if (ad->zoneId == Constants::InterstitialZoneID) {
        Ad_interstitial = ad;
        showAfterResponse(true);
    }
}

void AdEngine::OnRequestInterstitialFailedWithZone(const std::string& zone) {
    if (VideoReqFail) return;
    // Latched before answering: the answer may already request from the next
    // network, whose own failure must count again.
    VideoReqFail = true;
    if (zone == Constants::CurrencyZoneID)
        showVideoAfterResponse(false);
    else if (zone == Constants::InterstitialZoneID)
        showAfterResponse(false);
}

void AdEngine::OnAdViewLoaded(const std::shared_ptr<VideoAdView>& view) {
    // The list keeps each loaded view so that Destroy_adview can reach them all; Video_adView
    // keeps just the latest, for UnHide_Ads to show again.
    arrayList.push_back(view);
    Video_adView = view;
}

void AdEngine::OnAdViewFailedToLoad(const std::shared_ptr<VideoAdView>&) { Banner_load_failed(); }

void AdEngine::OnRewardGranted(const std::string&, bool, const std::string&, int) { RewardWatched(); }

}  // namespace taxi
