// The taxi on the real physics: it accelerates through the gears, brakes to a
// stop, holds on a slope, leans little in hard turns, locks its rear wheels on
// the hand brake, and the drive allocates nothing.
#include <algorithm>
#include <cmath>
#include <vector>

#include "content/MeshShapes.h"
#include "platform/physics/MeshCollider.h"
#include "platform/render/Mesh.h"
#include "support/AllocationCounter.h"
#include "vehicle/TyreSmoke.h"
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

// Rolling fast with the pedal up, the gearbox still shifts up, but it holds
// each gear a while (1.5 s past the 0.4 s change) instead of at once as
// under throttle.
TEST_F(VehicleFixture, CoastingFastShiftsUpAndHoldsEachGear) {
    spawnTaxi();
    seconds(1);
    ASSERT_EQ(controller->currentGear, 1);
    controller->body()->setVelocity({0, 0, 68 / kMph});
    std::vector<int> gears{controller->currentGear};
    std::vector<int> atFrame{0};
    for (int i = 1; i <= 60 * 5; ++i) {
        frames(1);
        if (controller->currentGear != gears.back()) {
            gears.push_back(controller->currentGear);
            atFrame.push_back(i);
        }
    }
    ASSERT_GE(gears.size(), 3u) << "two shifts up while coasting; now " << mph() << " mph";
    EXPECT_EQ(gears[1], 2);
    EXPECT_EQ(gears[2], 3);
    EXPECT_NEAR(atFrame[1] * kFrame, 0.4f, 0.1f) << "the first change takes its 0.4 s";
    EXPECT_GE((atFrame[2] - atFrame[1]) * kFrame, 1.85f) << "the next waits out the hold";
    EXPECT_LT(controller->verticalInput, 0.1f) << "all without the pedal";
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

// Full lock at speed, on and off the pedal: the body leans a few degrees
// and all four wheels stay on the road.
TEST_F(VehicleFixture, HardTurnsLeanALittleAndKeepAllFourWheelsDown) {
    struct Row {
        float mph;
        bool pedal;
    };
    for (const Row row : {Row{30, true}, Row{40, false}, Row{50, false}, Row{50, true}}) {
        SCOPED_TRACE(testing::Message() << row.mph << " mph, pedal " << row.pedal);
        spawnTaxi();
        seconds(1);
        ASSERT_TRUE(accelerateTo(row.mph, 30));
        S::isAccPressed = row.pedal;
        S::isPressed = S::isLeftPressed = true;
        float lean = 0;
        int lifted = 0;
        for (int i = 0; i < 60 * 4; ++i) {
            frames(1);
            lean = std::max(lean, std::acos(std::min(car->transform().up().y, 1.0f)) * math::kRad2Deg);
            lifted += controller->groundedWheels < 4 ? 1 : 0;
        }
        EXPECT_LT(lean, 7.0f) << "degrees";
        EXPECT_EQ(lifted, 0) << "frames with a wheel off the road";
        S::ResetStatics();
        S::currentGameState = S::GAME_PLAY;
        S::currentControl = 2;
        rt.destroyImmediate(*car);
    }
}

// The hand-brake button locks the rear wheels while it is held, even with
// the accelerator down; the locked tyres smoke; let go, they roll again.
TEST_F(VehicleFixture, HandBrakeButtonLocksTheRearWheelsWhileHeld) {
    spawnTaxi();
    seconds(1);
    ASSERT_TRUE(accelerateTo(40, 20));
    std::vector<TyreSmoke*> smokes;
    car->getComponentsInChildren(smokes);
    ASSERT_EQ(smokes.size(), 2u);
    S::isAccPressed = S::isHBPressed = true;
    seconds(0.5f);
    const float before = mph();
    seconds(0.5f);
    EXPECT_LT(mph(), before - 3) << "it slows down";
    for (const int rear : {2, 3}) EXPECT_EQ(wheel(rear).rpm(), 0.0f) << "rear wheel " << rear << " locked";
    for (const int front : {0, 1}) EXPECT_GT(wheel(front).rpm(), 100.0f) << "front wheel " << front << " rolls";
    for (const TyreSmoke* s : smokes) EXPECT_GT(s->livePuffs(), 5);
    S::isHBPressed = false;
    seconds(1);
    for (const int rear : {2, 3}) EXPECT_GT(wheel(rear).rpm(), 100.0f) << "rear wheel " << rear << " free";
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
