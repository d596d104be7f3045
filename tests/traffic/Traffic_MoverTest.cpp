// Traffic_Mover: waypoints reached and wrapped, starting waypoints by name,
// waiting behind a car on layer "CAR", moving in every game state.
#include <gtest/gtest.h>

#include "content/TrafficVehicles.h"
#include "traffic/TrafficFixture.h"
#include "traffic/Traffic_Mover.h"

namespace taxi::test {
namespace {

// Puts a Traffic_Mover on a bare object, runs frames or whole seconds, and checks which waypoint
// it aims for and how far it has travelled. spawn() overwrites vehicle and mover, so the tests
// that spawn in a loop destroy the old object at the end of each round. Changes to currentTarget
// come after spawn() and before the first frame, because that frame already acts on the value.
struct MoverTest : TrafficFixture {
    GameObject* vehicle = nullptr;
    Traffic_Mover* mover = nullptr;

    void spawn(const char* name, const std::vector<Vec3>& points, const Vec3& at = Vec3(0)) {
        vehicle = &rt.createObject(name);
        vehicle->transform().setPosition(at);
        mover = &vehicle->addComponent<Traffic_Mover>();
        mover->path = waypoints(points);
    }
    // The box is 4.4 long, so its back lies 2.2 before the given z.
    GameObject& parkedCar(const Vec3& at, bool onCarLayer) {
        GameObject& o = box("Parked", at, {1.8f, 1.4f, 4.4f});
        if (onCarLayer) o.setLayer(trafficLayer(rt));
        return o;
    }
};

TEST_F(MoverTest, ReachesAWaypointInsideTheMinimumDistance) {
    struct Row {
        float distance;
        int target;
    };
    for (const Row& r : {Row{1.9f, 1}, Row{2.0f, 0}}) {
        spawn("TrafficCar_X", {{0, 5, r.distance}, {0, 0, 50}});
        rt.frame(kFrame);
        EXPECT_EQ(mover->currentTarget, r.target) << r.distance;
        EXPECT_TRUE(mover->isSteer);
        rt.destroyImmediate(*vehicle);
    }
}

TEST_F(MoverTest, AfterTheLastWaypointHeadsForTheFirst) {
    spawn("TrafficCar_X", {{0, 0, -40}, {0, 0, 30}, {0, 0, 1}});
    // Index 2 is the last of three and lies 1 unit ahead, so the first frame reaches it and has to
    // wrap.
    mover->currentTarget = 2;
    rt.frame(kFrame);
    EXPECT_EQ(mover->currentTarget, 0);
    seconds(1);
    // Turned round toward (0, 0, -40) and moving there at its speed.
    EXPECT_LT(vehicle->transform().forward().z, -0.9f);
    EXPECT_LT(vehicle->transform().position().z, -2.5f);
}

TEST_F(MoverTest, StartingWaypointByName) {
    struct Row {
        const char* name;
        int target;
    };
    const Row rows[] = {
        {"TrafficCar_1_A", 47}, {"TrafficCar_2_C", 4}, {"TrafficCar_4_C", 14}, {"van_A", 26}, {"van_B", 1},
        {"TrafficCar_5_A", 3},  {"van_b", 3}};
    std::vector<Vec3> loop;
    for (int i = 0; i < 48; ++i) loop.push_back({0, 0, 1000.0f + static_cast<float>(i)});
    for (const Row& r : rows) {
        spawn(r.name, loop);
        mover->currentTarget = 3;  // the scene's value, kept for names without a start
        rt.frame(kFrame);
        EXPECT_EQ(mover->currentTarget, r.target) << r.name;
        rt.destroyImmediate(*vehicle);
    }
}

TEST_F(MoverTest, WaitsWhileACarIsJustAhead) {
    spawn("TrafficCar_X", {{0, 0, 200}});
    // Its back 0.8 m ahead of the ball's front: inside 1 unit of travel.
    GameObject& ahead = parkedCar({0, 0, 2 + 0.8f + 2.2f}, true);
    seconds(1);
    EXPECT_NEAR(vehicle->transform().position().z, 0, 1e-4f);
    rt.destroyImmediate(ahead);
    seconds(1);
    // The second spent waiting adds nothing: the distance is one second at full speed.
    EXPECT_NEAR(vehicle->transform().position().z, mover->speed, 0.2f);
}

// The vehicles of one loop queue behind each other, colliders or not: the
// one behind looks at the one ahead on its own loop every frame.
TEST_F(MoverTest, QueuesBehindTheVehicleAheadOnItsLoop) {
    const std::vector<ObjectRef> loop = waypoints({{0, 0, 200}, {0, 0, -200}});
    auto glider = [&](const char* name, float z) -> GameObject& {
        GameObject& o = rt.createObject(name);
        o.transform().setPosition({0, 0, z});
        auto& m = o.addComponent<Traffic_Mover>();
        m.path = loop;
        return o;
    };
    GameObject& front = glider("Front", 4.5f);
    GameObject& back = glider("Back", 0);
    GameObject& stop = parkedCar({0, 0, 4.5f + 2 + 0.8f + 2.2f}, true);  // holds the front one
    seconds(1);
    EXPECT_NEAR(front.transform().position().z, 4.5f, 1e-4f);
    EXPECT_NEAR(back.transform().position().z, 0, 1e-4f);
    rt.destroyImmediate(stop);
    seconds(1);
    // The front one's cast holds for up to three frames.
    EXPECT_NEAR(front.transform().position().z, 4.5f + 5, 0.3f);
    // The back one off as soon as the gap has opened to the reach of its ball.
    const float reach = 1 + 2 + 4.4f / 2;
    EXPECT_NEAR(front.transform().position().z - back.transform().position().z, reach, 0.1f);
}

TEST_F(MoverTest, OnlyCarsOnTheCarLayerStopIt) {
    spawn("TrafficCar_X", {{0, 0, 200}});
    // The back is at 4.8 - 2.2 = 2.6, nearer than in the waiting test, so the layer alone explains
    // why the vehicle drives on.
    parkedCar({0, 0, 4.8f}, false);
    seconds(0.5f);
    EXPECT_GT(vehicle->transform().position().z, 2);
}

TEST_F(MoverTest, KeepsMovingInEveryGameState) {
    for (const std::uint8_t state : {S::GAME_PAUSE, S::GAME_OVER, S::GAME_IDLE}) {
        // Set before spawn(), so the mover also starts up in this state.
        S::currentGameState = state;
        spawn("TrafficCar_X", {{0, 0, 200}});
        seconds(1);
        EXPECT_NEAR(vehicle->transform().position().z, mover->speed, 0.2f) << int(state);
        rt.destroyImmediate(*vehicle);
    }
}

// With the runtime's physics paused (the game's pause) the world stands
// still: the vehicle neither moves nor turns, and drives on after it.
TEST_F(MoverTest, StandsStillWhileThePhysicsIsPaused) {
    spawn("TrafficCar_X", {{20, 0, 20}});
    seconds(0.5f);
    const Vec3 at = vehicle->transform().position();
    const Quat facing = vehicle->transform().rotation();
    rt.time().setPhysicsPaused(true);
    seconds(2);
    EXPECT_EQ(vehicle->transform().position(), at);
    EXPECT_EQ(vehicle->transform().rotation(), facing);
    rt.time().setPhysicsPaused(false);
    seconds(1);
    EXPECT_NEAR(glm::distance(vehicle->transform().position(), at), mover->speed, 0.3f);
}

}  // namespace
}  // namespace taxi::test
