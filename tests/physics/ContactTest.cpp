// Trigger and collision hooks: enter once, stay while touching, exit once;
// compound bodies report the child collider and reach the body's object;
// the layer matrix; colliders switched off inside their own hooks; a body
// asleep on the ground keeps its contact.
#include "PhysicsTestSupport.h"
#include "platform/physics/Collision.h"

namespace taxi::test {
namespace {

struct Recorder : Component {
    int triggerEnter = 0, triggerStay = 0, triggerExit = 0;
    int collisionEnter = 0, collisionStay = 0, collisionExit = 0;
    Collider* lastOther = nullptr;
    Collision lastEnter;
    std::vector<ContactPoint> enterContacts, stayContacts;
    Vec3 stayVelocity{0};
    bool disableSelfOnEnter = false;

    void onTriggerEnter(Collider& other) override {
        ++triggerEnter;
        lastOther = &other;
        if (disableSelfOnEnter) gameObject().setActive(false);
    }
    void onTriggerStay(Collider& other) override {
        ++triggerStay;
        lastOther = &other;
    }
    void onTriggerExit(Collider& other) override {
        ++triggerExit;
        lastOther = &other;
    }
    void onCollisionEnter(const Collision& c) override {
        ++collisionEnter;
        lastEnter = c;
        enterContacts.assign(c.contacts.begin(), c.contacts.end());
    }
    void onCollisionStay(const Collision& c) override {
        ++collisionStay;
        stayContacts.assign(c.contacts.begin(), c.contacts.end());
        stayVelocity = c.relativeVelocity;
    }
    void onCollisionExit(const Collision&) override { ++collisionExit; }
};

class ContactTest : public PhysicsTest {
protected:
    /// A trigger box 4 m long on the z axis at z = 10.
    Recorder& triggerZone() {
        GameObject& zone = runtime.createObject("Zone");
        zone.transform().setPosition({0, 0, 10});
        auto& box = zone.addComponent<BoxCollider>();
        box.setSize({4, 4, 4});
        box.setTrigger(true);
        return zone.addComponent<Recorder>();
    }
    /// A floating body with its collider on a child, like the taxi.
    Rigidbody& compoundCar(const Vec3& at) {
        GameObject& car = runtime.createObject("Car");
        car.transform().setPosition(at);
        auto& body = car.addComponent<Rigidbody>();
        body.setUseGravity(false);
        GameObject& shell = runtime.createObject("Body", &car);
        shell.addComponent<BoxCollider>().setSize({1, 1, 1});
        return body;
    }
};

TEST_F(ContactTest, TriggerReportsEnterOnceStayWhileInsideExitOnce) {
    Recorder& zone = triggerZone();
    Rigidbody& car = compoundCar({0, 0, 0});
    auto& carSide = car.gameObject().addComponent<Recorder>();
    steps(1);
    car.setVelocity({0, 0, 10});  // 0.2 m per step: inside for about (4 + 1) / 0.2 steps
    steps(80);
    EXPECT_EQ(zone.triggerEnter, 1);
    EXPECT_EQ(zone.triggerExit, 1);
    EXPECT_NEAR(zone.triggerStay, 24, 2);
    // The trigger sees the child collider, whose parent is "Car" and whose body is the car's.
    ASSERT_NE(zone.lastOther, nullptr);
    EXPECT_EQ(zone.lastOther->gameObject().name(), "Body");
    EXPECT_EQ(zone.lastOther->gameObject().parent()->name(), "Car");
    EXPECT_EQ(zone.lastOther->attachedRigidbody(), &car);
    // The body's own object hears about it too, with the zone as the other side.
    EXPECT_EQ(carSide.triggerEnter, 1);
    EXPECT_EQ(carSide.triggerExit, 1);
    EXPECT_EQ(carSide.lastOther->gameObject().name(), "Zone");
}

TEST_F(ContactTest, CollisionReportsBothSidesWithContactsAndImpactSpeed) {
    GameObject& wall = runtime.createObject("Wall");
    wall.transform().setPosition({0, 0, 5});
    wall.addComponent<BoxCollider>().setSize({10, 10, 1});
    auto& wallSide = wall.addComponent<Recorder>();
    Rigidbody& car = compoundCar({0, 0, 0});
    auto& carSide = car.gameObject().addComponent<Recorder>();
    steps(1);
    car.setVelocity({0, 0, 8});
    steps(40);
    ASSERT_EQ(carSide.collisionEnter, 1);
    ASSERT_EQ(wallSide.collisionEnter, 1);
    EXPECT_GT(carSide.collisionStay, 0);
    // The wall sees the car's body object, the car sees the wall.
    EXPECT_EQ(wallSide.lastEnter.gameObject().name(), "Car");
    EXPECT_EQ(wallSide.lastEnter.rigidbody(), &car);
    EXPECT_EQ(carSide.lastEnter.gameObject().name(), "Wall");
    EXPECT_EQ(carSide.lastEnter.thisCollider->gameObject().name(), "Body");
    EXPECT_NEAR(glm::length(carSide.lastEnter.relativeVelocity), 8.0f, 0.1f);
    ASSERT_FALSE(carSide.enterContacts.empty());
    for (const ContactPoint& p : carSide.enterContacts) {
        EXPECT_NEAR(p.normal.z, -1.0f, 1e-3f);  // from the wall toward the car
        EXPECT_NEAR(p.point.z, 4.5f, 0.05f);
        EXPECT_EQ(p.otherCollider->gameObject().name(), "Wall");
    }
    ASSERT_FALSE(wallSide.enterContacts.empty());
    EXPECT_NEAR(wallSide.enterContacts[0].normal.z, 1.0f, 1e-3f);
    // Pulled away: one exit on each side.
    car.setVelocity({0, 0, -5});
    steps(10);
    EXPECT_EQ(carSide.collisionExit, 1);
    EXPECT_EQ(wallSide.collisionExit, 1);
}

TEST_F(ContactTest, LayersThatDoNotCollidePassThroughWithoutHooks) {
    physics.layers().setCollision(8, 9, false);
    GameObject& wall = runtime.createObject("Wall");
    wall.setLayer(8);
    wall.transform().setPosition({0, 0, 3});
    wall.addComponent<BoxCollider>().setSize({10, 10, 1});
    auto& wallSide = wall.addComponent<Recorder>();
    Rigidbody& car = compoundCar({0, 0, 0});
    car.gameObject().child(0)->setLayer(9);
    steps(1);
    car.setVelocity({0, 0, 5});
    steps(60);
    EXPECT_GT(car.position().z, 4.0f);
    EXPECT_EQ(wallSide.collisionEnter, 0);
    // Switching the pair back on takes effect for new contacts.
    physics.layers().setCollision(8, 9, true);
    car.setVelocity({0, 0, -5});
    steps(60);
    EXPECT_NEAR(car.position().z, 4.0f, 0.02f);  // stopped against the wall's far face
    EXPECT_EQ(wallSide.collisionEnter, 1);
}

TEST_F(ContactTest, ATriggerSwitchedOffInItsOwnHookGetsNoMoreCalls) {
    Recorder& zone = triggerZone();
    zone.disableSelfOnEnter = true;
    Rigidbody& car = compoundCar({0, 0, 9});
    steps(10);
    EXPECT_EQ(zone.triggerEnter, 1);
    EXPECT_EQ(zone.triggerStay, 0);
    EXPECT_EQ(zone.triggerExit, 0);
    // Back on with the car still inside: a fresh enter.
    zone.disableSelfOnEnter = false;
    zone.gameObject().setActive(true);
    steps(3);
    EXPECT_EQ(zone.triggerEnter, 2);
    EXPECT_GT(zone.triggerStay, 0);
    (void)car;
}

TEST_F(ContactTest, AStaticTriggerMovedByGameCodeFindsTheBody) {
    Recorder& zone = triggerZone();
    compoundCar({0, 0, -20});
    steps(5);
    EXPECT_EQ(zone.triggerEnter, 0);
    zone.transform().setPosition({0, 0, -20});
    steps(2);
    EXPECT_EQ(zone.triggerEnter, 1);
}

TEST_F(ContactTest, ATriggerOnABodyRidesWithItAndPushesNothing) {
    GameObject& wall = runtime.createObject("Wall");
    wall.transform().setPosition({0, 0, 6});
    wall.addComponent<BoxCollider>().setSize({10, 10, 1});
    Rigidbody& car = compoundCar({0, 0, 0});
    GameObject& sensor = runtime.createObject("Sensor", &car.gameObject());
    sensor.transform().setLocalPosition({0, 0, 2});
    auto& reach = sensor.addComponent<BoxCollider>();
    reach.setSize({1, 1, 3});
    reach.setTrigger(true);
    auto& sensed = sensor.addComponent<Recorder>();
    steps(1);
    EXPECT_EQ(reach.attachedRigidbody(), &car);
    car.setVelocity({0, 0, 2});
    steps(25);  // 1 m: the sensor's far end (z 3.5 → 4.5) is short of the wall's face (z 5.5)
    EXPECT_EQ(sensed.triggerEnter, 0);
    steps(35);  // 2.4 m: it reaches 0.4 m into the wall
    EXPECT_EQ(sensed.triggerEnter, 1);
    ASSERT_NE(sensed.lastOther, nullptr);
    EXPECT_EQ(sensed.lastOther->gameObject().name(), "Wall");
    EXPECT_NEAR(car.velocity().z, 2.0f, 1e-4f);  // the trigger did not brake the body
}

TEST_F(ContactTest, ABodyAsleepOnTheGroundStaysInTouchUntilItLeaves) {
    GameObject& floor = runtime.createObject("Floor");
    floor.transform().setPosition({0, -0.5f, 0});
    floor.addComponent<BoxCollider>().setSize({10, 1, 10});
    auto& floorSide = floor.addComponent<Recorder>();
    GameObject& crate = runtime.createObject("Crate");
    crate.transform().setPosition({0, 0.6f, 0});
    crate.addComponent<BoxCollider>().setSize({1, 1, 1});
    auto& body = crate.addComponent<Rigidbody>();
    auto& crateSide = crate.addComponent<Recorder>();
    seconds(5);
    ASSERT_TRUE(body.isSleeping());
    ASSERT_EQ(crateSide.collisionEnter, 1);
    const std::vector<ContactPoint> resting = crateSide.stayContacts;
    ASSERT_FALSE(resting.empty());
    const int crateStays = crateSide.collisionStay, floorStays = floorSide.collisionStay;
    steps(20);
    // Asleep: a stay every step on both sides with the same points, and no new enter or exit.
    EXPECT_TRUE(body.isSleeping());
    EXPECT_EQ(crateSide.collisionStay, crateStays + 20);
    EXPECT_EQ(floorSide.collisionStay, floorStays + 20);
    EXPECT_EQ(crateSide.collisionEnter + floorSide.collisionEnter, 2);
    EXPECT_EQ(crateSide.collisionExit + floorSide.collisionExit, 0);
    ASSERT_EQ(crateSide.stayContacts.size(), resting.size());
    for (std::size_t i = 0; i < resting.size(); ++i) {
        EXPECT_EQ(crateSide.stayContacts[i].point, resting[i].point);
        EXPECT_EQ(crateSide.stayContacts[i].otherCollider->gameObject().name(), "Floor");
    }
    EXPECT_EQ(floorSide.stayContacts.size(), resting.size());
    EXPECT_EQ(crateSide.stayVelocity, Vec3(0));
    // Thrown up: one exit on each side.
    body.setVelocity({0, 6, 0});
    steps(10);
    EXPECT_EQ(crateSide.collisionExit, 1);
    EXPECT_EQ(floorSide.collisionExit, 1);
}

}  // namespace
}  // namespace taxi::test
