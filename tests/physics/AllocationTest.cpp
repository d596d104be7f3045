// Once a scene is built, physics steps do not allocate: every heap
// allocation of this test binary (operator new, and Bullet's blocks that
// reach malloc) is counted while cars drive, bodies touch, triggers fire,
// casts run, and bodies meet and part.
#include <atomic>
#include <cmath>
#include <cstdlib>
#include <new>

#include "PhysicsTestSupport.h"
#include "platform/physics/Collision.h"

namespace {
std::atomic<long> gAllocations{0};

void* countedMalloc(std::size_t size) {
    ++gAllocations;
    return std::malloc(size ? size : 1);
}
long allocations() { return gAllocations.load() + static_cast<long>(taxi::PhysicsWorld::bulletHeapAllocations()); }
}  // namespace

void* operator new(std::size_t size) {
    if (void* p = countedMalloc(size)) return p;
    throw std::bad_alloc();
}
void* operator new[](std::size_t size) {
    if (void* p = countedMalloc(size)) return p;
    throw std::bad_alloc();
}
void operator delete(void* p) noexcept { std::free(p); }
void operator delete[](void* p) noexcept { std::free(p); }
void operator delete(void* p, std::size_t) noexcept { std::free(p); }
void operator delete[](void* p, std::size_t) noexcept { std::free(p); }

namespace taxi::test {
namespace {

struct Sensor : Component {
    int events = 0;
    void onTriggerEnter(Collider&) override { ++events; }
    void onTriggerStay(Collider&) override { ++events; }
    void onCollisionStay(const Collision& c) override { events += c.contactCount(); }
    void fixedUpdate() override {
        PhysicsWorld& physics = *runtime().service<PhysicsWorld>();
        RaycastHit hit;
        hits += physics.raycast(transform().position() + Vec3(0, 1, 0), {0, -1, 0}, hit, 5) ? 1 : 0;
        hits += physics.sphereCast(transform().position(), 0.5f, transform().forward(), hit, 10) ? 1 : 0;
        hits += physics.linecast(transform().position(), transform().position() + Vec3(0, 0, 20)) ? 1 : 0;
    }
    int hits = 0;
};

TEST(PhysicsAllocation, StepsOfABuiltSceneDoNotAllocate) {
    Runtime runtime;
    runtime.addService(std::make_unique<PhysicsWorld>());
    makeGround(runtime);
    // 200 posts around the area the cars use; casts reach them, bodies do not.
    for (int i = 0; i < 200; ++i) {
        GameObject& post = runtime.createObject("Post");
        const float a = static_cast<float>(i) * 2 * math::kPi / 200;
        post.transform().setPosition({90 * std::cos(a), 0.5f, 90 * std::sin(a)});
        post.addComponent<BoxCollider>().setSize({0.5f, 1, 0.5f});
    }
    GameObject& zone = runtime.createObject("Zone");
    auto& trigger = zone.addComponent<BoxCollider>();
    trigger.setSize({160, 4, 160});
    trigger.setTrigger(true);
    auto& zoneSensor = zone.addComponent<Sensor>();
    // One car drives a circle; two stand braked; a crate rests.
    TestCar cars[3];
    for (int i = 0; i < 3; ++i) {
        cars[i] = makeCar(runtime, {static_cast<float>(i) * 40 - 40, CarSpec{}.restHeight(), -20});
        cars[i].root->addComponent<Sensor>();
        cars[i].setBrake(i == 1 ? 0 : 1000);
    }
    cars[1].setMotor(0, 150);
    cars[1].setSteer(8);
    Rigidbody& crate = makeBox(runtime, "Crate", {0, 0.5f, 40}, {1, 1, 1}, 50);
    for (int i = 0; i < 150; ++i) runtime.frame(0.02f);

    const long before = allocations();
    for (int i = 0; i < 250; ++i) runtime.frame(0.02f);
    const long during = allocations() - before;

    EXPECT_EQ(during, 0);
    // The steps did the work that could allocate: wheels, contacts, triggers, casts.
    EXPECT_GT(zoneSensor.events, 0);
    EXPECT_GT(cars[1].forwardSpeed(), 2.0f);
    EXPECT_GT(cars[1].root->getComponent<Sensor>()->hits, 0);
    EXPECT_LT(glm::length(crate.velocity()), 0.01f);
}

// Sweeps its body to and fro along x, 40 m each way, at 10 m/s.
struct Sweeper : Component {
    void fixedUpdate() override {
        t += time().fixedDeltaTime();
        const float phase = std::fmod(t, 8.0f);
        const float x = phase < 4 ? -20 + 10 * phase : 20 - 10 * (phase - 4);
        gameObject().getComponent<Rigidbody>()->movePosition({x, 1, 0});
    }
    float t = 0;
};

// Pairs keep forming and breaking: a two-box sled sweeps over a row of
// trigger boxes, so every pass makes and drops a compound algorithm per box.
TEST(PhysicsAllocation, PairsMeetingAndPartingDoNotAllocateOnceWarm) {
    Runtime runtime;
    runtime.addService(std::make_unique<PhysicsWorld>());
    GameObject& sled = runtime.createObject("Sled");
    sled.transform().setPosition({-20, 1, 0});
    auto& body = sled.addComponent<Rigidbody>();
    body.setKinematic(true);
    for (const float z : {-0.6f, 0.6f}) {
        GameObject& part = runtime.createObject("Part", &sled);
        part.transform().setLocalPosition({0, 0, z});
        part.addComponent<BoxCollider>().setSize({1, 1, 1});
    }
    sled.addComponent<Sweeper>();
    GameObject& row = runtime.createObject("Row");
    for (int i = 0; i < 20; ++i) {
        GameObject& gate = runtime.createObject("Gate", &row);
        gate.transform().setPosition({static_cast<float>(i) * 2 - 19, 1, 0});
        auto& box = gate.addComponent<BoxCollider>();
        box.setSize({0.5f, 0.5f, 0.5f});
        box.setTrigger(true);
        gate.addComponent<Sensor>();
    }
    // One sweep there and back warms Bullet's blocks; the next two count.
    for (int i = 0; i < 8 * 50; ++i) runtime.frame(0.02f);
    int entered = 0;
    for (const GameObject* gate : row.children()) entered += gate->getComponent<Sensor>()->events;
    const long before = allocations();
    for (int i = 0; i < 16 * 50; ++i) runtime.frame(0.02f);
    const long during = allocations() - before;

    EXPECT_EQ(during, 0);
    int enteredAfter = 0;
    for (const GameObject* gate : row.children()) enteredAfter += gate->getComponent<Sensor>()->events;
    EXPECT_GT(enteredAfter, entered + 20) << "the sled went through the gates again";
}

}  // namespace
}  // namespace taxi::test
