// One physics step of 13 four-wheel vehicles (20 sub-steps each) among 200
// static colliders: our wheel colliders on the runtime's physics world,
// beside the same scene on Bullet's own raycast vehicle as the reference.
#include <benchmark/benchmark.h>
#include <btBulletDynamicsCommon.h>

#include <cmath>
#include <cstdio>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "PhysicsScenes.h"

namespace {

using namespace taxi;

constexpr int kVehicles = 13;
constexpr int kStatics = 200;
constexpr float kStep = 0.02f;

constexpr float kLane = 30;         // the vehicles share one circle of this radius, m
constexpr float kSteerDegrees = 5;  // ≈ atan(wheelbase / kLane): they follow it
constexpr float kDrag = 0.06f;      // with 2 × 150 N·m: about 10 m/s at the end of the warm-up

/// Where the i-th static collider stands: a ring of posts and kerbs outside the lane.
Vec3 staticPlace(int i) {
    // Posts stand 1.8 degrees apart while the radius cycles through 60, 70 and 80 m: post 0 is at
    // (0, 0.5, 60), post 1 on the 70 m ring.
    const float a = static_cast<float>(i) * 2 * math::kPi / kStatics;
    const float r = 60 + 10 * static_cast<float>(i % 3);
    return {r * std::sin(a), 0.5f, r * std::cos(a)};
}
/// The i-th vehicle, spread along the lane, heading clockwise (the centre on its right).
float vehicleAngle(int i) { return static_cast<float>(i) * 2 * math::kPi / kVehicles; }
Vec3 vehiclePlace(int i, float height) {
    return {kLane * std::sin(vehicleAngle(i)), height, kLane * std::cos(vehicleAngle(i))};
}
// Angles run from +z towards +x, so the tangent lies 90 degrees past the vehicle's own angle:
// vehicle 0 stands at (0, height, 30) and faces +x.
Quat vehicleHeading(int i) { return math::angleAxis(vehicleAngle(i) * math::kRad2Deg + 90, math::kUp); }

// Times physicsStep alone, on a scene built and warmed up before the timed loop. Posts, places,
// headings, drag and torque must match BulletScene, or the ratio compares different work.
void ourVehicles(benchmark::State& state) {
    Runtime runtime;
    PhysicsWorld& physics = runtime.addService(std::make_unique<PhysicsWorld>());
    test::makeGround(runtime);
    for (int i = 0; i < kStatics; ++i) {
        GameObject& o = runtime.createObject("Static");
        o.transform().setPosition(staticPlace(i));
        o.addComponent<BoxCollider>().setSize({0.5f, 1, 0.5f});
    }
    test::CarSpec spec;
    // The printout in main gives this 20 as fixed text, so change both together.
    spec.substeps = 20;
    std::vector<test::TestCar> cars;
    for (int i = 0; i < kVehicles; ++i) {
        cars.push_back(test::makeCar(runtime, vehiclePlace(i, spec.restHeight()), spec, vehicleHeading(i)));
        cars.back().setMotor(0, 150);
        cars.back().setSteer(kSteerDegrees);
        cars.back().body->setDrag(kDrag);
    }
    // The warm-up runs whole frames, 500 × 0.02 s = 10 s of simulated time; the timed loop then
    // calls the physics step directly, which keeps the rest of the frame out of the figure.
    for (int i = 0; i < 500; ++i) runtime.frame(kStep);
    for (auto _ : state) physics.physicsStep(runtime, kStep);
    state.counters["speed_m_s"] = cars[0].forwardSpeed();
}

/// The same scene on btRaycastVehicle (which has no sub-steps of its own).
struct BulletScene {
    // Member order matters: the world is built from pointers to the four members before it, and
    // the bodies and vehicles, declared last, are freed before the shapes and the world they use.
    btDefaultCollisionConfiguration configuration;
    btCollisionDispatcher dispatcher{&configuration};
    btDbvtBroadphase broadphase;
    btSequentialImpulseConstraintSolver solver;
    btDiscreteDynamicsWorld world{&dispatcher, &broadphase, &solver, &configuration};
    btBoxShape groundShape{btVector3(200, 1, 200)};
    btBoxShape postShape{btVector3(0.25f, 0.5f, 0.25f)};
    btBoxShape chassisBox{btVector3(0.9f, 0.25f, 2.1f)};
    btCompoundShape chassisShape{false};
    // Static rigid bodies: the raycast vehicle only stands on rigid bodies.
    std::vector<std::unique_ptr<btRigidBody>> statics;
    std::vector<std::unique_ptr<btRigidBody>> bodies;
    btRaycastVehicle::btVehicleTuning tuning;
    std::unique_ptr<btDefaultVehicleRaycaster> raycaster;
    std::vector<std::unique_ptr<btRaycastVehicle>> vehicles;

    BulletScene() {
        world.setGravity(btVector3(0, -9.81f, 0));
        addStatic(groundShape, btVector3(0, -1, 0));
        for (int i = 0; i < kStatics; ++i) {
            const Vec3 p = staticPlace(i);
            addStatic(postShape, btVector3(p.x, p.y, p.z));
        }
        chassisShape.addChildShape(btTransform(btQuaternion::getIdentity(), btVector3(0, 0.35f, 0)), &chassisBox);
        raycaster = std::make_unique<btDefaultVehicleRaycaster>(&world);
        const test::CarSpec spec;
        tuning.m_suspensionStiffness = spec.spring / (spec.mass / 4);
        tuning.m_suspensionDamping = spec.damper / (spec.mass / 4);
        tuning.m_suspensionCompression = tuning.m_suspensionDamping;
        tuning.m_maxSuspensionTravelCm = spec.travel * 100;
        for (int i = 0; i < kVehicles; ++i) {
            btVector3 inertia;
            chassisShape.calculateLocalInertia(spec.mass, inertia);
            const Vec3 p = vehiclePlace(i, spec.restHeight());
            const Quat q = vehicleHeading(i);
            btRigidBody::btRigidBodyConstructionInfo info(spec.mass, nullptr, &chassisShape, inertia);
            info.m_startWorldTransform = btTransform(btQuaternion(q.x, q.y, q.z, q.w), btVector3(p.x, p.y, p.z));
            // Bullet scales velocity by (1 - damping)^dt, so this damping of about 0.058 gives
            // exp(-kDrag * dt), a decay at the rate kDrag per second: a factor of 0.9988 for a
            // 0.02 s step.
            info.m_linearDamping = 1 - std::exp(-kDrag);
            auto body = std::make_unique<btRigidBody>(info);
            // A chassis put to sleep would drop out of the solver and make the timed steps
            // cheaper.
            body->setActivationState(DISABLE_DEACTIVATION);
            world.addRigidBody(body.get());
            auto vehicle = std::make_unique<btRaycastVehicle>(tuning, body.get(), raycaster.get());
            vehicle->setCoordinateSystem(0, 1, 2);
            for (int w = 0; w < 4; ++w) {
                // Wheels 0 and 1 are the front pair, 2 and 3 the rear; even ones sit at -x, odd
                // ones at +x. The w < 2 tests below rely on this order to steer the front and
                // drive the rear.
                const btVector3 at((w % 2 == 0 ? -1 : 1) * spec.halfTrack, 0, (w < 2 ? 1 : -1) * spec.halfBase);
                vehicle->addWheel(at, btVector3(0, -1, 0), btVector3(-1, 0, 0), spec.travel, spec.radius, tuning,
                                  w < 2);
            }
            for (int w = 0; w < 4; ++w) {
                vehicle->setSteeringValue(w < 2 ? kSteerDegrees * math::kDeg2Rad : 0, w);
                // Bullet wants a force at the tyre, hence torque over radius. It stays set until
                // changed, so one call lasts the whole run.
                vehicle->applyEngineForce(w < 2 ? 0 : 150 / spec.radius, w);
            }
            world.addAction(vehicle.get());
            bodies.push_back(std::move(body));
            vehicles.push_back(std::move(vehicle));
        }
    }
    void addStatic(btCollisionShape& shape, const btVector3& at) {
        btRigidBody::btRigidBodyConstructionInfo info(0, nullptr, &shape);
        info.m_startWorldTransform = btTransform(btQuaternion::getIdentity(), at);
        statics.push_back(std::make_unique<btRigidBody>(info));
        world.addRigidBody(statics.back().get());
    }
    ~BulletScene() {
        // The world owns none of these and is destroyed after the vectors that do, so everything
        // must leave it here while still alive.
        for (auto& v : vehicles) world.removeAction(v.get());
        for (auto& b : bodies) world.removeRigidBody(b.get());
        for (auto& o : statics) world.removeRigidBody(o.get());
    }
};

void bulletRaycastVehicles(benchmark::State& state) {
    BulletScene scene;
    // Zero maximum sub-steps turns off Bullet's own time accumulator: each call advances the world
    // by exactly one step of kStep.
    for (int i = 0; i < 500; ++i) scene.world.stepSimulation(kStep, 0, kStep);
    for (auto _ : state) scene.world.stepSimulation(kStep, 0, kStep);
    state.counters["speed_m_s"] = scene.vehicles[0]->getCurrentSpeedKmHour() / 3.6f;
}

// main looks the results up by these exact names; an added Arg or MinTime would extend the name,
// and the comparison would no longer print.
BENCHMARK(ourVehicles)->Unit(benchmark::kMicrosecond);
BENCHMARK(bulletRaycastVehicles)->Unit(benchmark::kMicrosecond);

/// Keeps each benchmark's time per step for the closing comparison.
class Collect : public benchmark::ConsoleReporter {
public:
    // The base class still prints the usual table. Aggregates such as means are not kept, and a
    // repeated run overwrites the earlier one of the same name.
    void ReportRuns(const std::vector<Run>& runs) override {
        ConsoleReporter::ReportRuns(runs);
        for (const Run& r : runs)
            if (r.run_type == Run::RT_Iteration) microseconds[r.benchmark_name()] = r.GetAdjustedRealTime();
    }
    std::map<std::string, double> microseconds;
};

}  // namespace

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    Collect reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    const auto ours = reporter.microseconds.find("ourVehicles");
    const auto bullet = reporter.microseconds.find("bulletRaycastVehicles");
    // A benchmark filter can leave either one out, and then no comparison is printed. A ratio
    // above 1 means the wheel colliders take longer: 300 us against 200 us prints 1.50.
    if (ours != reporter.microseconds.end() && bullet != reporter.microseconds.end()) {
        std::printf("wheel colliders: %.1f us per step (13 vehicles, 20 sub-steps, 200 static colliders)\n",
                    ours->second);
        std::printf("bullet raycast vehicle: %.1f us per step\n", bullet->second);
        std::printf("ratio: %.2f\n", ours->second / bullet->second);
    }
    benchmark::Shutdown();
    return 0;
}
