/*
 * Turns three lists of network ids into running ads. awake gathers the device facts, start posts
 * them once per ad kind, and each answer fills its list before that kind's networks are started.
 * From then on an interstitial or video request begins at the front of its list; the network
 * replies through showAfterResponse or showVideoAfterResponse, which show the ad or move on to the
 * next network. Each kind's id and index must move together, and a kind with an empty list shows
 * nothing. rewardedAd is set at request time and decides whether a watched video pays.
 */
#include "ads/AdEngine.h"

#include <algorithm>

#include "ads/AdCoVideoAdCalling.h"
#include "ads/AdListAnswer.h"
#include "ads/AdsManager.h"
#include "platform/core/Runtime.h"
#include "platform/host/Host.h"
#include "platform/render/Screen.h"
#include "platform/web/DeviceInfo.h"
#include "platform/web/ServicesUrl.h"
#include "platform/web/WebService.h"

namespace taxi {

using AdUnits::AdsManager;
using AdUnits::BannerPos;

void AdEngine::ResetStatics() {
    _instance = nullptr;
    videoReward = false;
    is_Video_Configured = false;
    for (AdEvent<>* e : {&OnLoadingAd, &OnAdLoaded, &OnSorryPrompt, &OnInterLoadingAd, &OnInterAdLoaded}) e->clear();
}

// ---- configuration -----------------------------------------------------------

void AdEngine::awake() {
    if (url.empty()) url = servicesUrl(runtime(), kProbePath);
    if (developerPage.empty()) developerPage = servicesUrl(runtime(), "/links/games.aspx");
    // TestUrl reads url and developerPage, so both are filled in before it starts.
    startRoutine(TestUrl());
    _instance = this;
    // Has to happen before start, whose three posts send these facts.
    getAndroidId();
}

void AdEngine::start() {
    if (auto* screen = runtime().service<Screen>()) screen->setNeverSleep(true);
    // The three requests are independent: their answers may arrive in any order, and each one sets
    // up only its own ad kind.
    FetchBannerDetail();
    FetchIntertetialDetail();
    FetchVideoAddDetail();
}

void AdEngine::update() { AdCoVideoAdCalling::is_reward_btn = true; }

void AdEngine::onDestroy() {
    unsubscribeVideoEvents();
    // Another engine may have taken over _instance by now; only the current holder clears it.
    if (_instance == this) _instance = nullptr;
}

void AdEngine::getAndroidId() {
    // Each fact may be missing on this platform; the rest are still sent.
    if (const Host* host = runtime().service<Host>()) {
        if (auto name = host->packageName(); name.ok()) {
            packageName = name.value();
            if (auto version = host->versionName(); version.ok()) versionName = version.value();
        }
    }
    if (const DeviceInfo* device = runtime().service<DeviceInfo>()) {
        language = device->systemLanguage();
        osVersion = device->operatingSystem();
        model = device->deviceModel();
        deviceId = device->deviceUniqueIdentifier();
        appname = device->productName();
    }
}

Routine AdEngine::TestUrl() {
    WebService* web = runtime().service<WebService>();
    if (!web) co_return;
    auto request = web->get(url);
    const WebRequest& answer = co_await request;
    // True only on an exact match of the whole text; a failed probe counts as no match.
    nativeAdBlank = !answer.failed() && answer.text() == developerPage;
}

// Null means there is no web service, and the callers then go straight to start-up without an
// answer. The three requests differ only in their path.
std::shared_ptr<WebRequest> AdEngine::postAdForm(const char* path) {
    WebService* web = runtime().service<WebService>();
    if (!web) return nullptr;
    WebForm form;
    form.addField("id", deviceId);
    form.addField("AppId", appid);
    form.addField("appver", versionName);
    form.addField("osver", osVersion);
    form.addField("model", model);
    form.addField("appname", appname);
    form.addField("language", language);
    return web->post(servicesUrl(runtime(), path), form);
}

void AdEngine::FetchBannerDetail() {
    if (auto request = postAdForm(kBannerPath))
        startRoutine(WaitForRequestBanner(std::move(request)));
    else
        initializebannerSdk();
}

void AdEngine::FetchIntertetialDetail() {
    if (auto request = postAdForm(kInterPath))
        startRoutine(WaitForRequestIntertetial(std::move(request)));
    else
        initializefulladSdk();
}

void AdEngine::FetchVideoAddDetail() {
    if (auto request = postAdForm(kRewardPath))
        startRoutine(WaitForRequestVideo(std::move(request)));
    else
        initializevideoadSdk();
}

// The request is taken by value, so the coroutine holds a share of it while it waits and answer
// stays valid. A failed answer adds nothing to the list, but start-up still runs and falls back to
// the vendor id.
Routine AdEngine::WaitForRequestBanner(std::shared_ptr<WebRequest> request) {
    const WebRequest& answer = co_await request;
    if (!answer.failed()) appendIdList(answer.text(), bannerPriority);
    initializebannerSdk();
}

Routine AdEngine::WaitForRequestIntertetial(std::shared_ptr<WebRequest> request) {
    const WebRequest& answer = co_await request;
    if (!answer.failed()) {
        // One text feeds both readers: "3#4~2#60~1" gives the list {3, 4}, type 1, and a cap of
        // one interstitial in 2 rounds, at least 60 seconds apart.
        readInterAnswer(answer.text(), fulladPriority, fulladType);
        fulladCap = readInterCap(answer.text());
    }
    initializefulladSdk();
}

Routine AdEngine::WaitForRequestVideo(std::shared_ptr<WebRequest> request) {
    const WebRequest& answer = co_await request;
    if (!answer.failed()) appendIdList(answer.text(), videoadPriority);
    initializevideoadSdk();
}

void AdEngine::removeExtraBanId() { removeUnsupported(bannerPriority, BannersdkArray); }
void AdEngine::removeExtraFullId() { removeUnsupported(fulladPriority, FullsdkArray); }
void AdEngine::removeExtraVideoId() { removeUnsupported(videoadPriority, RewardedsdkArray); }

// ---- network start-up ----------------------------------------------------------

namespace {

// An empty list has no valid index, so callers that test this first keep the id they had.
bool inside(int index, const std::vector<int>& list) {
    return index >= 0 && static_cast<std::size_t>(index) < list.size();
}

bool contains(const std::vector<int>& list, int id) { return std::find(list.begin(), list.end(), id) != list.end(); }

}  // namespace

void AdEngine::init_banner(int id) {
    if (id == kVendorNetwork) {
        if (AdsManager::instance) AdsManager::instance->InitializeAds();
    } else if (id == kVideoNetwork) {
        // is_Video_Configured turns true only when the network reports back, so several start-ups
        // may reach ConfigureAds before that; subscribeVideoEvents keeps this from doubling the
        // handlers.
        if (!is_Video_Configured) ConfigureAds();
    }
}

void AdEngine::initializebannerSdk() {
    if (bannerPriority.empty()) {
        bannerId = kVendorNetwork;
        return;
    }
    removeExtraBanId();
    // Filtering can empty the list: the answer "7#9" leaves no entry, so bannerId keeps its
    // default 3 and the vendor network is started.
    if (inside(bannerPriorityIndex, bannerPriority)) bannerId = bannerPriority[bannerPriorityIndex];
    init_banner(bannerId);
}

// Starts each supported network the list names, not just the first, because a failed request moves
// on to later entries. The banner differs: init_banner starts one network at a time.
void AdEngine::startListNetworks(const std::vector<int>& list) {
    if (contains(list, kVideoNetwork) && !is_Video_Configured) ConfigureAds();
    if (contains(list, kVendorNetwork) && AdsManager::instance) AdsManager::instance->InitializeAds();
}

void AdEngine::initializefulladSdk() {
    if (fulladPriority.empty()) {
        fullAdId = kVendorNetwork;
        return;
    }
    removeExtraFullId();
    startListNetworks(fulladPriority);
    // If filtering left nothing, fullAdId keeps its initial 1, which matches neither network.
    if (inside(fullAdPriorityIndex, fulladPriority)) fullAdId = fulladPriority[fullAdPriorityIndex];
}

void AdEngine::initializevideoadSdk() {
    if (videoadPriority.empty()) {
        rewardAdId = kVendorNetwork;
        return;
    }
    removeExtraVideoId();
    startListNetworks(videoadPriority);
    if (inside(videoAdPriorityIndex, videoadPriority)) rewardAdId = videoadPriority[videoAdPriorityIndex];
}

// ---- requests --------------------------------------------------------------------

bool AdEngine::online() const { return reachability() != InternetReachability::NotReachable; }

// Only asks for an ad. Showing it waits for the network's answer in showAfterResponse.
void AdEngine::CheckRequestFullad() {
    if (fullAdId == kVendorNetwork) {
        if (AdsManager::instance) AdsManager::instance->LoadInterstitial();
    } else if (fullAdId == kVideoNetwork) {
        RequestFullad();
    }
}

void AdEngine::CheckRequestVideoad() {
    if (rewardAdId == kVendorNetwork) {
        if (AdsManager::instance) AdsManager::instance->LoadRewarded();
    } else if (rewardAdId == kVideoNetwork) {
        RequestvideoAd();
    }
}

// A video used as an interstitial is requested just like a rewarded one.
void AdEngine::CheckfulladRequestVideoad() { CheckRequestVideoad(); }

// ---- banner ----------------------------------------------------------------------

void AdEngine::UnHide_Ads() {
    if (bannerPriority.empty()) return;
    // Noted before the network is checked: while the video network is still configuring, nothing
    // is requested here, and OnConfigurationCompleted uses this flag to call again.
    is_banner = true;
    if (bannerId == kVendorNetwork) {
        if (AdsManager::instance) AdsManager::instance->ShowBanner(BannerPos::Bottom_Center);
    } else if (bannerId == kVideoNetwork && is_Video_Configured) {
        VideoAds* sdk = videoSdk();
        // Hide_Ads gives the views up for destruction but leaves Video_adView set, hence the
        // destroyed test. Without a usable view a new one is requested at the bottom.
        if (Video_adView && !Video_adView->destroyed() && sdk)
            sdk->showAdView(Video_adView);
        else
            RequestBannerAd(false);
    }
}

void AdEngine::UnHide_Ads(bool Top) {
    if (bannerPriority.empty()) return;
    is_banner = true;
    if (bannerId == kVendorNetwork) {
        // The vendor banner of a screen that asks goes to the top whatever Top says.
        if (AdsManager::instance) AdsManager::instance->ShowBanner(BannerPos::Top_Center);
    } else if (bannerId == kVideoNetwork && is_Video_Configured) {
        RequestBannerAd(Top);
    }
}

void AdEngine::Hide_Ads() {
    is_banner = false;
    if (!arrayList.empty()) Destroy_adview();
    // Both networks are cleared whatever bannerId says, since Banner_load_failed may have switched
    // it after a banner appeared.
    if (AdsManager::isInitializeAds && AdsManager::instance) AdsManager::instance->HideBanner();
}

void AdEngine::Banner_load_failed() {
    if (bannerPriority.empty()) return;
    // Failures go round the list without end: with {3, 4} the index runs 0, 1, 0, and a single
    // entry is started again.
    const bool last = bannerPriorityIndex + 1 >= static_cast<int>(bannerPriority.size());
    bannerPriorityIndex = last ? 0 : bannerPriorityIndex + 1;
    bannerId = bannerPriority[bannerPriorityIndex];
    init_banner(bannerId);
}

// ---- interstitial ----------------------------------------------------------------

void AdEngine::fullAd() {
    const bool due = fullAdPacing_.roundStarts(fulladCap, time().realtimeSinceStartup());  // offline ones count too
    if (!online() || !due) return;
    fullAd_Inter();
}

// A prompt opens only for a request that goes out: with no list (the ad
// service could not be asked) or no interstitials, nothing waits on screen.
void AdEngine::fullAd_Inter() {
    if (fulladPriority.empty()) return;
    if (fulladType == 2) {
        // The video's own loading prompt stands for the interstitial.
        rewardedAd = false;
        intertetialvideoAd();
    } else if (fulladType == 1) {
        OnInterLoadingAd.raise();
        showIntertetialAd();
    }
}

void AdEngine::fullAdShown() { fullAdPacing_.shown(time().realtimeSinceStartup()); }

void AdEngine::showIntertetialAd() {
    rewardedAd = false;
    // front needs a non-empty list, which fullAd_Inter has checked. Each interstitial starts from
    // the first network again, even if the previous one ended further down the list.
    fullAdId = fulladPriority.front();
    fullAdPriorityIndex = 0;
    CheckRequestFullad();
}

void AdEngine::showAfterResponse(bool show) {
    if (show) {
        // The loading prompt is told to close before the ad is shown, and the pacing counts from
        // this moment, not from when the ad ends.
        OnInterAdLoaded.raise();
        fullAdShown();
        if (fullAdId == kVendorNetwork) {
            if (AdsManager::instance) AdsManager::instance->ShowInterstitial();
        } else if (fullAdId == kVideoNetwork) {
            Fullad_video();
        }
        return;
    }
    // With {3, 4}, a failure at index 0 asks network 4; a failure there has no next entry, so only
    // the prompt is closed and the round goes on without an ad.
    if (fullAdPriorityIndex + 1 < static_cast<int>(fulladPriority.size())) {
        ++fullAdPriorityIndex;
        fullAdId = fulladPriority[fullAdPriorityIndex];
        CheckRequestFullad();
    } else {
        OnInterAdLoaded.raise();
    }
}

void AdEngine::intertetialvideoAd() {
    if (!online()) return;
    if (videoadPriority.size() < 2) return;
    rewardedAd = false;
    rewardAdId = videoadPriority.front();
    videoAdPriorityIndex = 0;
    OnLoadingAd.raise();
    CheckfulladRequestVideoad();
}

// ---- rewarded video ----------------------------------------------------------------

void AdEngine::videoAd() {
    if (!online()) {
        OnSorryPrompt.raise();
        return;
    }
    if (videoadPriority.empty()) return;
    // Set before the request because the answer and RewardWatched both read it, and kept while the
    // list is walked, so the reward does not depend on which network plays the video.
    rewardedAd = true;
    rewardAdId = videoadPriority.front();
    videoAdPriorityIndex = 0;
    OnLoadingAd.raise();
    CheckRequestVideoad();
}

void AdEngine::showVideoAfterResponse(bool show) {
    if (show) {
        OnAdLoaded.raise();
        if (!rewardedAd) fullAdShown();  // a video standing for an interstitial
        if (rewardAdId == kVendorNetwork) {
            if (AdsManager::instance) AdsManager::instance->ShowRewarded();
        } else if (rewardAdId == kVideoNetwork) {
            PlayAd();
        }
        return;
    }
    // A failure that arrives while the list is empty has no next network and is dropped without a
    // prompt.
    if (!inside(videoAdPriorityIndex, videoadPriority)) return;
    if (videoAdPriorityIndex + 1 < static_cast<int>(videoadPriority.size())) {
        ++videoAdPriorityIndex;
        rewardAdId = videoadPriority[videoAdPriorityIndex];
        CheckRequestVideoad();
    } else {
        // The order matters: the loading prompt closes first, then the sorry prompt opens.
        OnAdLoaded.raise();
        OnSorryPrompt.raise();
    }
}

// Clearing rewardedAd makes a repeated report for the same request pay nothing, and a video
// standing for an interstitial has it false from the start. The raised videoReward then waits for
// AdCoVideoAdCalling::update.
void AdEngine::RewardWatched() {
    if (!rewardedAd) return;
    rewardedAd = false;
    videoReward = true;
}

}  // namespace taxi
