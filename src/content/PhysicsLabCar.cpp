/*
 * Pushes a car with a steady motor torque and tallies what happens to it for the run report. setup
 * hands over the body, the wheels and the wheel transforms that the other methods work on. The
 * fixed step applies the torque and tracks the peak speed, the frame step moves the visible
 * wheels, and the physics callbacks only raise counters that writeReport prints.
 */
#include "content/PhysicsLabCar.h"

#include <algorithm>

#include "platform/core/GameObject.h"
#include "platform/core/Json.h"
#include "platform/physics/Collider.h"
#include "platform/physics/Collision.h"

namespace taxi {

void PhysicsLabCar::setup(Rigidbody& body, const std::array<WheelCollider*, 4>& wheels,
                          const std::array<Transform*, 4>& wheelMeshes, float rearMotorTorque) {
    body_ = &body;
    for (std::size_t i = 0; i < 4; ++i) wheels_[i] = wheels[i];
    meshes_ = wheelMeshes;
    torque_ = rearMotorTorque;
}

void PhysicsLabCar::fixedUpdate() {
    // Indices 2 and 3 are the rear pair in setup's wheel order, so the front wheels roll without
    // drive.
    for (std::size_t i = 2; i < 4; ++i)
        if (WheelCollider* w = wheels_[i].get()) w->setMotorTorque(torque_);
    // The full velocity counts, so vertical speed from a jump or a drop adds to the peak.
    if (Rigidbody* b = body_.get()) topSpeed_ = std::max(topSpeed_, glm::length(b->velocity()));
}

void PhysicsLabCar::update() {
    for (std::size_t i = 0; i < 4; ++i) {
        WheelCollider* w = wheels_[i].get();
        if (!w || !meshes_[i]) continue;
        Vec3 p;
        Quat q;
        w->getWorldPose(p, q);
        meshes_[i]->setPositionAndRotation(p, q);
    }
}

void PhysicsLabCar::onTriggerEnter(Collider&) { ++triggerEnters_; }
void PhysicsLabCar::onTriggerExit(Collider&) { ++triggerExits_; }
void PhysicsLabCar::onCollisionEnter(const Collision&) { ++collisions_; }

int PhysicsLabCar::groundedWheels() const {
    int n = 0;
    for (const auto& w : wheels_)
        if (w && w->isGrounded()) ++n;
    return n;
}

float PhysicsLabCar::rpm() const {
    float sum = 0;
    for (const auto& w : wheels_)
        if (w) sum += w->rpm();
    // Divides by four even when a wheel is gone, which then counts as 0 rpm: three wheels at 400
    // rpm give 300.
    return sum / 4;
}

void PhysicsLabCar::writeReport(JsonWriter& out) const {
    const Rigidbody* b = body_.get();
    out.beginObject("physicsLab");
    out.field("carSpeed", b ? glm::length(b->velocity()) : 0.0f);
    out.field("carTopSpeed", topSpeed_);
    out.field("carPositionZ", b ? b->position().z : 0.0f);
    out.field("rpm", rpm());
    out.field("groundedWheels", groundedWheels());
    out.field("triggerEnters", triggerEnters_);
    out.field("triggerExits", triggerExits_);
    out.field("collisions", collisions_);
    out.endObject();
}

}  // namespace taxi
