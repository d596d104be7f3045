// The two house-ad SDKs and the analytics against a loopback ad network:
// every outcome of a request within the SDK's own time limit, the screen's
// rewarded video and its early close, banner views, batched analytics.
#include <gtest/gtest.h>

#include <atomic>
#include <mutex>

#include "../web/LoopbackServer.h"
#include "platform/ads_sdk/AdScreen.h"
#include "platform/ads_sdk/HouseAdNetworks.h"
#include "platform/ads_sdk/HouseAnalytics.h"
#include "platform/core/Runtime.h"
#include "platform/render/Image.h"
#include "platform/settings/SettingsStore.h"
#include "platform/web/WebService.h"

namespace taxi::test {
namespace {

// Runs HouseAdNetworks in a Runtime against an HTTP server on this machine, whose ad handler picks
// its answer by the shared mode. A test sets the mode, starts a request and calls step, which
// alternates socket work with frames until a callback has noted the outcome. The handlers run on
// the server's threads, so they and the tests share mode, eventsStatus and the recorded bodies
// under one mutex. Tests of the vendor SDK call initVendor before they load; the video network is
// configured instead.
enum class Mode { Fill, NoFill, Error, Garbage, BadPicture, Stall };

struct Recorder : VendorAdsLoadListener, VendorAdsShowListener {
    std::vector<std::string> heard;
    void OnUnitAdLoaded(const std::string& u) override { heard.push_back("loaded " + u); }
    void OnUnitAdFailedToLoad(const std::string& u, VendorAdsLoadError e, const std::string&) override {
        heard.push_back("failed " + u + " " + toText(e));
    }
    void OnUnitAdShowFailure(const std::string& u, VendorAdsShowError e, const std::string&) override {
        heard.push_back("showFailure " + u + " " + toText(e));
    }
    void OnUnitAdShowStart(const std::string& u) override { heard.push_back("start " + u); }
    void OnUnitAdShowClick(const std::string& u) override { heard.push_back("click " + u); }
    void OnUnitAdShowComplete(const std::string& u, VendorAdsCompletion c) override {
        heard.push_back("complete " + u + " " + toText(c));
    }
};

// Counts instead of flags, so that a result reported twice would show up in a comparison with 1.
struct InitRecorder : VendorAdsInitListener {
    int done = 0, failed = 0;
    void OnInitializationComplete() override { ++done; }
    void OnInitializationFailed(VendorAdsInitError, const std::string&) override { ++failed; }
};

class HouseAdNetworksTest : public ::testing::Test {
protected:
    HouseAdNetworksTest() {
        auto& r = server.routes();
        r.Get("/healthz", [](const httplib::Request&, httplib::Response& res) { res.set_content("ok", "text/plain"); });
        r.Post("/adnet/ad.aspx", [this](const httplib::Request& req, httplib::Response& res) {
            Mode m;
            {
                std::lock_guard lock(mutex);
                m = mode;
                requests.push_back(req.body);
            }
            const std::string picture = server.url(m == Mode::BadPicture ? "/junk.png" : "/pic.png");
            switch (m) {
                case Mode::Fill:
                case Mode::BadPicture:
                    return res.set_content("ad\nid=1053\ntitle=Cargo Drift\npicture=" + picture +
                                               "\nlink=" + server.url("/store") + "\nseconds=4\n",
                                           "text/plain");
                case Mode::NoFill:
                    return res.set_content("nofill", "text/plain");
                case Mode::Error:
                    res.status = 503;
                    return res.set_content("busy", "text/plain");
                case Mode::Garbage:
                    return res.set_content("<html>", "text/plain");
                case Mode::Stall:
                    server.stallUntilStopped();
                    return;
            }
        });
        r.Get("/pic.png", [](const httplib::Request&, httplib::Response& res) {
            const auto png = Image(8, 8, Rgba8{200, 0, 0, 255}).encodePng();
            res.set_content(std::string(png.begin(), png.end()), "image/png");
        });
        r.Get("/junk.png", [](const httplib::Request&, httplib::Response& res) { res.set_content("no", "image/png"); });
        r.Post("/adnet/events.aspx", [this](const httplib::Request& req, httplib::Response& res) {
            std::lock_guard lock(mutex);
            res.status = eventsStatus;
            if (eventsStatus == 200) batches.push_back(req.get_param_value("events"));
        });
        server.start();
        prefs = &rt.addService(SettingsStore::inMemory(rt.log()));
        web = &rt.addService(std::make_unique<WebService>(rt.log()));
        HouseAdSettings s;
        s.servicesUrl = server.url();
        s.videoZones = {
            {"zone-inter", AdKind::Interstitial}, {"zone-banner", AdKind::Banner}, {"zone-reward", AdKind::Rewarded}};
        s.queueLimit = 10;
        s.batchEvents = 5;
        networks = &rt.addService(std::make_unique<HouseAdNetworks>(rt, s));
    }

    void set(Mode m) {
        std::lock_guard lock(mutex);
        mode = m;
    }
    /// Frames of `dt` until `done`, letting the sockets work between frames; at most `frames`.
    bool step(const std::function<bool()>& done, int frames = 300, float dt = 0.02f) {
        // The condition is tested before each frame and once after the last, so an outcome in the
        // final frame still counts. By default the run advances at most 300 × 0.02 = 6 seconds,
        // which stays below the eight-second load limit. A condition that stays false simply runs
        // the given number of frames.
        for (int i = 0; i < frames; ++i) {
            if (done()) return true;
            web->pump(std::chrono::milliseconds(10));
            rt.frame(dt);
        }
        return done();
    }
    void initVendor() {
        networks->vendor->initialize("5022", true, true, init);
        // A fatal assertion ends only this helper; the calling test goes on, with the failure
        // recorded.
        ASSERT_TRUE(step([&] { return init->done > 0; }));
    }
    // Looked up afresh on each call, and null as long as no ad screen object exists.
    AdScreen* screen() const {
        GameObject* o = rt.find(AdScreen::kObjectName);
        return o ? o->getComponent<AdScreen>() : nullptr;
    }

    // What the handlers touch first, so that it outlives the server's threads.
    std::mutex mutex;
    Mode mode = Mode::Fill;
    int eventsStatus = 200;
    std::vector<std::string> requests, batches;
    LoopbackServer server;
    // Declared after the server and so destroyed before it: the client side is gone when the
    // server shuts down.
    Runtime rt;
    // The three pointers are borrowed; rt owns the services and they live as long as it does.
    SettingsStore* prefs = nullptr;
    WebService* web = nullptr;
    HouseAdNetworks* networks = nullptr;
    std::shared_ptr<Recorder> rec = std::make_shared<Recorder>();
    std::shared_ptr<InitRecorder> init = std::make_shared<InitRecorder>();
};

TEST_F(HouseAdNetworksTest, EveryLoadEndsInTimeWithItsOutcome) {
    initVendor();
    struct Case {
        Mode mode;
        const char* heard;
    };
    // Only an explicit nofill counts as NO_FILL. A 503, a text that is no answer and a picture
    // that can't be decoded all end as NETWORK_ERROR, and the last one shows that loaded is not
    // reported before the picture is usable.
    const Case cases[] = {
        {Mode::Fill, "loaded Interstitial_Android"},
        {Mode::NoFill, "failed Interstitial_Android NO_FILL"},
        {Mode::Error, "failed Interstitial_Android NETWORK_ERROR"},
        {Mode::Garbage, "failed Interstitial_Android NETWORK_ERROR"},
        {Mode::BadPicture, "failed Interstitial_Android NETWORK_ERROR"},
    };
    for (const Case& c : cases) {
        set(c.mode);
        // Cleared before the load, or step would return at once on the previous case's line.
        rec->heard.clear();
        networks->vendor->load("Interstitial_Android", rec);
        ASSERT_TRUE(step([&] { return !rec->heard.empty(); }));
        EXPECT_EQ(rec->heard, std::vector<std::string>{c.heard});
    }
}

// The limit runs on frame time, not on the clock, so nine seconds pass here without any real
// waiting.
TEST_F(HouseAdNetworksTest, NetworkThatNeverAnswersTimesOut) {
    initVendor();
    set(Mode::Stall);
    networks->vendor->load("Rewarded_Android", rec);
    // Seven seconds of the run: still waiting; past the eight-second limit: a failure.
    for (int i = 0; i < 14; ++i) rt.frame(0.5f);
    EXPECT_TRUE(rec->heard.empty());
    // 14 × 0.5 = 7 seconds have passed; four more frames make 9, beyond the limit of 8.
    for (int i = 0; i < 4; ++i) rt.frame(0.5f);
    EXPECT_EQ(rec->heard, std::vector<std::string>{"failed Rewarded_Android TIMEOUT"});
}

TEST_F(HouseAdNetworksTest, ServicesDownFailInitialisation) {
    HouseAdSettings s;
    s.servicesUrl = "http://127.0.0.1:9";  // nothing listens on the discard port
    // A second Runtime with its own web service, because the fixture's networks already point at
    // the live server. For the same reason the loop below repeats what step does, which drives
    // only the fixture's objects.
    Runtime other;
    auto& otherWeb = other.addService(std::make_unique<WebService>(other.log()));
    auto& down = other.addService(std::make_unique<HouseAdNetworks>(other, s));
    down.vendor->initialize("5022", true, true, init);
    for (int i = 0; i < 300 && init->failed == 0; ++i) {
        otherWeb.pump(std::chrono::milliseconds(10));
        other.frame(0.05f);
    }
    EXPECT_EQ(init->failed, 1);
    EXPECT_FALSE(down.vendor->isInitialized());
}

TEST_F(HouseAdNetworksTest, RewardedUnitCompletesOnlyWhenPlayedToTheEnd) {
    initVendor();
    for (bool watch : {true, false}) {
        rec->heard.clear();
        networks->vendor->load("Rewarded_Android", rec);
        ASSERT_TRUE(step([&] { return !rec->heard.empty(); }));
        networks->vendor->show("Rewarded_Android", rec);
        rt.frame(0.02f);
        ASSERT_TRUE(screen()->showingVideo());
        if (watch) {
            for (int i = 0; i < 7; ++i) rt.frame(0.5f);
            EXPECT_TRUE(screen()->showingVideo());  // 3.5 of 4 seconds
            // The eighth half second reaches the 4 seconds given in the fill answer, and the video
            // ends by itself.
            rt.frame(0.5f);
        } else {
            rt.frame(0.5f);
            screen()->closeFullScreen();
        }
        // Both endings are checked one frame later, which leaves that frame for closing the screen
        // and telling the listener.
        rt.frame(0.02f);
        EXPECT_FALSE(screen()->showingFullScreen());
        const std::string end = watch ? "complete Rewarded_Android COMPLETED" : "complete Rewarded_Android SKIPPED";
        // The whole list is compared, so a second complete or a stray click would fail as well.
        EXPECT_EQ(rec->heard, (std::vector<std::string>{"loaded Rewarded_Android", "start Rewarded_Android", end}));
    }
    // A unit shows once per load.
    rec->heard.clear();
    networks->vendor->show("Rewarded_Android", rec);
    rt.frame(0.02f);
    EXPECT_EQ(rec->heard, std::vector<std::string>{"showFailure Rewarded_Android NOT_READY"});
}

TEST_F(HouseAdNetworksTest, VendorBannerLoadsHiddenAndAStaleLoadIsDropped) {
    initVendor();
    bool loaded = false;
    networks->vendor->bannerSetPosition(VendorBannerPosition::TopCenter);
    networks->vendor->bannerLoad(
        "Banner_Android", [&] { loaded = true; }, nullptr);
    ASSERT_TRUE(step([&] { return loaded; }));
    EXPECT_EQ(screen() ? screen()->visibleBanners() : 0, 0);
    networks->vendor->bannerShow("Banner_Android", nullptr, nullptr, nullptr);
    EXPECT_EQ(screen()->visibleBanners(), 1);
    networks->vendor->bannerHide(false);
    EXPECT_EQ(screen()->visibleBanners(), 0);
    EXPECT_TRUE(networks->vendor->bannerIsLoaded());

    loaded = false;
    networks->vendor->bannerLoad(
        "Banner_Android", [&] { loaded = true; }, nullptr);
    networks->vendor->bannerHide(true);  // destroyed before the answer came
    step([&] { return false; }, 30);
    EXPECT_FALSE(loaded);
    EXPECT_FALSE(networks->vendor->bannerIsLoaded());
}

TEST_F(HouseAdNetworksTest, VideoNetworkZonesViewsAndReward) {
    VideoAds& video = *networks->video;
    std::vector<std::string> zones;
    std::shared_ptr<VideoInterstitial> ad;
    std::vector<std::shared_ptr<VideoAdView>> views;
    int rewards = 0, failures = 0;
    video.OnConfigurationCompleted.subscribe([&](const std::vector<std::string>& z) { zones = z; });
    video.OnRequestInterstitial.subscribe([&](const std::shared_ptr<VideoInterstitial>& a) { ad = a; });
    video.OnRequestInterstitialFailedWithZone.subscribe([&](const std::string&) { ++failures; });
    video.OnRewardGranted.subscribe([&](const std::string&, bool, const std::string&, int) { ++rewards; });
    video.OnAdViewLoaded.subscribe([&](const std::shared_ptr<VideoAdView>& v) { views.push_back(v); });

    video.configure("app", {}, {"zone-inter", "zone-unknown", "zone-reward"});
    ASSERT_TRUE(step([&] { return !zones.empty(); }));
    EXPECT_EQ(zones, (std::vector<std::string>{"zone-inter", "zone-reward"}));

    video.requestInterstitialAd("zone-reward", VideoAdOptions{});
    ASSERT_TRUE(step([&] { return ad != nullptr; }));
    video.show(ad);
    video.show(ad);  // shown once
    // Ten half seconds outlast the 4-second video. One reward in that time also shows that the
    // second show was ignored.
    for (int i = 0; i < 10; ++i) rt.frame(0.5f);
    EXPECT_EQ(rewards, 1);

    set(Mode::NoFill);
    video.requestInterstitialAd("zone-inter", std::nullopt);
    ASSERT_TRUE(step([&] { return failures == 1; }));

    set(Mode::Fill);
    video.requestAdView("zone-banner", VideoAdSize::Banner, VideoAdPosition::Bottom, {});
    video.requestAdView("zone-banner", VideoAdSize::Banner, VideoAdPosition::Top, {});
    ASSERT_TRUE(step([&] { return views.size() == 2; }));
    // Unlike the vendor's banner, these views are visible as soon as they load, and two of the
    // same zone can stand side by side.
    EXPECT_EQ(screen()->visibleBanners(), 2);
    for (const auto& v : views) video.destroyAdView(v);
    EXPECT_EQ(screen()->visibleBanners(), 0);
    // The test's own shared pointer keeps the object alive, so this call reaches a view that
    // exists but has been destroyed on the network's side.
    video.showAdView(views.front());  // a destroyed view shows nothing
    EXPECT_EQ(screen()->visibleBanners(), 0);
}

TEST_F(HouseAdNetworksTest, AnalyticsBatchesWaitWhileOfflineInABoundedQueue) {
    auto& analytics = static_cast<HouseAnalytics&>(*networks->analytics);
    {
        std::lock_guard lock(mutex);
        eventsStatus = 503;  // the service is down
    }
    for (int i = 0; i < 15; ++i)
        analytics.customEvent("Vantic Ads Callback", {{"AdUnitID_ANDROID", std::to_string(i)}});
    step([&] { return false; }, 20);
    EXPECT_EQ(analytics.queued(), 10u);
    EXPECT_EQ(analytics.dropped(), 5u);
    // The failed try stored the queue: a run that ended now would hand it to the next.
    EXPECT_EQ(HouseAnalytics(networks->context(), "5022", "").queued(), 10u);
    {
        std::lock_guard lock(mutex);
        eventsStatus = 200;
    }
    // The next try waits out the retry time, then the ten newest go in one batch.
    ASSERT_TRUE(step([&] { return analytics.queued() == 0; }, 100, 0.5f));
    EXPECT_FALSE(prefs->hasKey(HouseAnalytics::kQueueKey));
    std::lock_guard lock(mutex);
    ASSERT_EQ(batches.size(), 1u);
    EXPECT_EQ(batches[0].find("AdUnitID_ANDROID=4\n"), std::string::npos);  // dropped
    EXPECT_NE(batches[0].find("Vantic+Ads+Callback\tt="), std::string::npos);
    EXPECT_NE(batches[0].find("\tAdUnitID_ANDROID=14\n"), std::string::npos);
}

TEST_F(HouseAdNetworksTest, AnalyticsRefusedBatchIsDroppedAndScenesAreReported) {
    auto& analytics = static_cast<HouseAnalytics&>(*networks->analytics);
    std::vector<std::string> scenes;
    analytics.onSceneLoaded([&](const std::string& s) { scenes.push_back(s); });
    rt.registerScene("Scene_A", [](Runtime&) {});
    rt.loadSceneImmediately("Scene_A");
    {
        std::lock_guard lock(mutex);
        eventsStatus = 400;
    }
    // Five events reach batchEvents, so a sending starts without waiting for more.
    for (int i = 0; i < 5; ++i) analytics.gameStart();
    // The queue empties although nothing was accepted: a 400 is final and drops the batch, whereas
    // the 503 in the test above keeps it for another try.
    ASSERT_TRUE(step([&] { return analytics.queued() == 0; }));
    EXPECT_EQ(scenes, std::vector<std::string>{"Scene_A"});
    std::lock_guard lock(mutex);
    EXPECT_TRUE(batches.empty());
}

}  // namespace
}  // namespace taxi::test
