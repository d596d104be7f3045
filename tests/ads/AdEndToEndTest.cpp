// The game's own services and ad objects against a real taxi-services: the
// engine comes up, a banner shows, an interstitial shows and closes, a
// rewarded video plays to its end and the claimed reward lands in the stored
// settings. With the services down the same run shows nothing and pays nothing.
#include <gtest/gtest.h>

#include <filesystem>

#include "../web/ServicesProcess.h"
#include "AdStatics.h"
#include "ads/AdAnalytics.h"
#include "ads/AdCoVideoAdCalling.h"
#include "ads/AdEngine.h"
#include "ads/AdLoading.h"
#include "ads/AdsManager.h"
#include "app/Services.h"
#include "content/AdObjects.h"
#include "content/Scenes.h"
#include "platform/ads_sdk/AdScreen.h"
#include "platform/core/Runtime.h"
#include "platform/settings/SettingsStore.h"
#include "platform/web/WebService.h"
#include "state/Controller_StaticValues.h"

namespace taxi::test {
namespace {

struct GameRun {
    std::filesystem::path prefs;
    Runtime rt;
    AdCoVideoAdCalling* offer = nullptr;

    explicit GameRun(const std::string& services) {
        resetAdStatics();
        prefs = std::filesystem::temp_directory_path() /
                ("taxi-ads-e2e-" + std::to_string(::getpid()) + "-" + std::to_string(++runs) + ".db");
        AppOptions options;
        options.headless = true;
        options.prefs = prefs.string();
        options.services = services;
        addPlatformServices(rt, options);
        registerScenes(rt);
        rt.loadSceneImmediately(kStartupScene);
        rt.registerScene("Scene_Offer",
                         [this](Runtime& r) { offer = &addRewardedVideoOffer(r, r.createObject("UI Root")); });
        rt.loadSceneImmediately("Scene_Offer");
    }
    ~GameRun() {
        rt.clear();
        AdEngine::ResetStatics();
        std::error_code ec;
        for (const char* suffix : {"", "-wal", "-shm"}) std::filesystem::remove(prefs.string() + suffix, ec);
    }

    /// Frames of `dt` until `done`, letting the sockets work between frames.
    /// While a transfer runs, a frame waits for the network (returning as
    /// soon as it moves), so a slow machine does not run out the simulated
    /// time limits before the services could answer.
    bool step(const std::function<bool()>& done, double seconds, float dt = 0.05f) {
        auto* web = rt.service<WebService>();
        for (double t = 0; t < seconds; t += dt) {
            if (done()) return true;
            web->pump(std::chrono::milliseconds(250));
            rt.frame(dt);
        }
        return done();
    }
    AdScreen* screen() const {
        GameObject* o = rt.find(AdScreen::kObjectName);
        return o ? o->getComponent<AdScreen>() : nullptr;
    }
    bool active(const char* path) const {
        GameObject* o = rt.findIncludingInactive(path);
        return o && o->activeInHierarchy();
    }
    int storedMoney() const { return rt.service<SettingsStore>()->getInt("currentMoney"); }

    static inline int runs = 0;
};

TEST(AdEndToEnd, BannerInterstitialAndAPaidVideoFromTheRealServices) {
    if (!*TAXI_SERVICES_EXE) GTEST_SKIP() << "built without taxi-services";
    ServicesProcess services(TAXI_SERVICES_EXE);
    ASSERT_TRUE(services.running()) << services.output();
    GameRun run(services.url());
    AdEngine* engine = AdEngine::_instance;
    ASSERT_NE(engine, nullptr);
    ASSERT_TRUE(run.step(
        [&] {
            // The three lists arrive on requests of their own, in any order.
            return !engine->bannerPriority.empty() && !engine->fulladPriority.empty() &&
                   !engine->videoadPriority.empty() && AdUnits::AdsManager::isInitializeAds &&
                   AdEngine::is_Video_Configured;
        },
        10));
    EXPECT_EQ(engine->bannerPriority, (std::vector<int>{4, 3}));
    EXPECT_EQ(engine->fulladPriority, (std::vector<int>{3, 4}));
    EXPECT_TRUE(engine->nativeAdBlank);  // the probe's answer is the developer page

    engine->UnHide_Ads(true);
    ASSERT_TRUE(run.step([&] { return run.screen() && run.screen()->visibleBanners() == 1; }, 10));
    engine->Hide_Ads();
    EXPECT_EQ(run.screen()->visibleBanners(), 0);

    engine->fullAd();
    EXPECT_TRUE(run.active("AdLoading/InterLoadingPrompt"));
    ASSERT_TRUE(run.step([&] { return run.screen()->showingFullScreen(); }, 10));
    EXPECT_FALSE(run.screen()->showingVideo());
    EXPECT_FALSE(run.active("AdLoading/InterLoadingPrompt"));
    run.screen()->closeFullScreen();

    const int before = run.storedMoney();
    EXPECT_EQ(before, 1000);  // the first start's money
    run.offer->onVideoAddCalling();
    EXPECT_TRUE(run.active("AdLoading/LoadingPrompt"));
    ASSERT_TRUE(run.step([&] { return run.screen()->showingVideo(); }, 10));
    EXPECT_FALSE(run.active("AdLoading/LoadingPrompt"));
    ASSERT_TRUE(run.step([&] { return run.active("UI Root/VideoAddCongoPrompt"); }, 20, 0.1f));
    run.offer->claimClick();
    EXPECT_EQ(run.storedMoney(), before + AdCoVideoAdCalling::kVideoReward);
    EXPECT_EQ(Controller_StaticValues::currentMoney, before + AdCoVideoAdCalling::kVideoReward);
    // Nothing more to claim.
    run.step([] { return false; }, 1);
    EXPECT_FALSE(run.active("UI Root/VideoAddCongoPrompt"));
    run.offer->claimClick();
    EXPECT_EQ(run.storedMoney(), before + AdCoVideoAdCalling::kVideoReward);
}

TEST(AdEndToEnd, ServicesDownLeaveTheGamePlayableWithoutAdsOrReward) {
    GameRun run("http://127.0.0.1:9");  // nothing listens there
    AdEngine* engine = AdEngine::_instance;
    ASSERT_NE(engine, nullptr);
    // Every request fails or runs out of time within the run's own limits.
    run.step([] { return false; }, 12);
    EXPECT_TRUE(engine->bannerPriority.empty());
    EXPECT_TRUE(engine->videoadPriority.empty());
    engine->UnHide_Ads(true);
    engine->fullAd();
    run.offer->onVideoAddCalling();
    run.step([] { return false; }, 20, 0.1f);
    AdScreen* screen = run.screen();
    EXPECT_TRUE(!screen || (!screen->showingFullScreen() && screen->visibleBanners() == 0));
    EXPECT_FALSE(run.active("AdLoading/LoadingPrompt"));
    EXPECT_FALSE(run.active("AdLoading/InterLoadingPrompt"));  // closed by its countdown at the latest
    EXPECT_FALSE(run.active("UI Root/VideoAddCongoPrompt"));
    EXPECT_EQ(run.storedMoney(), 1000);
    EXPECT_EQ(run.rt.service<WebService>()->activeCount(), 0u);
}

}  // namespace
}  // namespace taxi::test
