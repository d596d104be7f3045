// The seeded autopilot round, once warm, allocates nothing in its frames:
// driving, traffic, collisions with their sparks, pick-ups, deliveries,
// messages, and the vendor's analytics sending batches to a service that
// is not there and storing its queue after each failed try. Counted:
// operator new and Bullet's blocks that reach malloc, in every frame.
#include <gtest/gtest.h>

#include <string>

#include "SeededRound.h"
#include "platform/ads_sdk/HouseAdNetworks.h"
#include "platform/ads_sdk/HouseAnalytics.h"
#include "platform/core/Runtime.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/settings/SettingsStore.h"
#include "state/Controller_StaticValues.h"
#include "support/AllocationCounter.h"

namespace taxi {
namespace {

using S = Controller_StaticValues;

std::size_t allocations() { return test::allocationCount() + PhysicsWorld::bulletHeapAllocations(); }

// A whole 600 s round: the first 10 s warm up, the rest are counted.
constexpr int kWarmFrames = 10 * 60;
constexpr int kCountedFrames = 590 * 60;

struct Counted {
    std::size_t allocated = 0;
    int batches = 0, failures = 0, crashes = 0, deliveries = 0;
};

Counted countSteadyFrames(Runtime& rt) {
    constexpr float kFrame = 1.0f / 60.0f;
    for (int i = 0; i < kWarmFrames; ++i) rt.frame(kFrame);
    const auto* ads = rt.service<HouseAdNetworks>();
    const HouseAnalytics* analytics = ads ? ads->houseAnalytics() : nullptr;
    EXPECT_NE(analytics, nullptr);
    Counted c;
    const int crashes = S::totalCrash, deliveries = S::totalDelivery;
    for (int i = 0; i < kCountedFrames; ++i) {
        const bool wasSending = analytics && analytics->sending();
        const std::size_t queued = analytics ? analytics->queued() : 0;
        const std::size_t before = allocations();
        rt.frame(kFrame);
        const std::size_t made = allocations() - before;
        if (analytics && !wasSending && analytics->sending()) ++c.batches;
        if (analytics && wasSending && !analytics->sending() && analytics->queued() >= queued) ++c.failures;
        if (made > 0 && c.allocated < 20) ADD_FAILURE() << made << " allocation(s) in frame " << rt.time().frameCount();
        c.allocated += made;
    }
    c.crashes = S::totalCrash - crashes;
    c.deliveries = S::totalDelivery - deliveries;
    return c;
}

TEST(RoundAllocation, SteadyFramesWithCollisionsAndDeliveriesAllocateNothing) {
    test::SeededRound round(1, "alloc", "http://127.0.0.1:9");  // nothing listens on the discard port
    Runtime& rt = round.rt();
    const Counted c = countSteadyFrames(rt);
    EXPECT_EQ(c.allocated, 0u);
    EXPECT_GE(c.batches, 3) << "the counted frames sent analytics batches";
    EXPECT_GE(c.failures, 3) << "which failed and were kept";
    const auto* settings = rt.service<SettingsStore>();
    ASSERT_NE(settings, nullptr);
    EXPECT_TRUE(settings->hasKey(HouseAnalytics::kQueueKey)) << "and stored";
    EXPECT_GT(c.crashes, 0) << "the counted frames had collisions";
    EXPECT_GT(c.deliveries, 0) << "and deliveries";
}

// The city with 13 physics cars (the taxi and twelve traffic cars on wheel
// colliders) over the same 600 s: cars meeting cars form new pairs.
TEST(RoundAllocation, ThirteenPhysicsCarsAllocateNothing) {
    const TrafficMix mix{.physicsCars = 12, .gliding = false};
    test::SeededRound round(1, "alloc13", "http://127.0.0.1:9", &mix);
    const Counted c = countSteadyFrames(round.rt());
    EXPECT_EQ(c.allocated, 0u);
    EXPECT_GT(c.deliveries, 0);
}

}  // namespace
}  // namespace taxi
