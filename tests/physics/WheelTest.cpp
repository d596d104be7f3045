// The wheel collider against closed forms: rest, heave, slope hold, rolling
// rpm, drive, braking, slips and their signs, steering, sub-step rates, the
// friction's force point.
#include <algorithm>
#include <cmath>
#include <memory>

#include "PhysicsTestSupport.h"
#include "common/Log.h"

namespace taxi::test {
namespace {

// The expected values use it: a quarter of the 1500 kg car loads each wheel with 375 · 9.81 ≈ 3679
// N.
constexpr float kG = 9.81f;

// Keeps the spec of the last car built in spec_, so a test's expected values come from the same
// numbers as its car.
class WheelTest : public PhysicsTest {
protected:
    // The ground's top is at y = 0 and the default body origin at 0.34 + 0.5 · 0.3 = 0.49 m, so
    // the car starts at its rest point instead of dropping. Each call adds another ground: a test
    // that calls this in a loop has to destroy the old one.
    TestCar carOnFlat(const CarSpec& spec = {}, float extraHeight = 0) {
        makeGround(runtime);
        spec_ = spec;
        return makeCar(runtime, {0, spec.restHeight() + extraHeight, 0}, spec);
    }
    /// A settled car given a forward speed; its wheels spin up within a few steps.
    TestCar rollingCar(float speed, const CarSpec& spec = {}) {
        TestCar car = carOnFlat(spec);
        seconds(0.5f);
        // Only the body gets the speed; the road has to spin the wheels up, which costs some of
        // it. From 20 m/s about 20 · 1500 / 1540 ≈ 19.5 is left, so tests read the speed back
        // instead of assuming it.
        car.body->setVelocity({0, 0, speed});
        return car;
    }
    CarSpec spec_;
};

TEST_F(WheelTest, RestsAtTheSpringRestPointWithoutCreepOrSpin) {
    TestCar car = carOnFlat();
    seconds(2);
    for (WheelCollider* w : car.wheels) {
        EXPECT_TRUE(w->isGrounded());
        EXPECT_NEAR(w->sprungMass(), 375.0f, 0.01f);
    }
    // Creep is measured from here, after two seconds, so the first settling does not count as
    // drift.
    const Vec3 settled = car.position();
    EXPECT_NEAR(settled.y, spec_.restHeight(), 0.001f);
    seconds(10);
    EXPECT_LT(glm::length(car.position() - settled), 0.01f);
    EXPECT_LT(glm::length(car.body->velocity()), 1e-3f);
    WheelHit hit;
    for (WheelCollider* w : car.wheels) {
        EXPECT_LT(std::fabs(w->rpm()), 0.1f);
        ASSERT_TRUE(w->getGroundHit(hit));
        EXPECT_NEAR(hit.force, 375.0f * kG, 0.005f * 375.0f * kG);
        EXPECT_NEAR(hit.normal.y, 1.0f, 1e-4f);
    }
}

// Four wheel loads are not fixed by one sum and two moments, so the test checks those three
// conditions, not single values. With the centre 0.4 m forward and axles at ±1.3 m, the front pair
// carries 1500 · 1.7 / 2.6 ≈ 981 kg. The moment's y is left out: the centre's height does not
// change the split on level ground.
TEST_F(WheelTest, SprungMassesSumToTheMassAndBalanceTheCentreOfMass) {
    struct Case {
        Vec3 centerOfMass;
    };
    const Case cases[] = {{{0, 0, 0}}, {{0, 0, 0.4f}}, {{0.2f, -0.3f, -0.5f}}};
    makeGround(runtime);
    for (const Case& c : cases) {
        TestCar car = makeCar(runtime, {0, 0.5f, 0});
        car.body->setCenterOfMass(c.centerOfMass);
        steps(1);
        float total = 0;
        Vec3 moment(0);
        for (WheelCollider* w : car.wheels) {
            total += w->sprungMass();
            moment += w->sprungMass() * (w->transform().localPosition() - c.centerOfMass);
        }
        EXPECT_NEAR(total, 1500.0f, 0.01f);
        EXPECT_NEAR(moment.x, 0.0f, 0.05f);
        EXPECT_NEAR(moment.z, 0.0f, 0.05f);
        // The next car is built in the same place, so this one has to go first; the ground is
        // shared by all cases.
        runtime.destroyImmediate(*car.root);
    }
}

TEST_F(WheelTest, HeavesAsADampedSpringAndSettles) {
    // Released 5 cm above rest: x(t) = x0·e^(−ζωt)·(cos ωd·t + ζω/ωd·sin ωd·t),
    // lowest at t = π/ωd with an overshoot of x0·e^(−ζπ/√(1−ζ²)).
    const float x0 = 0.05f;
    // 5 cm is less than the 15 cm the springs can still extend from rest, so the wheels start on
    // the road and the closed form holds from the first step.
    TestCar car = carOnFlat({}, x0);
    // Each wheel is taken as its own spring under 375 kg: ω ≈ 9.66 rad/s, ζ ≈ 0.62 and ωd ≈ 7.57
    // rad/s. The low point is then due at about 0.41 s, some 4.1 mm below rest, well within the 50
    // steps sampled.
    const float omega = std::sqrt(35000.0f / 375.0f);
    const float zeta = 4500.0f / (2 * std::sqrt(35000.0f * 375.0f));
    const float omegaD = omega * std::sqrt(1 - zeta * zeta);
    float lowest = 1e9f, lowestAt = 0;
    for (int i = 1; i <= 50; ++i) {
        steps(1);
        const float x = car.position().y - spec_.restHeight();
        if (x < lowest) {
            lowest = x;
            lowestAt = 0.02f * static_cast<float>(i);
        }
    }
    // Positions are read once per 0.02 s step, so the time can only be matched to within a step or
    // two.
    EXPECT_NEAR(lowestAt, math::kPi / omegaD, 0.04f);
    EXPECT_NEAR(lowest, -x0 * std::exp(-zeta * math::kPi / std::sqrt(1 - zeta * zeta)), 0.0015f);
    EXPECT_NEAR(omega / (2 * math::kPi), 1.5f, 0.1f);
    seconds(0.5f);  // about one second after the release
    EXPECT_NEAR(car.position().y, spec_.restHeight(), 0.001f);
    for (WheelCollider* w : car.wheels) EXPECT_TRUE(w->isGrounded());
}

TEST_F(WheelTest, BrakedOnATenPercentSlopeHoldsAndRollsWhenReleased) {
    const float angle = std::atan(0.1f) * math::kRad2Deg;
    const Quat slope = math::angleAxis(-angle, math::kRight);  // rises toward +z
    makeGround(runtime, 0, {400, 2, 400}, slope);
    const CarSpec spec;
    // On the slope's plane through the origin, facing uphill.
    TestCar car = makeCar(runtime, slope * Vec3(0, spec.restHeight(), 0), spec, slope);
    // Set before the first step, so the car does not start rolling while it settles. The brakes
    // can hold 4 · 2000 / 0.34 ≈ 23500 N against a downhill pull of about 1460 N.
    car.setBrake(2000);
    seconds(1);
    const Vec3 held = car.position();
    seconds(10);
    EXPECT_LT(glm::length(car.position() - held), 0.01f);
    car.setBrake(0);
    seconds(2);
    // Rolling back down: a = g·sinθ·M / (M + ΣI/r²), from rest.
    const float a = kG * std::sin(std::atan(0.1f)) * spec.mass / (spec.mass + spec.rollingMass());
    const float travelled = glm::length(car.position() - held);
    EXPECT_NEAR(travelled, 0.5f * a * 4.0f, 0.1f * 0.5f * a * 4.0f);
    // The distance above has no sign; this shows that the car, which faces uphill, went down.
    EXPECT_LT(car.forwardSpeed(), 0.0f);
}

TEST_F(WheelTest, RollingRpmMatchesSpeedOverRadius) {
    TestCar car = rollingCar(20);
    seconds(1);
    const float v = car.forwardSpeed();
    // Without this a car at a standstill would pass: 0 rpm matches 0 m/s.
    ASSERT_GT(v, 15.0f);
    for (WheelCollider* w : car.wheels)
        EXPECT_NEAR(w->rpm(), 60 * v / (2 * math::kPi * spec_.radius), 0.01f * w->rpm());
}

TEST_F(WheelTest, RearMotorTorqueAcceleratesAsTheClosedForm) {
    TestCar car = carOnFlat();
    seconds(0.5f);
    car.setMotor(0, 300);
    // Leaves the onset of the torque out of the measured two seconds.
    seconds(0.5f);
    const float v0 = car.forwardSpeed();
    seconds(2);
    const float a = (car.forwardSpeed() - v0) / 2;
    // Two wheels at 300 N·m push with 600 / 0.34 ≈ 1765 N on 1500 + 40 kg, which gives about 1.15
    // m/s².
    EXPECT_NEAR(a, (2 * 300 / spec_.radius) / (spec_.mass + spec_.rollingMass()), 0.05f * a);
    // The free front wheels turn with the road; the driven ones slip a little ahead of it.
    const float rolling = 60 * car.forwardSpeed() / (2 * math::kPi * spec_.radius);
    WheelHit hit;
    for (int i = 0; i < 4; ++i) {
        WheelCollider& w = *car.wheels[static_cast<std::size_t>(i)];
        ASSERT_TRUE(w.getGroundHit(hit));
        if (i < 2) {
            EXPECT_NEAR(w.rpm(), rolling, 0.01f * rolling);
        } else {
            EXPECT_GT(w.rpm(), rolling);
            EXPECT_LT(hit.forwardSlip, 0.0f);
            EXPECT_GT(hit.forwardSlip, -0.1f);
        }
    }
}

/// Distance to stop from 20 m/s with 4 × 800 N·m at the given physics rate.
float stoppingDistance(float stepSeconds) {
    Runtime runtime;
    // Set before any frame runs, so every step has this rate. Frames stay at 0.02 s: at 0.005 s
    // each one covers four physics steps.
    runtime.time().setFixedDeltaTime(stepSeconds);
    runtime.addService(std::make_unique<PhysicsWorld>());
    makeGround(runtime);
    const CarSpec spec;
    TestCar car = makeCar(runtime, {0, spec.restHeight(), 0}, spec);
    for (int i = 0; i < 25; ++i) runtime.frame(0.02f);
    car.body->setVelocity({0, 0, 20});
    // Let the wheels pick up the speed before braking.
    for (int i = 0; i < 10; ++i) runtime.frame(0.02f);
    const float start = car.position().z;
    // The speed left after the wheels' spin-up, somewhat below 20 m/s. At 19.5 the scaling at the
    // end lengthens the distance by about 5 percent.
    const float speed = car.forwardSpeed();
    car.setBrake(800);
    // The cap of 500 frames, ten seconds, ends the loop even if the car does not stop.
    for (int i = 0; i < 500 && car.forwardSpeed() > 0.01f; ++i) runtime.frame(0.02f);
    // Scale to exactly 20 m/s: d grows with v².
    return (car.position().z - start) * (20 * 20) / (speed * speed);
}

TEST(WheelBrakes, StopAsTheClosedFormAtAnyPhysicsRate) {
    const CarSpec spec;
    // About 6.1 m/s², so roughly 32.7 m to stop. This holds only while the tyres grip: each brake
    // asks for 800 / 0.34 ≈ 2350 N under a load of 3679 N, a friction coefficient of at least
    // 0.64.
    const float a = (4 * 800 / spec.radius) / (spec.mass + spec.rollingMass());
    const float expected = 20 * 20 / (2 * a);
    const float at50 = stoppingDistance(0.02f);
    const float at200 = stoppingDistance(0.005f);
    EXPECT_NEAR(at50, expected, 0.05f * expected);
    EXPECT_NEAR(at200, at50, 0.03f * at50);
}

TEST_F(WheelTest, SlipsHaveTheirDocumentedSigns) {
    struct Case {
        const char* what;
        Vec3 velocity;
        float motor, brake;
        float forwardMin, forwardMax, sidewaysMin, sidewaysMax;
    };
    // Forward: + braking, − wheel spin. Sideways: + sliding toward the wheel's right.
    const Case cases[] = {
        {"locked at speed", {0, 0, 15}, 0, 1e5f, 0.8f, 1.01f, -0.05f, 0.05f},
        {"wheel spin", {0, 0, 0}, 5000, 0, -1.01f, -0.3f, -0.05f, 0.05f},
        {"sliding right", {3, 0, 0}, 0, 0, -0.05f, 0.05f, 0.5f, 3.5f},
        {"sliding left", {-3, 0, 0}, 0, 0, -0.05f, 0.05f, -3.5f, -0.5f},
    };
    TestCar car = carOnFlat();
    seconds(0.5f);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // One car serves all cases. Facing it along +z again is what lets the hit's directions be
        // compared with the world axes below.
        car.root->transform().setPositionAndRotation({0, spec_.restHeight(), 0}, Quat(1, 0, 0, 0));
        car.body->setVelocity(c.velocity);
        car.body->setAngularVelocity(Vec3(0));
        car.setMotor(0, c.motor);
        car.setBrake(c.brake);
        // Only 0.06 s, so that a sideways slide of 3 m/s has not died out when its slip is read.
        steps(3);
        WheelHit hit;
        // A rear wheel, because the motor torque goes to the rear axle only.
        ASSERT_TRUE(car.wheels[3]->getGroundHit(hit));
        EXPECT_GE(hit.forwardSlip, c.forwardMin);
        EXPECT_LE(hit.forwardSlip, c.forwardMax);
        EXPECT_GE(hit.sidewaysSlip, c.sidewaysMin);
        EXPECT_LE(hit.sidewaysSlip, c.sidewaysMax);
        EXPECT_GT(glm::dot(hit.sidewaysDir, math::kRight), 0.99f);
        EXPECT_GT(glm::dot(hit.forwardDir, math::kForward), 0.99f);
        // Torques are cleared before the settling second, so that drive or brake does not carry
        // over into the next case.
        car.setMotor(0, 0);
        car.setBrake(0);
        car.body->setVelocity(Vec3(0));
        seconds(1);
    }
}

TEST_F(WheelTest, FullLockTurnsAtTheKinematicYawRate) {
    TestCar car = rollingCar(5);
    seconds(0.5f);
    car.setSteer(10);
    seconds(2);
    const float v = car.forwardSpeed();
    // Speed times tan(steer) over the wheelbase: at 5 m/s, 5 · 0.176 / 2.6 ≈ 0.34 rad/s. It
    // assumes tyres that hardly slip sideways, hence the low speed.
    const float expected = v * std::tan(10 * math::kDeg2Rad) / (2 * spec_.halfBase);
    // Positive steer turns right: clockwise seen from above is + about y here.
    EXPECT_NEAR(car.body->angularVelocity().y, expected, 0.1f * expected);
}

// Friction raised to the centre of mass's height turns the car as hard but
// no longer rolls it; at the contact it leans the body out of the turn.
TEST(WheelForcePoint, RaisedToTheCentreOfMassTheBodyTurnsWithoutRolling) {
    struct Turn {
        float lean;  // degrees, the most over the turn
        float yaw;   // degrees turned
    };
    // Each run has its own runtime, so the two turns differ only in the force point.
    auto turn = [](float forcePoint) {
        Runtime runtime;
        runtime.addService(std::make_unique<PhysicsWorld>());
        makeGround(runtime);
        const CarSpec spec;
        TestCar car = makeCar(runtime, {0, spec.restHeight(), 0}, spec);
        for (WheelCollider* w : car.wheels) w->setForceAppPointDistance(forcePoint);
        auto run = [&](float s) {
            // The cast cuts off fractions of a frame: 0.5 s gives 30 frames, and 1/60 s gives one.
            for (int i = 0; i < static_cast<int>(s * 60); ++i) runtime.frame(1.0f / 60);
        };
        run(0.5f);
        car.body->setVelocity({0, 0, 14});
        run(0.5f);
        car.setSteer(12);
        Turn t{0, 0};
        for (int i = 0; i < 60; ++i) {
            run(1.0f / 60);
            const Vec3 up = car.root->transform().up();
            // The angle between the body's up and the vertical, so pitch counts as well as roll.
            // Rounding can push up.y just over 1, where acos has no value, hence the min.
            t.lean = std::max(t.lean, std::acos(std::min(up.y, 1.0f)) * math::kRad2Deg);
        }
        const Vec3 f = car.root->transform().forward();
        // Zero along +z and positive toward +x. It wraps at ±180°, so the turn has to stay under
        // half a circle.
        t.yaw = std::atan2(f.x, f.z) * math::kRad2Deg;
        return t;
    };
    const Turn low = turn(0);
    const Turn raised = turn(CarSpec{}.restHeight());
    EXPECT_GT(low.lean, 1.5f);
    EXPECT_LT(raised.lean, 0.3f * low.lean);
    // Makes the next check mean something: two cars that both went straight would agree as well.
    EXPECT_GT(std::fabs(raised.yaw), 20.0f);
    EXPECT_NEAR(raised.yaw, low.yaw, 0.15f * std::fabs(low.yaw)) << "the same turn";
}

TEST_F(WheelTest, NoWheelIsGroundedInTheAir) {
    TestCar car = carOnFlat({}, 3);
    // In these 0.4 s the car falls about 0.8 m, while the hanging wheels start some 2.85 m above
    // the road.
    for (int i = 0; i < 20; ++i) {
        steps(1);
        WheelHit hit;
        for (WheelCollider* w : car.wheels) {
            EXPECT_FALSE(w->isGrounded());
            EXPECT_FALSE(w->getGroundHit(hit));
            // With no road under it the spring hangs at its full travel.
            EXPECT_FLOAT_EQ(w->suspensionLength(), spec_.travel);
        }
    }
    seconds(3);
    for (WheelCollider* w : car.wheels) EXPECT_TRUE(w->isGrounded());
}

// The hit is where the wheel stands at the end of the step: under its
// centre, on the road, however far the car moved in the step; its rolling
// and sideways directions follow the steer.
TEST_F(WheelTest, TheGroundHitIsUnderTheWheelAtTheStepsEnd) {
    const struct { float speed, steer; } kCases[] = {{0, 0}, {10, 0}, {25, 0}, {10, 20}, {10, -35}};
    for (const auto& c : kCases) {
        SCOPED_TRACE(c.speed);
        SCOPED_TRACE(c.steer);
        TestCar car = rollingCar(c.speed);
        car.wheels[0]->setSteerAngle(c.steer);
        car.wheels[1]->setSteerAngle(c.steer);
        steps(5);
        for (WheelCollider* w : car.wheels) {
            WheelHit hit;
            ASSERT_TRUE(w->getGroundHit(hit));
            Vec3 centre;
            Quat pose;
            w->getWorldPose(centre, pose);
            EXPECT_NEAR(hit.point.y, 0.0f, 2e-3f);
            // At 25 m/s the car covers 0.5 m per step, so a hit kept from the step's start would
            // miss this 1 cm limit by far.
            EXPECT_NEAR(glm::length(Vec3(hit.point.x - centre.x, 0, hit.point.z - centre.z)), 0.0f, 0.01f);
            const float steer = (w == car.wheels[0] || w == car.wheels[1]) ? c.steer : 0.0f;
            const Quat body = w->transform().rotation();
            // Steer turns about the body's own up axis, applied after the body's rotation. Up ×
            // forward then gives the wheel's right: (0, 1, 0) × (0, 0, 1) = (1, 0, 0).
            const Vec3 forward = math::angleAxis(steer, body * math::kUp) * body * math::kForward;
            EXPECT_NEAR(glm::dot(hit.forwardDir, forward), 1.0f, 1e-4f);
            EXPECT_NEAR(glm::dot(hit.sidewaysDir, glm::normalize(glm::cross(math::kUp, forward))), 1.0f, 1e-4f);
        }
        // rollingCar builds a ground and a car for each case, so both are removed here.
        runtime.destroyImmediate(*car.root);
        runtime.destroyImmediate(*runtime.find("Ground"));
    }
}

TEST_F(WheelTest, WorldPoseFollowsSuspensionSteerAndSpin) {
    TestCar car = carOnFlat();
    seconds(1);
    WheelCollider& w = *car.wheels[0];
    // No step follows, so the pose has to show the new angle at once.
    w.setSteerAngle(30);
    Vec3 p;
    Quat q;
    w.getWorldPose(p, q);
    const Vec3 top = w.transform().position();
    // The wheel's transform is the top of the suspension; the centre hangs below it by the current
    // length, 0.15 m at rest.
    EXPECT_NEAR(glm::length(p - (top - math::kUp * w.suspensionLength())), 0.0f, 1e-4f);
    EXPECT_NEAR(w.suspensionLength(), (1 - spec_.target) * spec_.travel, 0.001f);
    // +30° turns forward toward right; the axle stays horizontal whatever the spin.
    const Quat body = w.transform().rotation();
    const Vec3 steered = math::angleAxis(30, body * math::kUp) * body * math::kRight;
    EXPECT_NEAR(glm::dot(q * math::kRight, steered), 1.0f, 1e-5f);
    EXPECT_GT((math::angleAxis(30, math::kUp) * math::kForward).x, 0.0f);
}

TEST_F(WheelTest, NonsenseSettingsAreRefusedWithOneLineAndTheWorldStaysFinite) {
    TestCar car = carOnFlat();
    WheelCollider& w = *car.wheels[0];
    // Created once the car is built, so only lines from the calls below are counted.
    LogCapture capture(runtime.log());
    w.setRadius(0);
    w.setRadius(-1);
    w.setMotorTorque(std::nanf(""));
    w.setSuspensionSpring({-5, 0, 2});
    w.configureVehicleSubsteps(1, 0, 1000);
    car.body->setMass(-3);
    car.body->addForce(Vec3(std::nanf(""), 0, 0));
    EXPECT_EQ(capture.lines().size(), 2u);  // one for the wheel, one for the body
    // A refused value leaves the earlier one in place.
    EXPECT_FLOAT_EQ(w.radius(), spec_.radius);
    EXPECT_FLOAT_EQ(w.motorTorque(), 0.0f);
    EXPECT_FLOAT_EQ(car.body->mass(), spec_.mass);
    // Stepping on would spread any NaN that had been let in to the position.
    seconds(2);
    EXPECT_TRUE(math::isFinite(car.position()));
    EXPECT_NEAR(car.position().y, spec_.restHeight(), 0.002f);
}

TEST_F(WheelTest, AWheelWithoutABodyStaysInert) {
    makeGround(runtime);
    GameObject& o = runtime.createObject("Loose");
    // At 0.3 m the wheel, 0.34 m in radius by default in these tests' cars, is close enough to
    // reach the road, so height is not what keeps it ungrounded.
    o.transform().setPosition({0, 0.3f, 0});
    // Starts before the component is added, so a line logged while adding it counts too. One line
    // in total must remain after the torque call and 50 steps.
    LogCapture capture(runtime.log());
    auto& w = o.addComponent<WheelCollider>();
    w.setMotorTorque(500);
    seconds(1);
    EXPECT_EQ(capture.lines().size(), 1u);
    EXPECT_FALSE(w.isGrounded());
    EXPECT_EQ(w.attachedRigidbody(), nullptr);
    EXPECT_FLOAT_EQ(w.rpm(), 0.0f);
}

}  // namespace
}  // namespace taxi::test
