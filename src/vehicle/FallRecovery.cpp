/*
 * Remembers two upright poses while the vehicle drives and returns it to the older one when it
 * drops below the height limit. Sampling is timed in physics steps, and the fall check comes
 * first, so a step below the limit never records a pose. After a recovery both poses are the same.
 */
#include "vehicle/FallRecovery.h"

#include <cmath>

#include "platform/core/Runtime.h"
#include "platform/physics/Rigidbody.h"
#include "vehicle/VehicleController.h"

namespace taxi {

void FallRecovery::start() {
    vehicle_ = gameObject().getComponent<VehicleController>();
    // Fills both, so a fall before the first sample has somewhere to return to.
    newest_ = older_ = {transform().position(), transform().rotation()};
}

void FallRecovery::fixedUpdate() {
    const VehicleController* vehicle = vehicle_.get();
    if (!vehicle || !vehicle->body()) {
        vehicle_ = gameObject().getComponent<VehicleController>();
        return;
    }
    if (transform().position().y < fallHeight) {
        recover();
        return;
    }
    sinceSample_ += time().fixedDeltaTime();
    if (sinceSample_ >= kSampleEvery) {
        sinceSample_ = 0;
        sample();
    }
}

void FallRecovery::sample() {
    for (const WheelClassFree* wheel : vehicle_->wheels())
        if (!wheel->wheelCollider || !wheel->wheelCollider->isGrounded()) return;
    // A limit of 0.9 allows about 26 degrees of tilt.
    if (transform().up().y < 0.9f) return;
    older_ = newest_;
    newest_ = {transform().position(), transform().rotation()};
}

void FallRecovery::recover() {
    Rigidbody& body = *vehicle_->body();
    // Upright on the heading it had, a little above the road it stood on.
    const Vec3 forward = older_.rotation * math::kForward;
    // Keeps the heading only: forward along +X gives 90 degrees.
    const float yaw = glm::degrees(std::atan2(forward.x, forward.z));
    transform().setPositionAndRotation(older_.position + Vec3(0, 0.3f, 0), math::euler(0, yaw, 0));
    body.setVelocity(Vec3(0));
    body.setAngularVelocity(Vec3(0));
    newest_ = older_;
    sinceSample_ = 0;
    ++recoveries_;
}

}  // namespace taxi
