/*
 * Builds the scenes the physics tests drive: a car, a static ground box and dynamic boxes. makeCar
 * hangs a chassis collider and four wheels under one body and returns a TestCar of plain pointers
 * into the runtime, so it must not be used once those objects are destroyed. The TestCar setters
 * rely on the order in which makeCar fills the wheels, front pair first.
 */
#include "PhysicsScenes.h"

namespace taxi::test {

// Signed: negative in reverse, and sideways sliding does not count.
float TestCar::forwardSpeed() const { return glm::dot(body->velocity(), root->transform().forward()); }

void TestCar::setMotor(float front, float rear) {
    for (int i = 0; i < 4; ++i) wheels[static_cast<std::size_t>(i)]->setMotorTorque(i < 2 ? front : rear);
}

void TestCar::setBrake(float torque) {
    for (WheelCollider* w : wheels) w->setBrakeTorque(torque);
}

void TestCar::setSteer(float degrees) {
    wheels[0]->setSteerAngle(degrees);
    wheels[1]->setSteerAngle(degrees);
}

TestCar makeCar(Runtime& runtime, const Vec3& position, const CarSpec& spec, const Quat& rotation) {
    TestCar car;
    car.root = &runtime.createObject("Car");
    car.root->transform().setPositionAndRotation(position, rotation);
    car.body = &car.root->addComponent<Rigidbody>();
    car.body->setMass(spec.mass);
    car.body->setAngularDrag(0);
    // Pinned to the origin; otherwise it would follow the chassis box, which sits 0.35 m higher.
    car.body->setCenterOfMass(Vec3(0));
    GameObject& chassis = runtime.createObject("Body", car.root);
    auto& box = chassis.addComponent<BoxCollider>();
    box.setSize({2 * spec.halfTrack + 0.2f, 0.5f, 2 * spec.halfBase + 1.6f});
    box.setCenter({0, 0.35f, 0});
    const char* names[] = {"FL_Wheel", "FR_Wheel", "RL_Wheel", "RR_Wheel"};
    for (int i = 0; i < 4; ++i) {
        GameObject& o = runtime.createObject(names[i], car.root);
        // Even indices go left and the first two in front, so i = 2 lands at (−0.8, 0, −1.3) with
        // the default spec.
        o.transform().setLocalPosition({(i % 2 == 0 ? -1 : 1) * spec.halfTrack, 0, (i < 2 ? 1 : -1) * spec.halfBase});
        auto& w = o.addComponent<WheelCollider>();
        w.setRadius(spec.radius);
        w.setMass(spec.wheelMass);
        w.setSuspensionDistance(spec.travel);
        w.setSuspensionSpring({spec.spring, spec.damper, spec.target});
        w.setDampingRate(0);
        car.wheels[static_cast<std::size_t>(i)] = &w;
    }
    car.wheels[0]->configureVehicleSubsteps(5, spec.substeps, spec.substeps);
    return car;
}

GameObject& makeGround(Runtime& runtime, float topY, const Vec3& size, const Quat& rotation) {
    GameObject& g = runtime.createObject("Ground");
    g.transform().setRotation(rotation);
    // Backs off half the thickness along the box's own up axis, so the middle of the top face
    // stays at topY however the box is turned.
    g.transform().setPosition(Vec3(0, topY, 0) - rotation * Vec3(0, size.y / 2, 0));
    g.setTag("Terrain");
    g.addComponent<BoxCollider>().setSize(size);
    return g;
}

Rigidbody& makeBox(Runtime& runtime, const char* name, const Vec3& position, const Vec3& size, float mass) {
    GameObject& o = runtime.createObject(name);
    o.transform().setPosition(position);
    o.addComponent<BoxCollider>().setSize(size);
    auto& body = o.addComponent<Rigidbody>();
    body.setMass(mass);
    return body;
}

}  // namespace taxi::test
