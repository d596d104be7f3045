// The taxi on the real physics: it accelerates through the gears, brakes to a
// stop, holds on a slope, and the drive allocates nothing.
#include <cmath>
#include <vector>

#include "content/MeshShapes.h"
#include "platform/physics/MeshCollider.h"
#include "platform/render/Mesh.h"
#include "support/AllocationCounter.h"
#include "vehicle/VehicleFixture.h"

namespace taxi::test {
namespace {

TEST_F(VehicleFixture, AcceleratorFromStandstillReachesSecondGearAndFortyMph) {
    spawnTaxi();
    seconds(1);
    ASSERT_TRUE(accelerateTo(40, 20)) << mph();
    EXPECT_GE(controller->currentGear, 2);
    // It went straight.
    EXPECT_LT(std::fabs(car->transform().position().x), 1.5f);
    EXPECT_GT(car->transform().up().y, 0.98f);
}

// Braking from speed, the gearbox steps down one gear at a time as the taxi
// slows, and it pulls away again from the low gear.
TEST_F(VehicleFixture, SlowingDownShiftsThroughTheGears) {
    spawnTaxi();
    seconds(1);
    ASSERT_TRUE(accelerateTo(70, 30)) << mph();
    const int top = controller->currentGear;
    ASSERT_GE(top, 3);
    std::vector<int> gears{top};
    std::vector<float> speeds{mph()};
    S::isBrakePressed = true;
    for (int i = 0; i < 60 * 20 && mph() > 10; ++i) {
        frames(1);
        if (controller->currentGear != gears.back()) {
            gears.push_back(controller->currentGear);
            speeds.push_back(mph());
        }
    }
    S::isBrakePressed = false;
    ASSERT_LE(mph(), 10.0f) << "it slows down";
    for (std::size_t i = 1; i < gears.size(); ++i) {
        EXPECT_EQ(gears[i], gears[i - 1] - 1) << "one gear down at a time, at " << speeds[i] << " mph";
        EXPECT_LT(speeds[i], speeds[i - 1]) << "each at a lower speed";
    }
    EXPECT_LE(gears.back(), 2) << "down from gear " << top << " to " << gears.back() << " below 10 mph";
    EXPECT_GE(gears.back(), 1);
    ASSERT_TRUE(accelerateTo(25, 20)) << "and it pulls away again";
}

TEST_F(VehicleFixture, BrakingFromSpeedStopsIt) {
    spawnTaxi();
    seconds(1);
    ASSERT_TRUE(accelerateTo(60, 25));
    // Distance from the moment the pedal axis turns to braking.
    S::isBrakePressed = true;
    while (controller->verticalInput >= 0) frames(1);
    const float startZ = car->transform().position().z;
    for (int i = 0; i < 60 * 15 && mph() > 0.5f; ++i) frames(1);
    S::isBrakePressed = false;
    EXPECT_LT(mph(), 0.5f);
    EXPECT_LT(car->transform().position().z - startZ, 48.0f) << "from 60 mph";
    seconds(1);
    EXPECT_LT(mph(), 0.5f) << "and stays stopped";
}

TEST_F(VehicleFixture, StandingOnAGentleSlopeItDoesNotRollAway) {
    // A 7 % slope rising northward from z = 60; the taxi set down on it, nose uphill.
    constexpr float kPitch = -4;
    ground({0, 0, 60}, kPitch);
    const float height = 40 * std::tan(4 * math::kDeg2Rad);
    spawnTaxi({0, height + 0.05f, 100}, math::euler(kPitch, 0, 0));
    seconds(2);
    ASSERT_GT(car->transform().position().y, 2.0f) << "on the slope";
    const Vec3 parked = car->transform().position();
    seconds(10);
    EXPECT_LT(glm::distance(car->transform().position(), parked), 0.1f);
    EXPECT_TRUE(controller->brakingAuto);

    // Released downhill (nose down), it holds the same way.
    rt.destroyImmediate(*car);
    spawnTaxi({6, height + 0.05f, 100}, math::euler(-kPitch, 180, 0));
    seconds(2);
    const Vec3 facingDown = car->transform().position();
    seconds(10);
    EXPECT_LT(glm::distance(car->transform().position(), facingDown), 0.1f);
}

TEST_F(VehicleFixture, JumpsARampAtSpeedAndLandsOnItsWheels) {
    auto ramp = wedge(8, 9, 1.1f);
    GameObject& r = rt.createObject("Ramp");
    r.transform().setPosition({0, 0, 120});
    r.addComponent<MeshCollider>().setMesh(ramp->vertices(), ramp->triangles());
    spawnTaxi();
    seconds(1);
    ASSERT_TRUE(accelerateTo(50, 20));
    S::isAccPressed = true;
    bool airborne = false;
    for (int i = 0; i < 60 * 6 && car->transform().position().z < 180; ++i) {
        frames(1);
        airborne |= controller->groundedWheels == 0 && car->transform().position().z > 120;
    }
    EXPECT_GT(car->transform().position().z, 180.0f) << "it went over the ramp";
    EXPECT_TRUE(airborne);
    seconds(2);
    EXPECT_GT(car->transform().up().y, 0.95f) << "landed on its wheels";
    EXPECT_EQ(controller->groundedWheels, 4);
}

TEST_F(VehicleFixture, DrivingAllocatesNothing) {
    spawnTaxi();
    seconds(1);
    S::isAccPressed = true;
    seconds(4);  // through the first shifts: routine frames come back to the pool
    AllocationScope scope;
    for (int i = 0; i < 300; ++i) {
        S::isPressed = (i / 60) % 2 == 1;
        S::isRightPressed = (i / 120) % 2 == 1;
        rt.frame(kFrame);
    }
    EXPECT_EQ(scope.count(), 0u);
    EXPECT_GT(car->transform().up().y, 0.9f) << "still on its wheels";
    EXPECT_FALSE(controller->colliding) << "only the wheels touch the road";
}

}  // namespace
}  // namespace taxi::test
