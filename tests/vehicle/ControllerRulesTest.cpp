// The controller's rules, case by case: set-up checks, driver axes, gearbox,
// torque, brakes and steering, on the real taxi in a headless world.
#include <cmath>

#include "platform/render/MeshRenderer.h"
#include "traffic/CarAI.h"
#include "vehicle/GamepadDriving.h"
#include "vehicle/KeyboardDriving.h"
#include "vehicle/VehicleFixture.h"

namespace taxi::test {
namespace {

// ---- set-up ---------------------------------------------------------------------

struct SetUpCase {
    const char* name;
    bool disable;
    bool dropLeftRearCollider;
    bool dropMesh;
    const char* message;  // null: nothing logged
};

TEST_F(VehicleFixture, SetUpChecksDeactivateTheVehicleWithTheirMessage) {
    const SetUpCase cases[] = {
        {"disabled", true, false, false, nullptr},
        {"no left rear collider", false, true, false,
         "The vehicle must have at least the four main wheels associated with its variables, within class '_wheels'."},
        {"no mesh", false, false, true,
         "The meshes of the four main wheels must be associated with their respective variables within the class "
         "'_wheels'."},
        {"both missing: colliders first", false, true, true,
         "The vehicle must have at least the four main wheels associated with its variables, within class '_wheels'."},
    };
    for (const SetUpCase& c : cases) {
        GameObject& v = rt.createObject(c.name);
        v.setActive(false);
        auto& ctl = v.addComponent<PlayerCarController>();
        GameObject& w = rt.createObject("Wheel", &v);
        WheelCollider& wc = w.addComponent<WheelCollider>();
        for (WheelClassFree* slot : ctl.wheels()) {
            slot->wheelCollider = &wc;
            slot->wheelMesh = &w;
        }
        ctl.disableVehicle = c.disable;
        if (c.dropLeftRearCollider) ctl._wheels.leftRearWheel.wheelCollider.reset();
        if (c.dropMesh) ctl._wheels.rightFrontWheel.wheelMesh.reset();
        LogCapture log(rt.log());
        v.setActive(true);
        EXPECT_FALSE(v.activeSelf()) << c.name;
        if (c.message) {
            ASSERT_EQ(log.lines().size(), 1u) << c.name;
            EXPECT_EQ(log.lines()[0], c.message) << c.name;
        } else {
            EXPECT_TRUE(log.lines().empty()) << c.name;
        }
    }
}

TEST_F(VehicleFixture, SetUpConfiguresTheBody) {
    spawnTaxi();
    frames(1);
    Rigidbody& body = *controller->body();
    EXPECT_FLOAT_EQ(body.mass(), 1500);
    EXPECT_FLOAT_EQ(body.angularDrag(), 0.05f);
    EXPECT_FLOAT_EQ(body.maxAngularVelocity(), 14);
    EXPECT_EQ(body.interpolation(), RigidbodyInterpolation::Interpolate);
    EXPECT_FLOAT_EQ(controller->forceEngineBrake, 1500 * 0.75f);
    EXPECT_TRUE(controller->isInsideTheCar);
    EXPECT_NEAR(body.centerOfMass().y, 0.48f, 1e-4f);
    EXPECT_NE(car->findChild("doorPos"), nullptr);
}

TEST_F(VehicleFixture, WheelMeshesSitOnTheWheelColliders) {
    spawnTaxi({3, 0, 7});
    seconds(1);
    for (WheelClassFree* w : controller->wheels()) {
        Vec3 centre;
        Quat rotation;
        w->wheelCollider->getWorldPose(centre, rotation);
        const Vec3 mesh = w->wheelMesh->transform().position();
        EXPECT_LT(glm::distance(mesh, centre), 1e-3f);
        EXPECT_NEAR(centre.y, w->wheelCollider->radius(), 0.03f) << "wheel on the ground";
        EXPECT_NEAR(std::fabs(centre.x - 3), 0.8f, 0.05f);
    }
}

// ---- driver axes -----------------------------------------------------------------

TEST_F(VehicleFixture, ThrottleRampsInAThirdOfASecondAndTheAcceleratorWins) {
    spawnTaxi();
    frames(2);
    S::isAccPressed = true;
    S::isBrakePressed = true;  // both held: forward
    frames(10);
    EXPECT_NEAR(controller->verticalInput, 0.5f, 1e-4f);
    frames(10);
    EXPECT_FLOAT_EQ(controller->verticalInput, 1.0f);

    // Out of play the axis keeps its value.
    S::currentGameState = S::GAME_PAUSE;
    S::isAccPressed = false;
    frames(10);
    EXPECT_FLOAT_EQ(controller->verticalInput, 1.0f);
}

TEST_F(VehicleFixture, AKeyReachesTheCarInTheFrameItGoesDown) {
    // As in the game: the car is built before the driver's controls.
    spawnTaxi();
    GameObject& driver = rt.createObject("Driver");
    driver.addComponent<KeyboardDriving>();
    driver.addComponent<GamepadDriving>();
    frames(2);
    input->injectKey(Key::W, true);
    frames(1);
    EXPECT_NEAR(controller->verticalInput, 3 * kFrame, 1e-4f);
    input->injectKey(Key::W, false);
    input->injectKey(Key::Right, true);
    frames(1);
    EXPECT_LT(controller->verticalInput, 3 * kFrame);
    EXPECT_NEAR(controller->horizontalInput, 2 * kFrame, 1e-4f);
}

TEST_F(VehicleFixture, SteeringFollowsTiltOrTheButtons) {
    spawnTaxi();
    frames(1);
    // Tilt: 0.9 g gives 1.08, limited to 1; other values scale by 1.2.
    S::currentControl = 1;
    const std::pair<float, float> tilts[] = {{0.9f, 1.0f}, {0.5f, 0.6f}, {-0.25f, -0.3f}, {-2, -1}};
    for (const auto& [g, axis] : tilts) {
        input->setAccelerationOverride(Vec3(g, 0, -1));
        frames(2);
        EXPECT_NEAR(controller->horizontalInput, axis, 1e-5f) << g;
    }
    input->setAccelerationOverride(Vec3(0, 0, -1));
    frames(1);

    // Buttons: from 0 to 1 in 0.5 s, back to 0 in 0.1 s.
    S::currentControl = 2;
    S::isPressed = S::isRightPressed = true;
    frames(15);
    EXPECT_NEAR(controller->horizontalInput, 0.5f, 1e-4f);
    frames(15);
    EXPECT_FLOAT_EQ(controller->horizontalInput, 1.0f);
    S::isPressed = S::isRightPressed = false;
    frames(3);
    EXPECT_NEAR(controller->horizontalInput, 0.5f, 1e-4f);
    frames(3);
    EXPECT_FLOAT_EQ(controller->horizontalInput, 0.0f);
    S::isPressed = true;  // the left button
    frames(30);
    EXPECT_FLOAT_EQ(controller->horizontalInput, -1.0f);

    // Any other scheme leaves the axis alone.
    S::currentControl = 3;
    S::isPressed = false;
    frames(10);
    EXPECT_FLOAT_EQ(controller->horizontalInput, -1.0f);
}

TEST_F(VehicleFixture, SpeedIsPublishedInTheClassUnit) {
    spawnTaxi({0, 0, 0});
    frames(1);
    controller->body()->setVelocity({0, 0, 10});
    frames(1);
    // The frame reads the velocity after the frame's physics steps.
    const float v = glm::length(controller->body()->velocity());
    EXPECT_NEAR(S::carSpeed, v * 2.237f, 1e-3f);

    GameObject& other = buildTaxi(rt, {30, 0, 0}, Quat(1, 0, 0, 0));
    other.setActive(false);
    // The same car with the AI controller: km/h.
    auto* player = other.getComponent<PlayerCarController>();
    auto& ai = other.addComponent<AiVehicleController>();
    ai._wheels = player->_wheels;
    ai._vehicleSettings = player->_vehicleSettings;
    rt.destroy(*player);
    other.setActive(true);
    frames(1);
    EXPECT_EQ(other.getComponent<PlayerCarController>(), nullptr);
    ai.body()->setVelocity({0, 0, 10});
    frames(1);
    EXPECT_NEAR(S::carSpeed, glm::length(ai.body()->velocity()) * 3.6f, 1e-3f);
    EXPECT_EQ(ai.verticalInput, CarAI::vertical);
}

// ---- gearbox, torque and brakes ---------------------------------------------------

TEST_F(VehicleFixture, StandingStillSelectsFirstGearAndHoldsWithTheBrake) {
    spawnTaxi();
    seconds(1);
    EXPECT_EQ(controller->currentGear, 1);
    EXPECT_TRUE(controller->brakingAuto);
    for (int i = 0; i < 4; ++i) EXPECT_FLOAT_EQ(wheel(i).brakeTorque(), 1500 * 1.5f) << i;
    EXPECT_LT(mph(), 0.05f);
}

TEST_F(VehicleFixture, TorqueNeedsHalfThrottleAndStopsAboveTopSpeed) {
    spawnTaxi();
    seconds(1);
    S::isAccPressed = true;
    frames(9);  // axis 0.45
    for (int i = 0; i < 4; ++i) EXPECT_FLOAT_EQ(wheel(i).motorTorque(), 0.0f) << i;
    frames(2);  // axis 0.55
    EXPECT_GT(wheel(2).motorTorque(), 0.0f);
    EXPECT_GT(wheel(3).motorTorque(), 0.0f);
    EXPECT_FLOAT_EQ(wheel(0).motorTorque(), 0.0f) << "the front wheels are not driven";

    // Above the top speed nothing flows even with the pedal down.
    ASSERT_TRUE(accelerateTo(15));
    S::isAccPressed = true;
    controller->_vehicleTorque.maxGaugeSpeed = 10;
    frames(2);
    ASSERT_GT(controller->gaugeSpeed, 10.0f);
    EXPECT_FLOAT_EQ(wheel(2).motorTorque(), 0.0f);
    EXPECT_FLOAT_EQ(wheel(3).motorTorque(), 0.0f);
}

TEST_F(VehicleFixture, LeavingTheVehicleCutsTorqueAndHoldsTheHandBrake) {
    spawnTaxi();
    seconds(1);
    controller->ExitTheVehicle();
    S::isAccPressed = true;
    seconds(1);
    for (int i = 0; i < 4; ++i) {
        EXPECT_FLOAT_EQ(wheel(i).motorTorque(), 0.0f) << i;
        const bool handBrakeWheel = controller->wheels()[static_cast<std::size_t>(i)]->wheelHandBrake;
        EXPECT_GE(wheel(i).brakeTorque(), handBrakeWheel ? 2000 * 0.5f * 1500 : 0.0f) << i;
    }
    EXPECT_TRUE(controller->handBrakeTrue);
    EXPECT_LT(mph(), 0.1f);

    // Back in: the hand brake holds until the pedal is pushed hard.
    S::isAccPressed = false;
    frames(30);
    controller->EnterInVehicle();
    frames(2);
    EXPECT_TRUE(controller->handBrakeTrue);
    S::isAccPressed = true;
    frames(20);
    EXPECT_FALSE(controller->handBrakeTrue);
}

// With the pedal down and the wheel turned, the driven wheel on the outside
// of the turn gets more torque than the inside one, the more the further the
// wheel is turned; straight ahead both get the same.
TEST_F(VehicleFixture, DifferentialGivesTheOuterWheelMoreTorque) {
    spawnTaxi();
    useDefaultSteerCurve();
    seconds(1);
    S::currentControl = 3;  // the steering axis stays where the test puts it
    // Rear wheels: 2 right, 3 left. Steering right puts the left wheels outside.
    auto outerOverInner = [&](float steer) {
        controller->horizontalInput = steer;
        seconds(1);  // the wheel turns to its lock
        S::isAccPressed = true;
        frames(20);
        const float right = wheel(2).motorTorque(), left = wheel(3).motorTorque();
        S::isAccPressed = false;
        seconds(2);
        EXPECT_GT(right, 0.0f);
        EXPECT_GT(left, 0.0f);
        return steer >= 0 ? left / right : right / left;
    };
    EXPECT_FLOAT_EQ(outerOverInner(0), 1.0f);
    const float half = outerOverInner(0.5f), full = outerOverInner(1), fullLeft = outerOverInner(-1);
    EXPECT_GT(half, 1.01f);
    EXPECT_GT(full, half);
    EXPECT_NEAR(fullLeft, full, 0.01f) << "the same to either side";
    EXPECT_LT(full, 1.5f) << "a nudge, not a lock";
}

TEST_F(VehicleFixture, InsideWheelSteersTwentyPercentMore) {
    spawnTaxi();
    useDefaultSteerCurve();
    frames(2);
    S::isPressed = true;
    S::isRightPressed = false;  // full left
    seconds(1.2f);
    EXPECT_FLOAT_EQ(controller->steeringAngle, -27.0f);
    EXPECT_NEAR(wheel(1).steerAngle(), -32.4f, 1e-4f) << "left front, inside";
    EXPECT_NEAR(wheel(0).steerAngle(), -27.0f, 1e-4f) << "right front";
    EXPECT_FLOAT_EQ(wheel(2).steerAngle(), 0.0f) << "rear wheels do not steer";
}

// At speed the brake pedal slows the body itself, not the wheels (so they
// never lock): the wheels' brakes stay off, yet the taxi slows far faster
// than when it rolls freely.
TEST_F(VehicleFixture, BrakeAtSpeedSlowsTheCarWithoutBrakingTheWheels) {
    spawnTaxi();
    seconds(1);
    auto speedLostIn = [&](bool brake, int frameCount) {
        EXPECT_TRUE(accelerateTo(30));
        const float before = mph();
        S::isBrakePressed = brake;
        for (int f = 0; f < frameCount; ++f) {
            frames(1);
            if (brake && f >= 40 && controller->gaugeSpeed > 1.2f) {
                for (int i = 0; i < 4; ++i) EXPECT_FLOAT_EQ(wheel(i).brakeTorque(), 0.0f) << i << " at frame " << f;
            }
        }
        S::isBrakePressed = false;
        return before - mph();
    };
    const float rolling = speedLostIn(false, 60);
    const float braking = speedLostIn(true, 60);
    EXPECT_GT(braking, 5.0f) << "mph lost in a second of braking";
    EXPECT_GT(braking, 4 * rolling) << braking << " against " << rolling;
}

TEST_F(VehicleFixture, NoRpmDecisionInTheAir) {
    spawnTaxi({0, 30, 0});
    frames(3);
    EXPECT_TRUE(std::isnan(controller->mediumRPM));
    EXPECT_EQ(controller->currentGear, 0) << "no gear chosen on a NaN rpm";
    EXPECT_FALSE(controller->brakingAuto);
}

TEST_F(VehicleFixture, BrakeAtStandstillEngagesReverse) {
    spawnTaxi();
    seconds(1);
    S::isBrakePressed = true;
    seconds(2);
    EXPECT_EQ(controller->currentGear, -1);
    EXPECT_LT(glm::dot(controller->body()->velocity(), car->transform().forward()), -0.5f);
}

}  // namespace
}  // namespace taxi::test
