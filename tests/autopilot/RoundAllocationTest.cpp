// The seeded autopilot round, once warm, allocates nothing in its frames:
// driving, traffic, collisions with their sparks, pick-ups, deliveries,
// messages, and the vendor's analytics sending batches to a service that
// is not there and storing its queue after each failed try. Counted:
// operator new and Bullet's blocks that reach malloc, in every frame.
// Crashes do not wait for the seed to bring them: now and then a traffic
// car is set down across the taxi's way.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "SeededRound.h"
#include "platform/ads_sdk/HouseAdNetworks.h"
#include "platform/ads_sdk/HouseAnalytics.h"
#include "platform/core/Runtime.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/physics/Rigidbody.h"
#include "platform/settings/SettingsStore.h"
#include "state/Controller_StaticValues.h"
#include "support/AllocationCounter.h"
#include "traffic/CarAI.h"

namespace taxi {
namespace {

using S = Controller_StaticValues;

std::size_t allocations() { return test::allocationCount() + PhysicsWorld::bulletHeapAllocations(); }

// A whole 600 s round: the first 10 s warm up, the rest are counted.
constexpr int kWarmFrames = 10 * 60;
constexpr int kCountedFrames = 590 * 60;

struct Counted {
    std::size_t allocated = 0;
    int batches = 0, failures = 0, crashes = 0, deliveries = 0, staged = 0;
};

// Puts a traffic car across the road a few metres ahead of the taxi.
void blockTheWay(const Rigidbody& taxi, Rigidbody& car) {
    const Vec3 ahead = glm::normalize(taxi.velocity() * Vec3(1, 0, 1));
    car.movePosition(taxi.position() + ahead * 7.0f + Vec3(0, 0.3f, 0));
    car.moveRotation(glm::quatLookAt(Vec3(ahead.z, 0, -ahead.x), Vec3(0, 1, 0)));
    car.setVelocity(Vec3(0));
}

Counted countSteadyFrames(Runtime& rt) {
    constexpr float kFrame = 1.0f / 60.0f;
    for (int i = 0; i < kWarmFrames; ++i) rt.frame(kFrame);
    const auto* ads = rt.service<HouseAdNetworks>();
    const HouseAnalytics* analytics = ads ? ads->houseAnalytics() : nullptr;
    EXPECT_NE(analytics, nullptr);
    std::vector<CarAI*> found;
    rt.findObjectsOfType(found);
    EXPECT_FALSE(found.empty());
    std::vector<Ref<CarAI>> traffic(found.begin(), found.end());
    const GameObject* car = rt.find("Car");
    const Rigidbody* taxi = car ? car->getComponent<Rigidbody>() : nullptr;
    EXPECT_NE(taxi, nullptr);
    Counted c;
    const int crashes = S::totalCrash, deliveries = S::totalDelivery;
    float sinceStaged = 0;
    for (int i = 0; i < kCountedFrames; ++i) {
        sinceStaged += kFrame;
        // Often enough for a dozen crashes, rarely enough that the round's
        // clock does not run out over them (a new round is a scene load).
        if (taxi && !traffic.empty() && sinceStaged > 40 && S::currentGameState == S::GAME_PLAY &&
            glm::length(taxi->velocity()) > 9) {
            if (CarAI* other = traffic[static_cast<std::size_t>(c.staged) % traffic.size()].get())
                if (Rigidbody* body = other->gameObject().getComponent<Rigidbody>()) blockTheWay(*taxi, *body);
            ++c.staged;
            sinceStaged = 0;
        }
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
    EXPECT_GE(c.staged, 8) << "cars were put in the taxi's way";
    EXPECT_GE(c.crashes, c.staged / 2) << "the counted frames had collisions";
    EXPECT_GT(c.deliveries, 0) << "and deliveries";
}

// The city with 13 physics cars (the taxi and twelve traffic cars on wheel
// colliders) over the same 600 s: cars meeting cars form new pairs.
TEST(RoundAllocation, ThirteenPhysicsCarsAllocateNothing) {
    const TrafficMix mix{.physicsCars = 12, .gliding = false};
    test::SeededRound round(1, "alloc13", "http://127.0.0.1:9", &mix);
    const Counted c = countSteadyFrames(round.rt());
    EXPECT_EQ(c.allocated, 0u);
    EXPECT_GE(c.crashes, c.staged / 2) << c.staged << " cars put in the taxi's way";
    EXPECT_GT(c.deliveries, 0);
}

}  // namespace
}  // namespace taxi
