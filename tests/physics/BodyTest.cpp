// Rigid bodies against closed forms: free fall, rest, force and torque
// modes, drag, spin limit, centre of mass, teleports, kinematic bodies,
// interpolation, continuous collision and refused settings.
#include <cmath>

#include "PhysicsTestSupport.h"
#include "common/Log.h"

namespace taxi::test {
namespace {

constexpr float kG = 9.81f;
// This must equal the 0.02 s frame that steps() passes to the runtime, because every closed form
// below counts frames as steps of this length.
constexpr float kStep = 0.02f;

// Gravity and angular drag are off and the inertia is 1 about each axis, so a torque of 10 means
// 10 rad/s² whatever the mass or radius, and nothing but the test itself changes the motion.
Rigidbody& floatingBall(Runtime& runtime, float mass = 2) {
    GameObject& o = runtime.createObject("Ball");
    o.addComponent<SphereCollider>().setRadius(0.5f);
    auto& b = o.addComponent<Rigidbody>();
    b.setMass(mass);
    b.setUseGravity(false);
    b.setAngularDrag(0);
    b.setInertiaTensor(Vec3(1));
    return b;
}

class BodyTest : public PhysicsTest {};

TEST_F(BodyTest, FallsAsSemiImplicitEuler) {
    Rigidbody& ball = floatingBall(runtime);
    ball.setUseGravity(true);
    ball.transform().setPosition({0, 100, 0});
    // The targets are running totals for one ball, and the loop waits on the physics step count
    // rather than counting frames.
    for (int n : {1, 10, 50}) {
        while (runtime.time().physicsStepCount() < static_cast<std::uint64_t>(n)) steps(1);
        // v_n = −g·n·h, y_n = y0 − g·h²·n(n+1)/2.
        EXPECT_NEAR(ball.velocity().y, -kG * kStep * n, 1e-4f);
        // The factor n(n + 1)/2 holds only if each step moves by the velocity it has just updated.
        // Moving by the old one would give n(n − 1)/2, which at n = 50 is about 0.2 m off, far
        // outside the tolerance.
        EXPECT_NEAR(ball.transform().position().y, 100 - kG * kStep * kStep * n * (n + 1) / 2, 1e-3f);
    }
}

TEST_F(BodyTest, ABoxFallsAndComesToRestOnTheGround) {
    makeGround(runtime);
    Rigidbody& box = makeBox(runtime, "Crate", {0, 3, 0}, {1, 1, 1}, 10);
    // The 2.5 m drop takes about 0.7 s, which leaves over 3 s to settle with the centre half a box
    // height above the ground.
    seconds(4);
    EXPECT_NEAR(box.transform().position().y, 0.5f, 0.01f);
    EXPECT_LT(glm::length(box.velocity()), 1e-3f);
    EXPECT_NEAR(math::angle(box.transform().rotation(), Quat(1, 0, 0, 0)), 0.0f, 0.5f);
}

// The world's islands and walks follow the awake bodies: a box asleep on
// the ground, struck after colliders came and went, wakes in the step of the
// hit and moves on; the one that struck it stops against it.
TEST_F(BodyTest, ASleepingBoxStruckAfterCollidersCameAndWentWakesAndMoves) {
    makeGround(runtime);
    Rigidbody& box = makeBox(runtime, "Crate", {0, 0.5f, 0}, {1, 1, 1}, 10);
    Rigidbody& striker = makeBox(runtime, "Striker", {-6, 0.5f, 0}, {1, 1, 1}, 10);
    seconds(4);
    ASSERT_TRUE(box.isSleeping());
    ASSERT_TRUE(striker.isSleeping());
    // A post comes and one goes while both sleep.
    GameObject& post = runtime.createObject("Post");
    post.transform().setPosition({20, 1, 20});
    post.addComponent<BoxCollider>().setSize({0.5f, 2, 0.5f});
    steps(1);
    GameObject& gone = runtime.createObject("Gone");
    gone.transform().setPosition({-20, 1, -20});
    gone.addComponent<BoxCollider>().setSize({0.5f, 2, 0.5f});
    steps(1);
    runtime.destroyImmediate(gone);
    steps(1);
    striker.setVelocity({8, 0, 0});
    float hitX = 0;
    for (int i = 0; i < 100 && box.transform().position().x < 0.01f; ++i) {
        steps(1);
        hitX = striker.transform().position().x;
    }
    EXPECT_FALSE(box.isSleeping());
    EXPECT_GT(box.transform().position().x, 0.01f) << "the struck box moves";
    EXPECT_LT(hitX, -0.9f) << "the striker met the box instead of passing into it";
    seconds(2);
    EXPECT_GT(box.transform().position().x, 0.5f) << "and slides on";
    EXPECT_LT(striker.transform().position().x, box.transform().position().x - 0.99f);
}

TEST_F(BodyTest, ForceModesChangeVelocityAsDefined) {
    struct Case {
        ForceMode mode;
        float linear;
        float angular;
    };
    // 10 units on a 2 kg body with unit inertia over one 0.02 s step.
    const Case cases[] = {
        {ForceMode::Force, 10 / 2.0f * kStep, 10 * kStep},
        {ForceMode::Acceleration, 10 * kStep, 10 * kStep},
        {ForceMode::Impulse, 10 / 2.0f, 10},
        {ForceMode::VelocityChange, 10, 10},
    };
    for (const Case& c : cases) {
        Rigidbody& ball = floatingBall(runtime);
        steps(1);
        ball.setMaxAngularVelocity(100);
        ball.addForce({10, 0, 0}, c.mode);
        ball.addTorque({0, 10, 0}, c.mode);
        steps(1);
        EXPECT_NEAR(ball.velocity().x, c.linear, 1e-4f) << static_cast<int>(c.mode);
        EXPECT_NEAR(ball.angularVelocity().y, c.angular, 1e-3f) << static_cast<int>(c.mode);
        runtime.destroyImmediate(ball.gameObject());
    }
}

TEST_F(BodyTest, ForceAtAPointAlsoTurnsTheBody) {
    Rigidbody& ball = floatingBall(runtime);
    steps(1);
    // An impulse of 2 along z at 1 m to the right: Δω = I⁻¹·(r × J) = (0, −2, 0),
    // and the pushed point moves at v + ω × r = 1 + 2 along z.
    ball.addForceAtPosition({0, 0, 2}, ball.worldCenterOfMass() + Vec3(1, 0, 0), ForceMode::Impulse);
    // No step runs between the push and these checks: an impulse has to show in the velocities at
    // once.
    EXPECT_NEAR(ball.velocity().z, 1.0f, 1e-5f);
    EXPECT_NEAR(ball.angularVelocity().y, -2.0f, 1e-5f);
    EXPECT_NEAR(ball.pointVelocity(ball.worldCenterOfMass() + Vec3(1, 0, 0)).z, 3.0f, 1e-5f);
}

TEST_F(BodyTest, DragAndSpinLimit) {
    Rigidbody& ball = floatingBall(runtime);
    ball.setDrag(0.5f);
    ball.setMaxAngularVelocity(3);
    steps(1);
    ball.setVelocity({4, 0, 0});
    ball.addTorque({0, 100, 0}, ForceMode::VelocityChange);
    steps(50);
    // Drag scales the speed by 1 − 0.5 · 0.02 = 0.99 per step, so 4 m/s becomes about 2.420 after
    // 50 steps. Continuous decay would give about 2.426, which the tolerance is tight enough to
    // reject.
    EXPECT_NEAR(ball.velocity().x, 4 * std::pow(1 - 0.5f * kStep, 50.0f), 1e-3f);
    // With no angular drag the spin stays at the limit once it is clipped, so the length can be
    // compared exactly.
    EXPECT_NEAR(glm::length(ball.angularVelocity()), 3.0f, 1e-3f);
}

TEST_F(BodyTest, CentreOfMassFollowsTheCollidersUntilSet) {
    GameObject& root = runtime.createObject("Dumbbell");
    auto& body = root.addComponent<Rigidbody>();
    body.setUseGravity(false);
    GameObject& big = runtime.createObject("Big", &root);
    big.transform().setLocalPosition({2, 0, 0});
    big.addComponent<BoxCollider>().setSize({2, 2, 2});  // 8 m³
    GameObject& small = runtime.createObject("Small", &root);
    small.transform().setLocalPosition({-2, 0, 0});
    small.addComponent<BoxCollider>().setSize({1, 1, 2});  // 2 m³
    steps(1);
    // The children are weighted by volume: (16 − 4) / 10 = 1.2 m toward the big box.
    EXPECT_NEAR(body.centerOfMass().x, (8 * 2.0f + 2 * -2.0f) / 10, 1e-4f);
    body.setCenterOfMass({0, 0, 0});
    steps(1);
    EXPECT_NEAR(glm::length(body.worldCenterOfMass() - root.transform().position()), 0.0f, 1e-5f);
    // A push through the centre of mass does not turn it.
    body.addForce({0, 0, 5}, ForceMode::Impulse);
    steps(5);
    EXPECT_NEAR(glm::length(body.angularVelocity()), 0.0f, 1e-5f);
}

TEST_F(BodyTest, MovingTheTransformTeleportsTheBody) {
    Rigidbody& ball = floatingBall(runtime);
    steps(1);
    ball.setVelocity({1, 0, 0});
    // Covering this distance in one step would take over 500 m/s. The checks below show that the
    // jump adds no velocity: the ball keeps its 1 m/s and moves on 0.02 m from the new place.
    ball.transform().setPosition({10, 5, 0});
    steps(1);
    EXPECT_NEAR(ball.position().x, 10 + kStep, 1e-4f);
    EXPECT_NEAR(ball.position().y, 5.0f, 1e-5f);
    EXPECT_NEAR(ball.velocity().x, 1.0f, 1e-5f);
}

TEST_F(BodyTest, KinematicBodiesFollowTheirTransformAndPushDynamicOnes) {
    makeGround(runtime);
    Rigidbody& crate = makeBox(runtime, "Crate", {0, 0.5f, 0}, {1, 1, 1}, 5);
    // The underside is at 0.1 m, clear of the ground, so contact with the crate is the only one
    // the pusher makes.
    Rigidbody& pusher = makeBox(runtime, "Pusher", {-2, 0.6f, 0}, {1, 1, 3}, 1);
    pusher.setKinematic(true);
    seconds(0.5f);
    // 75 moves of 0.04 m carry the pusher from −2 to 1. Its front face starts 1 m short of the
    // crate, meets it after about 25 moves and ends at 1.5.
    for (int i = 0; i < 75; ++i) {
        pusher.transform().translate({0.04f, 0, 0}, Space::World);  // 2 m/s
        steps(1);
    }
    EXPECT_NEAR(pusher.transform().position().x, 1.0f, 1e-4f);
    EXPECT_NEAR(pusher.transform().position().y, 0.6f, 1e-5f);  // no gravity on it
    EXPECT_GT(crate.transform().position().x, 1.4f);            // pushed ahead of it
}

TEST_F(BodyTest, InterpolatedBodiesShowThePoseBetweenSteps) {
    struct Probe : Component {
        float seenInFixedUpdate = -1;
        void fixedUpdate() override { seenInFixedUpdate = transform().position().x; }
    };
    Rigidbody& ball = floatingBall(runtime);
    ball.setInterpolation(RigidbodyInterpolation::Interpolate);
    auto& probe = ball.gameObject().addComponent<Probe>();
    steps(1);
    ball.setVelocity({1, 0, 0});
    steps(1);              // one step: physics at 0.02, shown at the previous step (alpha 0)
    runtime.frame(0.01f);  // no step: half way
    EXPECT_NEAR(ball.position().x, 0.02f, 1e-5f);
    EXPECT_NEAR(ball.transform().position().x, 0.01f, 1e-4f);
    runtime.frame(0.01f);  // a step: hooks saw the physics pose, not the shown one
    EXPECT_NEAR(probe.seenInFixedUpdate, 0.02f, 1e-5f);
}

// Paused physics runs no steps: the body, shown half way between two steps,
// stays there with its velocity and its hooks unrun, and goes on from the
// same place when the physics runs again; a scene load lifts the pause.
TEST_F(BodyTest, PausedPhysicsHoldsTheShownPoseAndResumesFromIt) {
    struct Probe : Component {
        int steps = 0;
        void fixedUpdate() override { ++steps; }
    };
    Rigidbody& ball = floatingBall(runtime);
    ball.setInterpolation(RigidbodyInterpolation::Interpolate);
    ball.setUseGravity(true);
    auto& probe = ball.gameObject().addComponent<Probe>();
    steps(1);
    ball.setVelocity({3, 0, 0});
    steps(1);
    runtime.frame(0.01f);  // half way to the next step
    const Vec3 shown = ball.transform().position();
    const Vec3 simulated = ball.position();
    ASSERT_GT(shown.x, 0);
    ASSERT_GT(simulated.x, shown.x);
    const std::uint64_t stepCount = runtime.time().physicsStepCount();
    const int hooks = probe.steps;
    runtime.time().setPhysicsPaused(true);
    for (int i = 0; i < 100; ++i) runtime.frame(0.017f);
    EXPECT_EQ(ball.transform().position(), shown);
    EXPECT_EQ(runtime.time().physicsStepCount(), stepCount);
    EXPECT_EQ(probe.steps, hooks);
    EXPECT_NEAR(ball.velocity().x, 3, 1e-5f);
    runtime.time().setPhysicsPaused(false);
    runtime.frame(0.01f);  // the half step left before the pause
    EXPECT_EQ(runtime.time().physicsStepCount(), stepCount + 1);
    EXPECT_NEAR(ball.position().x, simulated.x + 3 * kStep, 1e-4f) << "one step on from where it stood";
    runtime.time().setPhysicsPaused(true);
    runtime.registerScene("Empty", [](Runtime&) {});
    runtime.loadSceneImmediately("Empty");
    EXPECT_FALSE(runtime.time().physicsPaused());
}

TEST_F(BodyTest, ContinuousDetectionStopsAFastBallAtAThinWall) {
    // At 300 m/s the ball covers 6 m per step, from z = 0 to z = 6, and never overlaps the 5 cm
    // wall at z = 5 at the end of a step. The discrete mode is expected to miss it, which proves
    // the scene really needs the continuous one.
    for (CollisionDetectionMode mode : {CollisionDetectionMode::Discrete, CollisionDetectionMode::ContinuousDynamic}) {
        Runtime rt;
        rt.addService(std::make_unique<PhysicsWorld>());
        GameObject& wall = rt.createObject("Wall");
        wall.transform().setPosition({0, 0, 5});
        wall.addComponent<BoxCollider>().setSize({10, 10, 0.05f});
        Rigidbody& ball = floatingBall(rt, 1);
        ball.transform().setPosition({0, 0, 0});
        ball.gameObject().getComponent<SphereCollider>()->setRadius(0.1f);
        ball.setCollisionDetectionMode(mode);
        rt.frame(0.02f);
        ball.setVelocity({0, 0, 300});
        for (int i = 0; i < 5; ++i) rt.frame(0.02f);
        const bool through = ball.position().z > 5;
        EXPECT_EQ(through, mode == CollisionDetectionMode::Discrete);
    }
}

TEST_F(BodyTest, NonsenseSettingsAreRefusedWithOneLine) {
    Rigidbody& ball = floatingBall(runtime);
    steps(1);
    // Capturing starts after setup, so only the refusals are counted. Five bad calls must share a
    // single line.
    LogCapture capture(runtime.log());
    ball.setMass(-1);
    ball.setMass(std::nanf(""));
    ball.setDrag(-2);
    ball.addForce({std::nanf(""), 0, 0});
    ball.setVelocity({0, std::numeric_limits<float>::infinity(), 0});
    EXPECT_EQ(capture.lines().size(), 1u);
    EXPECT_FLOAT_EQ(ball.mass(), 2.0f);
    steps(3);
    EXPECT_TRUE(math::isFinite(ball.position()));
    // Neither the NaN force nor the infinite velocity may leave a trace, even after further steps.
    EXPECT_EQ(ball.velocity(), Vec3(0));
}

TEST_F(BodyTest, AZeroSizedColliderIsRefusedAndInert) {
    GameObject& o = runtime.createObject("Flat");
    LogCapture capture(runtime.log());
    o.addComponent<SphereCollider>().setRadius(0);
    steps(1);
    EXPECT_EQ(capture.lines().size(), 1u);
    RaycastHit hit;
    // The ray runs straight down through the object's position, so a collider of any size there
    // would be hit.
    EXPECT_FALSE(physics.raycast({0, 5, 0}, {0, -1, 0}, hit));
}

}  // namespace
}  // namespace taxi::test
