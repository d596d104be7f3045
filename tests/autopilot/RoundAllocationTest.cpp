// The seeded autopilot round, once warm, allocates nothing in its frames:
// driving, traffic, collisions with their sparks, pick-ups, deliveries and
// messages. Counted: operator new and Bullet's blocks that reach malloc.
// Frames in which the vendor's analytics queues, sends or stores events
// are left out: its batches are network work, not the round's.
#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>
#include <string>

#include "app/Options.h"
#include "app/Services.h"
#include "content/Scenes.h"
#include "platform/ads_sdk/HouseAdNetworks.h"
#include "platform/ads_sdk/HouseAnalytics.h"
#include "platform/core/Runtime.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/web/WebService.h"
#include "state/Controller_StaticValues.h"
#include "support/AllocationCounter.h"

namespace taxi {
namespace {

using S = Controller_StaticValues;

std::size_t allocations() { return test::allocationCount() + PhysicsWorld::bulletHeapAllocations(); }

TEST(RoundAllocation, SteadyFramesWithCollisionsAndDeliveriesAllocateNothing) {
    namespace fs = std::filesystem;
    const fs::path prefs = fs::temp_directory_path() / ("taxi-alloc-" + std::to_string(::getpid()) + ".db");
    fs::remove(prefs);
    S::ResetStatics();
    {
        AppOptions options;
        options.headless = true;
        options.autopilot = true;
        options.prefs = prefs.string();
        Runtime rt;
        rt.random().setSeed(1);
        addPlatformServices(rt, options);
        registerScenes(rt);
        rt.loadSceneImmediately(kStartupScene);
        rt.loadSceneImmediately("Scene_Game");
        constexpr float kFrame = 1.0f / 60.0f;
        for (int i = 0; i < 10 * 60; ++i) rt.frame(kFrame);

        const auto* ads = rt.service<HouseAdNetworks>();
        const HouseAnalytics* analytics = ads ? ads->houseAnalytics() : nullptr;
        const WebService* web = rt.service<WebService>();
        auto analyticsAtWork = [&] { return analytics && analytics->sending(); };
        const int crashes = S::totalCrash, deliveries = S::totalDelivery;
        std::size_t allocated = 0;
        int counted = 0;
        for (int i = 0; i < 110 * 60; ++i) {
            const std::size_t queued = analytics ? analytics->queued() : 0;
            const bool busy = analyticsAtWork() || (web && web->activeCount() > 0);
            const std::size_t before = allocations();
            rt.frame(kFrame);
            const std::size_t made = allocations() - before;
            if (busy || analyticsAtWork() || (analytics && analytics->queued() != queued)) continue;
            allocated += made;
            ++counted;
            if (made > 0) ADD_FAILURE() << made << " allocation(s) in frame " << rt.time().frameCount();
            if (allocated > 20) break;  // enough said
        }
        EXPECT_EQ(allocated, 0u);
        EXPECT_GT(counted, 100 * 60) << "nearly every frame counted";
        EXPECT_GT(S::totalCrash, crashes) << "the counted frames had collisions";
        EXPECT_GT(S::totalDelivery, deliveries) << "and deliveries";
        rt.clear();
    }
    S::ResetStatics();
    fs::remove(prefs);
}

}  // namespace
}  // namespace taxi
