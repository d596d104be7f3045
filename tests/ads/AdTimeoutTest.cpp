// A network that never answers: the house SDK's own time limit turns it into
// a failure and the engine walks on to the next network of the list.
#include <gtest/gtest.h>

#include <mutex>

#include "../web/LoopbackServer.h"
#include "AdStatics.h"
#include "content/AdObjects.h"
#include "platform/ads_sdk/AdScreen.h"
#include "platform/ads_sdk/HouseAdNetworks.h"
#include "platform/core/LaunchOptions.h"
#include "platform/core/Runtime.h"
#include "platform/render/Image.h"
#include "platform/settings/SettingsStore.h"
#include "platform/web/WebService.h"

namespace taxi::test {
namespace {

TEST(AdTimeout, StalledNetworkIsPassedOverAfterTheSdkTimeLimit) {
    resetAdStatics();
    LoopbackServer server;
    auto& r = server.routes();
    r.Get("/healthz", [](const httplib::Request&, httplib::Response& res) { res.set_content("ok", "text/plain"); });
    r.Post("/adnet/ad.aspx", [&](const httplib::Request& req, httplib::Response& res) {
        if (req.get_param_value("network") == "3") return server.stallUntilStopped();
        res.set_content("ad\npicture=" + server.url("/pic.png") + "\nlink=" + server.url("/store") + "\nseconds=2\n",
                        "text/plain");
    });
    r.Get("/pic.png", [](const httplib::Request&, httplib::Response& res) {
        const auto png = Image(4, 4, Rgba8{0, 200, 0, 255}).encodePng();
        res.set_content(std::string(png.begin(), png.end()), "image/png");
    });
    server.start();
    {
        Runtime rt;
        rt.addService(SettingsStore::inMemory(rt.log()));
        auto launch = std::make_unique<LaunchOptions>();
        launch->servicesUrl = server.url();  // its ad lists are 404: the test sets them
        rt.addService(std::move(launch));
        auto& web = rt.addService(std::make_unique<WebService>(rt.log()));
        HouseAdSettings s;
        s.servicesUrl = server.url();
        s.videoZones = {{"zone-reward", AdKind::Rewarded}, {"zone-inter", AdKind::Interstitial}};
        rt.addService(std::make_unique<HouseAdNetworks>(rt, s));
        buildAdObjects(rt);
        AdEngine* engine = AdEngine::_instance;
        engine->reachability = [] { return InternetReachability::ViaLocalAreaNetwork; };
        auto step = [&](float seconds, const std::function<bool()>& done) {
            for (float t = 0; t < seconds; t += 0.05f) {
                if (done && done()) return true;
                web.pump(std::chrono::milliseconds(2));
                rt.frame(0.05f);
            }
            return done && done();
        };
        step(0.2f, {});
        engine->videoadPriority = {3, 4};
        engine->initializevideoadSdk();
        ASSERT_TRUE(step(5, [] { return AdUnits::AdsManager::isInitializeAds && AdEngine::is_Video_Configured; }));

        engine->videoAd();
        auto showing = [&] {
            GameObject* o = rt.find(AdScreen::kObjectName);
            return o && o->getComponent<AdScreen>()->showingVideo();
        };
        step(7, {});
        EXPECT_EQ(engine->rewardAdId, 3);  // still waiting within the limit
        ASSERT_TRUE(step(3, showing));
        EXPECT_EQ(engine->rewardAdId, 4);
        ASSERT_TRUE(step(3, [] { return AdEngine::videoReward; }));
        rt.clear();
    }
    resetAdStatics();
}

}  // namespace
}  // namespace taxi::test
