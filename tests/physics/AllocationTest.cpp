// Once a scene is built, physics steps do not allocate: every heap
// allocation of this test binary (operator new and Bullet's allocator) is
// counted while cars drive, bodies touch, triggers fire and casts run.
#include <LinearMath/btAlignedAllocator.h>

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
void* countedBulletAlloc(size_t size) { return countedMalloc(size); }
void countedBulletFree(void* p) { std::free(p); }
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
    btAlignedAllocSetCustom(countedBulletAlloc, countedBulletFree);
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

    const long before = gAllocations.load();
    for (int i = 0; i < 250; ++i) runtime.frame(0.02f);
    const long during = gAllocations.load() - before;
    btAlignedAllocSetCustom(nullptr, nullptr);

    EXPECT_EQ(during, 0);
    // The steps did the work that could allocate: wheels, contacts, triggers, casts.
    EXPECT_GT(zoneSensor.events, 0);
    EXPECT_GT(cars[1].forwardSpeed(), 2.0f);
    EXPECT_GT(cars[1].root->getComponent<Sensor>()->hits, 0);
    EXPECT_LT(glm::length(crate.velocity()), 0.01f);
}

}  // namespace
}  // namespace taxi::test
