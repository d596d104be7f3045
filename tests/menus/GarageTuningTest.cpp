// The garage's levels in the taxi a player drives, on the test track: the
// top-speed level sets how fast it goes, the steering level its lock.
#include <gtest/gtest.h>

#include <algorithm>

#include "content/TestTrackScene.h"
#include "platform/core/Runtime.h"
#include "platform/input/Input.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/physics/Rigidbody.h"
#include "platform/settings/SettingsStore.h"
#include "state/Controller_StaticValues.h"
#include "vehicle/VehicleController.h"

namespace taxi {
namespace {

using S = Controller_StaticValues;
constexpr float kFrame = 1.0f / 60.0f;

struct TestTrackDrive {
    Runtime rt;
    PlayerCarController* car = nullptr;

    /// The test track with these levels chosen in the garage.
    TestTrackDrive(int speedLevel, int steerLevel) {
        S::ResetStatics();
        SettingsStore& prefs = rt.addService(SettingsStore::inMemory(rt.log()));
        (void)prefs.setInt("speed_CurrentSelected", speedLevel);
        (void)prefs.setInt("steer_CurrentSelected", steerLevel);
        rt.addService(std::make_unique<Input>(false));
        rt.addService(std::make_unique<PhysicsWorld>());
        rt.registerScene("Scene_TestTrack", buildTestTrackScene);
        rt.loadSceneImmediately("Scene_TestTrack");
        car = rt.find("Car")->getComponent<PlayerCarController>();
    }
    ~TestTrackDrive() { S::ResetStatics(); }

    /// Full throttle northward on the open lawn east of the track; the best speed, mph.
    float topSpeed(float seconds) {
        car->transform().setPosition({85, 0, -550});
        for (int i = 0; i < 30; ++i) rt.frame(kFrame);  // settles on the lawn
        S::isAccPressed = true;
        float best = 0;
        for (int i = 0; i < static_cast<int>(seconds / kFrame); ++i) {
            rt.frame(kFrame);
            best = std::max(best, car->gaugeSpeed);
        }
        S::isAccPressed = false;
        return best;
    }

    /// Full right lock held at a standstill: the right front wheel's angle, degrees.
    float lockAtRest() {
        S::currentControl = 2;
        S::isPressed = S::isRightPressed = true;
        for (int i = 0; i < 90; ++i) rt.frame(kFrame);
        return car->steeringAngle;
    }
};

TEST(GarageTuning, TopSpeedLevelThreeOutrunsLevelZero) {
    TestTrackDrive level0(0, 0), level3(3, 0);
    const float slow = level0.topSpeed(25), fast = level3.topSpeed(25);
    EXPECT_NEAR(slow, 80, 1.5f) << "level 0 tops out at 80 mph";
    EXPECT_GT(fast, slow + 25);
}

TEST(GarageTuning, SteeringLevelSetsTheLock) {
    // The level's larger lock at rest; from 40 mph on, every level steers 20 degrees.
    const struct {
        int level;
        float atRest;
    } kCases[] = {{0, 20}, {1, 21}, {3, 23}};
    for (const auto& c : kCases) {
        TestTrackDrive drive(3, c.level);
        EXPECT_NEAR(drive.lockAtRest(), c.atRest, 0.05f) << "level " << c.level;
        const AnimationCurve& lock = drive.car->_vehicleSettings.angle_x_Velocity;
        EXPECT_GE(lock.evaluate(20) * kFullLockDegrees, 20 + (c.atRest - 20) * 0.3f - 1e-3f) << "level " << c.level;
        EXPECT_NEAR(lock.evaluate(40) * kFullLockDegrees, 20, 1e-3f);
        EXPECT_NEAR(lock.evaluate(400) * kFullLockDegrees, 20, 1e-3f);
    }
}

}  // namespace
}  // namespace taxi
