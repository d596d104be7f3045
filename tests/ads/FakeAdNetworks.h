// Scripted ad networks: every load or request takes the next outcome of its
// network's script (fill when the script is empty) and answers in the next
// frame, as real SDKs answer later, never inside the call. A hang never answers.
#pragma once

#include <deque>
#include <functional>
#include <string>
#include <vector>

#include "platform/ads_sdk/AdNetworks.h"

namespace taxi::test {

// Replaces the ad SDKs with fakes that record calls as text and put their callbacks into one
// shared Later. A request takes its outcome from the Script at once, and
// FakeAdNetworks::beginFrame delivers the answer. The vendor fake answers through weak listener
// pointers or callbacks, the video fake by raising its events. Switches such as completion,
// bannerLoads, viewsLoad and zones are read on delivery, so a test can still change them after the
// call, whereas a scripted outcome is fixed by then.
enum class Outcome { Fill, NoFill, Error, Hang };

/// The outcomes of a network's next requests, in order.
struct Script : std::deque<Outcome> {
    using std::deque<Outcome>::deque;
    using std::deque<Outcome>::operator=;
    // Each request uses up one outcome. With the script {NoFill}, the first request gets no fill
    // and the second, finding the script empty, is filled.
    Outcome next() {
        if (empty()) return Outcome::Fill;
        const Outcome o = front();
        pop_front();
        return o;
    }
};

/// Answers queued for the next frame.
struct Later {
    std::vector<std::function<void()>> queue;
    void operator()(std::function<void()> f) { queue.push_back(std::move(f)); }
    void deliver() {
        // The queue is taken out before any callback runs, because a callback may start a new
        // request and so push to it. Growing the vector during the loop would invalidate the
        // iteration, and the new answer belongs to the next frame: a failed load answered now lets
        // the following network answer one frame later.
        auto now = std::move(queue);
        queue.clear();
        for (auto& f : now) f();
    }
};

struct FakeVendorAds : VendorAds {
    Later& later;
    Script script;
    /// How each show ends.
    VendorAdsCompletion completion = VendorAdsCompletion::Completed;
    bool initSucceeds = true;
    bool bannerLoads = true;
    bool initialized = false, bannerLoaded = false, bannerShown = false;
    VendorBannerPosition position = VendorBannerPosition::BottomCenter;
    std::vector<std::string> calls;

    explicit FakeVendorAds(Later& l) : later(l) {}

    void initialize(const std::string&, bool, bool, std::weak_ptr<VendorAdsInitListener> l) override {
        calls.push_back("initialize");
        later([this, l] {
            if (auto listener = l.lock()) {
                initialized = initSucceeds;
                if (initSucceeds)
                    listener->OnInitializationComplete();
                else
                    listener->OnInitializationFailed(VendorAdsInitError::NetworkError, "down");
            }
        });
    }
    bool isInitialized() const override { return initialized; }
    void load(const std::string& unit, std::weak_ptr<VendorAdsLoadListener> l) override {
        calls.push_back("load " + unit);
        const Outcome o = script.next();
        if (o == Outcome::Hang) return;
        later([unit, l, o] {
            auto listener = l.lock();
            if (!listener) return;
            if (o == Outcome::Fill)
                listener->OnUnitAdLoaded(unit);
            else
                listener->OnUnitAdFailedToLoad(
                    unit, o == Outcome::NoFill ? VendorAdsLoadError::NoFill : VendorAdsLoadError::InternalError, "");
        });
    }
    void show(const std::string& unit, std::weak_ptr<VendorAdsShowListener> l) override {
        calls.push_back("show " + unit);
        later([this, unit, l] {
            auto listener = l.lock();
            if (!listener) return;
            listener->OnUnitAdShowStart(unit);
            listener->OnUnitAdShowComplete(unit, completion);
        });
    }
    void bannerSetPosition(VendorBannerPosition p) override { position = p; }
    void bannerLoad(const std::string&, std::function<void()> loaded,
                    std::function<void(const std::string&)> error) override {
        calls.push_back(position == VendorBannerPosition::TopCenter ? "bannerLoad top" : "bannerLoad bottom");
        later([this, loaded, error] {
            bannerLoaded = bannerLoads;
            if (bannerLoads)
                loaded();
            else
                error("no banner");
        });
    }
    void bannerShow(const std::string&, std::function<void()>, std::function<void()>, std::function<void()>) override {
        calls.push_back("bannerShow");
        bannerShown = true;
    }
    void bannerHide(bool destroy) override {
        calls.push_back(destroy ? "bannerHide destroy" : "bannerHide");
        bannerShown = false;
        if (destroy) bannerLoaded = false;
    }
    bool bannerIsLoaded() const override { return bannerLoaded; }
    bool isIPhone() const override { return false; }
};

struct FakeVideoAds : VideoAds {
    Later& later;
    Script script;
    /// Zones the configuration completes with (empty: configured with none).
    std::vector<std::string> zones{"zone"};
    bool viewsLoad = true;
    /// The rewarded zone reports the reward this many times per show.
    int rewardReports = 1;
    std::vector<std::string> calls;
    std::vector<std::shared_ptr<VideoAdView>> destroyed;

    explicit FakeVideoAds(Later& l) : later(l) {}

    void configure(const std::string&, const VideoAppOptions&, const std::vector<std::string>&) override {
        calls.push_back("configure");
        later([this] { OnConfigurationCompleted.raise(zones); });
    }
    void requestInterstitialAd(const std::string& zone, std::optional<VideoAdOptions>) override {
        calls.push_back("request " + zone);
        const Outcome o = script.next();
        if (o == Outcome::Hang) return;
        later([this, zone, o] {
            if (o == Outcome::Fill)
                OnRequestInterstitial.raise(std::make_shared<VideoInterstitial>(zone));
            else
                OnRequestInterstitialFailedWithZone.raise(zone);
        });
    }
    void show(const std::shared_ptr<VideoInterstitial>& ad) override {
        calls.push_back("show " + ad->zoneId);
        later([this, ad] {
            for (int i = 0; i < rewardReports; ++i)
                if (ad->zoneId == "zone-reward") OnRewardGranted.raise(ad->zoneId, true, "coins", 350);
        });
    }
    void requestAdView(const std::string& zone, VideoAdSize, VideoAdPosition p, VideoAdOptions) override {
        calls.push_back(p == VideoAdPosition::Top ? "view top" : "view bottom");
        later([this, zone] {
            auto view = std::make_shared<VideoAdView>(zone);
            if (viewsLoad)
                OnAdViewLoaded.raise(view);
            else
                OnAdViewFailedToLoad.raise(view);
        });
    }
    void showAdView(const std::shared_ptr<VideoAdView>&) override { calls.push_back("view again"); }
    void destroyAdView(const std::shared_ptr<VideoAdView>& view) override {
        view->markDestroyed();
        destroyed.push_back(view);
    }
};

struct FakeAnalytics : VendorAnalytics {
    std::vector<std::string> events;
    std::vector<std::function<void(const std::string&)>> sceneHandlers;
    bool performance = false;
    void customEvent(const std::string& name, const Values& values) override {
        std::string line = name;
        // Flattens an event into one line that can be compared as text, such as "Scene
        // Change|Scene Name=Scene_MainMenu" followed by its further values.
        for (const auto& [k, v] : values) line += "|" + k + "=" + v;
        events.push_back(line);
    }
    void gameStart() override { events.push_back("gameStart"); }
    void enablePerformanceReporting() override { performance = true; }
    bool performanceReporting() const override { return performance; }
    void onSceneLoaded(std::function<void(const std::string&)> h) override { sceneHandlers.push_back(std::move(h)); }
};

/// The three fakes as the runtime's ad networks; answers arrive at the next frame's start.
struct FakeAdNetworks : AdNetworks {
    // One queue for both ad networks, so their answers arrive in the order in which the calls were
    // made, whichever network they went to.
    Later later;
    FakeVendorAds* fakeVendor;
    FakeVideoAds* fakeVideo;
    FakeAnalytics* fakeAnalytics;

    FakeAdNetworks() {
        auto v = std::make_unique<FakeVendorAds>(later);
        auto w = std::make_unique<FakeVideoAds>(later);
        auto a = std::make_unique<FakeAnalytics>();
        // The plain pointers are taken before ownership moves to the base's members. Moving a
        // unique_ptr does not move the object, so they stay valid as long as those members keep
        // the fakes.
        fakeVendor = v.get();
        fakeVideo = w.get();
        fakeAnalytics = a.get();
        vendor = std::move(v);
        video = std::move(w);
        analytics = std::move(a);
    }
    void beginFrame(Runtime&) override { later.deliver(); }
};

}  // namespace taxi::test
