// AdEngine: the game's ad mediation engine, one component kept alive for the
// whole run. It collects device facts, asks the ad service for three priority
// lists (banner, interstitial, rewarded video), starts the networks they name
// and serves each ad kind from the network in use, walking its list when a
// network fails. Network 3 is the vendor ad service (AdUnits::AdsManager),
// network 4 the video ad network, whose adapter is part of this class
// (AdEngineVideoNetwork.cpp). The waiting prompts follow five notifications.
#pragma once

#include <array>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "ads/AdListAnswer.h"
#include "ads/InterstitialPacing.h"
#include "platform/ads_sdk/AdEvent.h"
#include "platform/ads_sdk/VideoAds.h"
#include "platform/core/Component.h"
#include "platform/web/Reachability.h"

namespace taxi {

class WebRequest;

class AdEngine : public Component {
public:
    static constexpr int kVendorNetwork = 3;
    static constexpr int kVideoNetwork = 4;
    static constexpr const char* kProbePath = "/android/jsads1.aspx";
    static constexpr const char* kBannerPath = "/sdk/banner.aspx";
    static constexpr const char* kInterPath = "/sdk/inter.aspx";
    static constexpr const char* kRewardPath = "/sdk/reward.aspx";

    /// The single engine; set on creation. Callers in later scenes assume it is set.
    static inline AdEngine* _instance = nullptr;
    /// A paying video was watched to the end; AdCoVideoAdCalling consumes it.
    static inline bool videoReward = false;
    /// The video ad network has completed its configuration.
    static inline bool is_Video_Configured = false;

    // The five notifications, raised synchronously in subscription order.
    /// A rewarded video (or a video used as interstitial) is being requested.
    static inline AdEvent<> OnLoadingAd;
    /// That request has ended: a video is about to show, or every network failed.
    static inline AdEvent<> OnAdLoaded;
    /// No rewarded video can be had.
    static inline AdEvent<> OnSorryPrompt;
    /// An interstitial is being requested.
    static inline AdEvent<> OnInterLoadingAd;
    /// The interstitial request has ended.
    static inline AdEvent<> OnInterAdLoaded;

    /// Back to the values of a fresh run (tests).
    static void ResetStatics();

    // Configuration (filled once per run from the ad service).
    std::vector<int> bannerPriority;
    std::vector<int> fulladPriority;
    std::vector<int> videoadPriority;
    /// 1: interstitials from fulladPriority; 2: a video without reward; other: none.
    int fulladType = 1;
    /// How often an interstitial may show, from the interstitial answer; the
    /// default asks for one on every round.
    InterstitialCap fulladCap;
    static constexpr std::array<int, 2> BannersdkArray{3, 4};
    static constexpr std::array<int, 2> FullsdkArray{3, 4};
    static constexpr std::array<int, 2> RewardedsdkArray{3, 4};
    int bannerId = 3;
    int fullAdId = 1;
    int rewardAdId = 1;
    int bannerPriorityIndex = 0;
    int fullAdPriorityIndex = 0;
    int videoAdPriorityIndex = 0;
    std::string appid = "5022";
    /// The probe's address; empty: the run's services URL + kProbePath.
    std::string url;
    /// The text the probe compares with; empty: the services URL + "/links/games.aspx".
    std::string developerPage;
    bool nativeAdBlank = false;

    // Device facts, collected on creation.
    std::string packageName, versionName, language, osVersion, model, deviceId, appname;

    // Runtime state.
    bool is_banner = false;
    /// The video being requested pays a reward.
    bool rewardedAd = false;

    // The video network's state (AdEngineVideoNetwork.cpp).
    std::shared_ptr<VideoInterstitial> Ad;
    std::shared_ptr<VideoInterstitial> Ad_interstitial;
    std::shared_ptr<VideoAdView> Video_adView;
    std::vector<std::shared_ptr<VideoAdView>> arrayList;
    bool VideoReqFail = false;

    /// Whether the device has a network; tests replace it.
    std::function<InternetReachability()> reachability = [] { return internetReachability(); };

    void awake() override;
    void start() override;
    void update() override;
    void onDestroy() override;

    // What the screens call.
    /// The screen wants no banner.
    void Hide_Ads();
    /// The screen wants a banner at the bottom.
    void UnHide_Ads();
    /// The screen wants a banner at the top (the menus and the garage).
    void UnHide_Ads(bool Top);
    /// One interstitial before a round, unless the cap holds it back. The
    /// loading prompt opens only when a network is asked, and closes when it answers.
    void fullAd();
    /// One rewarded video.
    void videoAd();

    // What the networks call back.
    void showAfterResponse(bool show);
    void showVideoAfterResponse(bool show);
    void Banner_load_failed();
    /// A rewarded ad was watched to the end: pays once per paying request.
    void RewardWatched();

    // Start-up of each kind, after its configuration answer (or its failure).
    void initializebannerSdk();
    void initializefulladSdk();
    void initializevideoadSdk();

    // The video network adapter.
    void ConfigureAds();
    void RequestFullad();
    void RequestvideoAd();
    void RequestBannerAd(bool top);
    void Destroy_adview();
    /// Shows the stored rewarded ad, if any.
    void PlayAd();
    /// Shows the stored interstitial, if any.
    void Fullad_video();

private:
    Routine TestUrl();
    Routine WaitForRequestBanner(std::shared_ptr<WebRequest> request);
    Routine WaitForRequestIntertetial(std::shared_ptr<WebRequest> request);
    Routine WaitForRequestVideo(std::shared_ptr<WebRequest> request);
    void FetchBannerDetail();
    void FetchIntertetialDetail();
    void FetchVideoAddDetail();
    std::shared_ptr<WebRequest> postAdForm(const char* path);
    void getAndroidId();
    void removeExtraBanId();
    void removeExtraFullId();
    void removeExtraVideoId();

    void init_banner(int id);
    void startListNetworks(const std::vector<int>& list);
    void CheckRequestFullad();
    void CheckRequestVideoad();
    void CheckfulladRequestVideoad();
    void fullAd_Inter();
    void showIntertetialAd();
    void intertetialvideoAd();
    [[nodiscard]] bool online() const;
    void fullAdShown();
    [[nodiscard]] VideoAds* videoSdk() const;

    // Video network events.
    void subscribeVideoEvents();
    void unsubscribeVideoEvents();
    void OnConfigurationCompleted(const std::vector<std::string>& zones);
    void OnRequestInterstitial(const std::shared_ptr<VideoInterstitial>& ad);
    void OnRequestInterstitialFailedWithZone(const std::string& zone);
    void OnAdViewLoaded(const std::shared_ptr<VideoAdView>& view);
    void OnAdViewFailedToLoad(const std::shared_ptr<VideoAdView>& view);
    void OnRewardGranted(const std::string& zone, bool success, const std::string& name, int amount);

    InterstitialPacing fullAdPacing_;

    // Each undoes one subscription to the video network's events.
    std::vector<std::function<void()>> videoSubscriptions_;
};

}  // namespace taxi
