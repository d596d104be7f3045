// A run with the start-up scene's ad objects over scripted networks, without
// a web service (so the configuration answers are set by the test), a
// 1280 × 720 screen and in-memory settings. Records the five notifications.
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "AdStatics.h"
#include "FakeAdNetworks.h"
#include "ads/AdAnalytics.h"
#include "ads/AdCoVideoAdCalling.h"
#include "ads/AdEngine.h"
#include "ads/AdLoading.h"
#include "ads/AdsManager.h"
#include "content/AdObjects.h"
#include "platform/core/Runtime.h"
#include "platform/render/Screen.h"
#include "platform/settings/SettingsStore.h"
#include "state/Controller_StaticValues.h"

namespace taxi::test {

// Tests script the two fake networks, call configure() with the three priority lists, start a flow
// on the engine and run frames until the answers have come through. They then compare the recorded
// notifications and the fakes' call logs.
struct AdFixture : ::testing::Test {
    static constexpr float kFrame = 1.0f / 60.0f;

    Runtime rt;
    SettingsStore* prefs = nullptr;
    FakeAdNetworks* networks = nullptr;
    AdEngine* engine = nullptr;
    std::vector<std::string> heard;
    InternetReachability reach = InternetReachability::ViaLocalAreaNetwork;

    AdFixture() {
        // The ad classes keep static state, so what an earlier test left behind is cleared before
        // anything is built.
        resetAdStatics();
        prefs = &rt.addService(SettingsStore::inMemory(rt.log()));
        networks = &rt.addService(std::make_unique<FakeAdNetworks>());
        rt.addService(std::make_unique<Screen>(1280, 720));
        // Comes after the services, so the ad objects find them in place; the engine instance read
        // next exists only from here on.
        buildAdObjects(rt);
        engine = AdEngine::_instance;
        // The lambda reads the member at each call, so a test goes offline simply by assigning
        // reach.
        engine->reachability = [this] { return reach; };
        listen(AdEngine::OnLoadingAd, "loading");
        listen(AdEngine::OnAdLoaded, "loaded");
        listen(AdEngine::OnSorryPrompt, "sorry");
        listen(AdEngine::OnInterLoadingAd, "interLoading");
        listen(AdEngine::OnInterAdLoaded, "interLoaded");
        frames(2);
    }
    // The body runs before the members are destroyed, so the statics are reset while the runtime
    // and the list the listeners write to still exist.
    ~AdFixture() override { AdEngine::ResetStatics(); }

    void listen(AdEvent<>& event, std::string name) {
        // The name is captured by value because the handler outlives this call.
        event.subscribe([this, name] { heard.push_back(name); });
    }
    void frames(int n, float dt = kFrame) {
        for (int i = 0; i < n; ++i) rt.frame(dt);
    }
    /// The lists as the ad service would have sent them, then each kind's start-up.
    void configure(std::vector<int> banner, std::vector<int> inter, std::vector<int> video, int type = 1) {
        engine->bannerPriority = std::move(banner);
        engine->fulladPriority = std::move(inter);
        engine->videoadPriority = std::move(video);
        engine->fulladType = type;
        engine->initializebannerSdk();
        engine->initializefulladSdk();
        engine->initializevideoadSdk();
        // Lets the start-up calls finish; a test that needs more time runs further frames itself.
        frames(3);
    }
    [[nodiscard]] bool active(const char* path) const {
        GameObject* o = rt.findIncludingInactive(path);
        return o && o->activeInHierarchy();
    }
    [[nodiscard]] std::string heardText() const {
        std::string out;
        for (const auto& h : heard) out += (out.empty() ? "" : ",") + h;
        return out;
    }
};

}  // namespace taxi::test
