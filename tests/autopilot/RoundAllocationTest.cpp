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

TEST(RoundAllocation, SteadyFramesWithCollisionsAndDeliveriesAllocateNothing) {
    test::SeededRound round(1, "alloc", "http://127.0.0.1:9");  // nothing listens on the discard port
    Runtime& rt = round.rt();
    constexpr float kFrame = 1.0f / 60.0f;
    for (int i = 0; i < 10 * 60; ++i) rt.frame(kFrame);

    const auto* ads = rt.service<HouseAdNetworks>();
    const HouseAnalytics* analytics = ads ? ads->houseAnalytics() : nullptr;
    ASSERT_NE(analytics, nullptr);
    const int crashes = S::totalCrash, deliveries = S::totalDelivery;
    std::size_t allocated = 0;
    int batches = 0, failures = 0;
    for (int i = 0; i < 110 * 60; ++i) {
        const bool wasSending = analytics->sending();
        const std::size_t queued = analytics->queued();
        const std::size_t before = allocations();
        rt.frame(kFrame);
        const std::size_t made = allocations() - before;
        if (!wasSending && analytics->sending()) ++batches;
        if (wasSending && !analytics->sending() && analytics->queued() >= queued) ++failures;
        allocated += made;
        if (made > 0) ADD_FAILURE() << made << " allocation(s) in frame " << rt.time().frameCount();
        if (allocated > 20) break;  // enough said
    }
    EXPECT_EQ(allocated, 0u);
    EXPECT_GE(batches, 3) << "the counted frames sent analytics batches";
    EXPECT_GE(failures, 3) << "which failed and were kept";
    const auto* settings = rt.service<SettingsStore>();
    ASSERT_NE(settings, nullptr);
    EXPECT_TRUE(settings->hasKey(HouseAnalytics::kQueueKey)) << "and stored";
    EXPECT_GT(S::totalCrash, crashes) << "the counted frames had collisions";
    EXPECT_GT(S::totalDelivery, deliveries) << "and deliveries";
}

}  // namespace
}  // namespace taxi
