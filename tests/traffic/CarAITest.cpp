// CarAI on the city's traffic car model: steering to waypoints, the drive
// rule, the sensors' avoidance, backing up, respawning, scoring contacts,
// standing orders outside GAME_PLAY, a lap of a loop, and no allocation.
#include <gtest/gtest.h>

#include <cmath>

#include "content/TrafficVehicles.h"
#include "platform/physics/WheelCollider.h"
#include "support/AllocationCounter.h"
#include "traffic/CarAI.h"
#include "traffic/TrafficFixture.h"

namespace taxi::test {
namespace {

struct CarAITest : TrafficFixture {
    TrafficArt art = makeTrafficArt();
    GameObject* car = nullptr;
    CarAI* ai = nullptr;
    Rigidbody* body = nullptr;

    /// A traffic car at `at` facing north (+z), driving to the given waypoints.
    void spawn(const Vec3& at, const std::vector<Vec3>& points, const Quat& rotation = Quat(1, 0, 0, 0)) {
        car = &buildTrafficCar(rt, art, "TrafficCar_Test", 0, waypoints(points), 0, at, rotation);
        ai = car->getComponent<CarAI>();
        body = car->getComponent<Rigidbody>();
        ASSERT_NE(ai, nullptr);
    }
    /// Hanging in the air, so nothing but the test moves it.
    void floating(const std::vector<Vec3>& points) {
        spawn({0, 20, 0}, points);
        body->setUseGravity(false);
    }
    [[nodiscard]] float frontSteer() const { return ai->wheelFL->steerAngle(); }
};

TEST_F(CarAITest, SteersTowardTheWaypointAbout180) {
    floating({{0, 20, 50}});
    frames(1);
    EXPECT_FLOAT_EQ(frontSteer(), 180);
    EXPECT_FLOAT_EQ(ai->wheelFR->steerAngle(), 180);
    ai->path[0]->transform().setPosition({30, 0, 30});  // right ahead, at 45 degrees; its height does not count
    frames(1);
    EXPECT_NEAR(frontSteer(), 180 + ai->maxSteer * std::sqrt(0.5f), 0.05f);
    ai->path[0]->transform().setPosition({-30, 0, 30});
    frames(1);
    EXPECT_NEAR(frontSteer(), 180 - ai->maxSteer * std::sqrt(0.5f), 0.05f);
}

TEST_F(CarAITest, ReachingAWaypointMovesOnAndWraps) {
    floating({{0, 20, 10}, {0, 20, 40}, {0, 20, 5.9f}});
    ai->distFromPath = 6;
    frames(1);
    EXPECT_EQ(ai->currentPathObj, 0);  // 10 m away
    ai->currentPathObj = 2;
    frames(1);
    EXPECT_EQ(ai->currentPathObj, 0);  // 5.9 m: reached, back to the first
}

// Over the top speed the motor lets go and the brake holds, unless the road
// ahead is clear (the centre sensor then releases the brake); a hit on
// "Terrain" changes nothing.
TEST_F(CarAITest, TopSpeedRule) {
    floating({{0, 20, 500}});
    ai->topSpeed = 150;
    ai->decellarationSpeed = 10;
    box("Ramp", {0, 20, car->transform().position().z + ai->frontSensorStartPoint + 2}, {6, 6, 1}, "Terrain");
    struct Row {
        float kmh;
        float motor, brake;
    };
    for (const Row& r : {Row{151, 0, 10}, Row{150, ai->maxTorque, 0}}) {
        body->setVelocity({0, 0, r.kmh / 3.6f});
        body->setAngularVelocity(Vec3(0));
        car->transform().setPosition({0, 20, 0});
        rt.frame(0.0f);  // no physics step: the speed is exactly as set
        EXPECT_EQ(ai->currentSpeed, r.kmh);
        EXPECT_FLOAT_EQ(ai->wheelRL->motorTorque(), r.motor) << r.kmh;
        EXPECT_FLOAT_EQ(ai->wheelRR->brakeTorque(), r.brake) << r.kmh;
    }
}

TEST_F(CarAITest, AvoidanceBySensor) {
    floating({{0, 20, 500}});
    ai->sensorLength = 5;
    ai->frontSensorStartPoint = 5;
    ai->frontSensorSideDist = 5;
    ai->sidewaySensorLength = 5;
    ai->avoidSpeed = 10;
    struct Row {
        const char* where;
        Vec3 at;
        int flag;
        float s;
    };
    const Row rows[] = {
        {"right side", {3, 20, 0}, 1, -0.5f},
        {"left side", {-3, 20, 0}, 1, 0.5f},
        {"front right", {5, 20, 8}, 1, -1},
        {"front left", {-5, 20, 8}, 1, 1},
        {"front right slant", {6.7f, 20, 8.6f}, 1, -0.5f},
        {"dead ahead, square on", {0, 20, 9}, 1, 1},
    };
    for (const Row& r : rows) {
        GameObject& o = box("Obstacle", r.at, {0.6f, 2, 0.6f});
        car->transform().setPositionAndRotation({0, 20, 0}, Quat(1, 0, 0, 0));
        frames(CarAI::kSenseEvery);
        EXPECT_EQ(ai->flag, r.flag) << r.where;
        EXPECT_FLOAT_EQ(ai->avoidance(), r.s) << r.where;
        EXPECT_FLOAT_EQ(frontSteer(), 10 * r.s) << r.where;
        rt.destroyImmediate(o);
    }
    // A wall of "Terrain" ahead is no obstacle: the waypoint steers.
    GameObject& ramp = box("Ramp", {0, 20, 8}, {20, 2, 1}, "Terrain");
    frames(CarAI::kSenseEvery);
    EXPECT_EQ(ai->flag, 0);
    EXPECT_FLOAT_EQ(frontSteer(), 180);
    rt.destroyImmediate(ramp);
}

TEST_F(CarAITest, StuckCarBacksUpWithMirroredSteering) {
    floating({{0, 20, 500}});
    box("Post", {2, 20, 0}, {0.6f, 2, 0.6f});  // on the right side ray
    seconds(1.9f);
    EXPECT_FALSE(ai->reversing);
    EXPECT_GT(ai->wheelRL->motorTorque(), 0);
    EXPECT_FLOAT_EQ(frontSteer(), -0.5f * ai->avoidSpeed);
    seconds(0.2f);
    EXPECT_TRUE(ai->reversing);
    EXPECT_FLOAT_EQ(ai->wheelRL->motorTorque(), -ai->maxTorque);
    EXPECT_FLOAT_EQ(frontSteer(), 0.5f * ai->avoidSpeed);
    seconds(1.3f);
    EXPECT_TRUE(ai->reversing);
    seconds(0.2f);
    EXPECT_FALSE(ai->reversing);
}

TEST_F(CarAITest, SlowMomentsAddUpToARespawn) {
    floating({{7, 0, 100}, {0, 0, 200}});
    ai->currentPathObj = 1;  // the previous waypoint is the first, at x 7
    car->transform().setRotation(math::euler(0, 90, 20));
    seconds(3);
    body->setVelocity({0, 0, 5});
    seconds(0.5f);
    const Vec3 before = car->transform().position();
    body->setVelocity(Vec3(0));
    seconds(1.9f);
    EXPECT_NEAR(car->transform().position().y, before.y, 1e-3f);
    seconds(0.2f);
    const Vec3 after = car->transform().position();
    EXPECT_NEAR(after.x, 7, 1e-3f);
    EXPECT_NEAR(after.y, before.y + 4, 0.05f);
    EXPECT_NEAR(after.z, before.z, 0.05f);
    EXPECT_LT(math::angle(car->transform().rotation(), Quat(1, 0, 0, 0)), 0.5f);
    EXPECT_LT(ai->respawnCounter, 0.2f);
}

TEST_F(CarAITest, EveryContactWithTheTaxiScores) {
    floating({{0, 20, 500}});
    GameObject& taxiCar = rt.createObject("Car");
    taxiCar.transform().setPosition({0, 20, -8});
    auto& taxiBody = taxiCar.addComponent<Rigidbody>();
    taxiBody.setUseGravity(false);
    taxiBody.setMass(1500);
    GameObject& shell = rt.createObject("Collider_Body", &taxiCar);
    shell.addComponent<BoxCollider>().setSize({1.7f, 1, 4.4f});
    for (int hit = 0; hit < 3; ++hit) {
        car->transform().setPositionAndRotation({0, 20, 0}, Quat(1, 0, 0, 0));
        body->setVelocity(Vec3(0));
        taxiCar.transform().setPositionAndRotation({0, 20, -6}, Quat(1, 0, 0, 0));
        taxiBody.setVelocity({0, 0, 6});
        seconds(0.5f);
        taxiBody.setVelocity({0, 0, -6});
        seconds(0.5f);
    }
    EXPECT_EQ(S::currentScore, 150);
    EXPECT_TRUE(S::showScorePrompt);
    EXPECT_EQ(S::scorePromptValue, 50);
}

TEST_F(CarAITest, OtherCarsScoreNothing) {
    floating({{0, 20, 500}});
    GameObject& other = rt.createObject("TrafficCar_Other");
    other.transform().setPosition({0, 20, -6});
    auto& b = other.addComponent<Rigidbody>();
    b.setUseGravity(false);
    other.addComponent<BoxCollider>().setSize({1.7f, 1, 4.4f});
    b.setVelocity({0, 0, 6});
    seconds(1);
    EXPECT_EQ(S::currentScore, 0);
    EXPECT_FALSE(S::showScorePrompt);
}

TEST_F(CarAITest, PausedCarsKeepTheirOrders) {
    floating({{30, 20, 30}});
    frames(CarAI::kSenseEvery);
    const float steer = frontSteer(), motor = ai->wheelRL->motorTorque(), still = ai->respawnCounter;
    S::currentGameState = S::GAME_PAUSE;
    box("Post", {2, 20, 0}, {0.6f, 2, 0.6f});
    ai->path[0]->transform().setPosition({-30, 20, 30});
    seconds(3);
    EXPECT_FLOAT_EQ(frontSteer(), steer);
    EXPECT_FLOAT_EQ(ai->wheelRL->motorTorque(), motor);
    EXPECT_FALSE(ai->reversing);
    EXPECT_EQ(ai->respawnCounter, still);
}

// The real model on flat ground laps a 50 m square without leaving it.
TEST_F(CarAITest, DrivesALapOfASquareLoop) {
    ground();
    std::vector<Vec3> loop;
    const Vec3 corners[] = {{0, 0, 0}, {0, 0, 50}, {50, 0, 50}, {50, 0, 0}};
    for (int k = 0; k < 4; ++k)
        for (int s = 0; s < 5; ++s) loop.push_back(corners[k] + (corners[(k + 1) % 4] - corners[k]) * (s / 5.0f));
    spawn({0, 0, 5}, loop);
    ai->currentPathObj = 1;
    int reached = 0, last = ai->currentPathObj;
    float farthest = 0;
    for (int i = 0; i < static_cast<int>(40 / kFrame) && reached < static_cast<int>(loop.size()); ++i) {
        rt.frame(kFrame);
        if (ai->currentPathObj != last) {
            ++reached;
            last = ai->currentPathObj;
        }
        const Vec3 p = car->transform().position();
        // Distance from the square's edge, inside or out.
        const float inside = std::min({p.x, 50 - p.x, p.z, 50 - p.z});
        const float outside = std::max({-p.x, p.x - 50, -p.z, p.z - 50});
        farthest = std::max(farthest, inside > 0 ? inside : outside);
    }
    EXPECT_EQ(reached, static_cast<int>(loop.size()));
    EXPECT_LT(farthest, 3);
    EXPECT_GT(car->transform().up().y, 0.9f);  // on its wheels
}

TEST_F(CarAITest, FramesDoNotAllocate) {
    ground();
    spawn({0, 0, 0}, {{0, 0, 30}, {30, 0, 30}, {30, 0, 0}, {0, 0, 0}});
    box("Post", {2.5f, 1, 8}, {0.6f, 2, 0.6f});
    seconds(1);
    AllocationScope scope;
    seconds(2);
    EXPECT_EQ(scope.count(), 0u);
}

}  // namespace
}  // namespace taxi::test
