// Wheel forces and stabilisers: steering, the tyre slip and force model,
// anti-roll, air rotation, yaw damping, extra gravity, down force and air drag.
#include <cmath>

#include "platform/core/Runtime.h"
#include "platform/physics/Rigidbody.h"
#include "vehicle/VehicleController.h"

namespace taxi {

namespace {
constexpr float kGravity = 9.81f;
float signOf(float x) { return x >= 0 ? 1.0f : -1.0f; }
Vec2 onContact(const Vec3& v, const WheelHit& hit) {
    return {glm::dot(v, hit.sidewaysDir), glm::dot(v, hit.forwardDir)};
}
}  // namespace

void VehicleController::steering() {
    const float step = time().fixedDeltaTime();
    angle1Ref = math::moveTowards(angle1Ref, horizontalInput, 2 * step);
    angle2Volant = math::moveTowards(angle2Volant, horizontalInput, 2 * step);
    const float a = _vehicleSettings.angle_x_Velocity.evaluate(KMh);
    maxAngleVolant = a * kFullLockDegrees;
    angleRefVolant = math::clamp(maxAngleVolant * angle1Ref, -kFullLockDegrees * a, kFullLockDegrees * a);

    // The wheel inside the turn steers 20 % more.
    float right = angleRefVolant, left = angleRefVolant;
    if (angle1Ref > 0.2f) right *= 1.2f;
    else if (angle1Ref < -0.2f) left *= 1.2f;
    const auto list = wheels();
    for (std::size_t i = 0; i < 4; ++i)
        if (list[i]->wheelTurn) wheelColliderList[i]->setSteerAngle(i % 2 == 0 ? right : left);

    if (GameObject* volant = _vehicleSettings.volant.get()) {
        const Vec3 e = volant->transform().localEulerAngles();
        volant->transform().setLocalEulerAngles({e.x, e.y, volantStartRotation + angle2Volant * 320});
    }
}

void VehicleController::tireSlips(const WheelCollider& collider, const WheelHit& hit) {
    const Rigidbody& body = *ms_Rigidbody;
    const float step = time().fixedDeltaTime();
    const float radius = collider.radius();

    // 1. Contact velocity in the ground plane.
    Vec3 velocity = body.pointVelocity(hit.point);
    velocity -= math::project(velocity, hit.normal);
    localVelocityWheelTireSlips = onContact(velocity, hit);

    // 2. Near standstill, the force that balances the slope's pull on the load.
    const float f = math::clamp(math::inverseLerp(1.0f, 0.25f, glm::dot(velocity, velocity)), 0.0f, 1.0f);
    if (f > 0) {
        const float n = glm::dot(math::kUp, hit.normal);
        Vec3 surface;
        if (n > 0.000001f) {
            surface = math::kUp * hit.force / n;
            surface -= math::project(surface, hit.normal);
        } else {
            surface = math::kUp * 1000000.0f;
        }
        localSurfaceForceDTireSlips = onContact(surface, hit) * f;
    } else {
        localSurfaceForceDTireSlips = Vec2(0);
    }

    // 3. Above top speed the tyres push back.
    reverseForce = KMh > topSpeedLimit() ? -5 * glm::length(body.velocity()) : 0.0f;
    // 4-6. Wheel speed, load share and the force that stops the slide within a step.
    angularWheelVelocityTireSlips =
        (localVelocityWheelTireSlips.y - hit.sidewaysSlip * (std::fabs(verticalInput) + std::fabs(horizontalInput))) /
        radius;
    estimatedSprungMass = math::clamp(hit.force / kGravity, 0.0f, collider.sprungMass()) * 0.5f;
    localRigForceTireSlips = -estimatedSprungMass * localVelocityWheelTireSlips / step + localSurfaceForceDTireSlips;

    // 7-9. Slip and its minimum.
    tireSlipTireSlips = {localVelocityWheelTireSlips.x,
                         localVelocityWheelTireSlips.y - angularWheelVelocityTireSlips * radius};
    downForceTireSlips = currentDownForceVehicle * static_cast<float>(_vehicleSettings.vehicleMass) * tyreGrip_;
    const float brake = collider.brakeTorque();
    const float pushBack = std::fabs(reverseForce * tireSlipTireSlips.x) / downForceTireSlips;
    if (brake > 10) {
        wheelMaxBrakeSlip = std::max(std::fabs(localVelocityWheelTireSlips.y * 0.2f), 0.3f);
        minSlipYTireSlips = math::clamp(pushBack, 0.0f, wheelMaxBrakeSlip);
    } else {
        minSlipYTireSlips = std::min(pushBack, math::clamp(verticalInput * 2.5f, -2.5f, 1.0f));
        if (reverseForce != 0 && minSlipYTireSlips < 0.1f) minSlipYTireSlips = 0.1f;
    }
    if (std::fabs(tireSlipTireSlips.y) < minSlipYTireSlips)
        tireSlipTireSlips.y = minSlipYTireSlips * signOf(tireSlipTireSlips.y);

    // 10-12. Friction limits and the forces within them.
    const float slipLength = glm::length(tireSlipTireSlips);
    rawTireForceTireSlips = slipLength > 0 ? -downForceTireSlips * tireSlipTireSlips / slipLength : Vec2(0);
    rawTireForceTireSlips = glm::abs(rawTireForceTireSlips);
    tireForceTireSlips.x = math::clamp(localRigForceTireSlips.x, -rawTireForceTireSlips.x, rawTireForceTireSlips.x);
    if (brake > 10) {
        maxFyTireSlips = std::min(rawTireForceTireSlips.y, reverseForce);
        tireForceTireSlips.y = math::clamp(localRigForceTireSlips.y, -maxFyTireSlips, maxFyTireSlips);
    } else {
        tireForceTireSlips.y = math::clamp(reverseForce, -rawTireForceTireSlips.y, rawTireForceTireSlips.y);
    }
    // 14. Scaled by the slip factor.
    const float factor = _vehicleSettings.improveControl.tireSlipsFactor;
    tireSL = tireSlipTireSlips * factor;
    tireFO = tireForceTireSlips * factor;
}

void VehicleController::tyreForces(WheelClassFree& wheel) {
    WheelCollider& collider = *wheel.wheelCollider;
    if (!collider.isGrounded() || !collider.getGroundHit(tempWheelHit_)) {
        tireSL = tireFO = Vec2(0);
        return;
    }
    const WheelHit& hit = tempWheelHit_;
    tireSlips(collider, hit);
    Rigidbody& body = *ms_Rigidbody;
    const StabilizeTurnsClassFree& control = _vehicleSettings.improveControl;

    // 2-3. The sideways force acts above the contact, toward the centre of mass.
    const Transform& wheelTransform = collider.transform();
    const float wheelHeight = transform().inverseTransformPoint(wheelTransform.position()).y;
    distanceXForceTemp = body.centerOfMass().y - wheelHeight + collider.radius() +
                         (1 - collider.suspensionSpring().targetPosition) * collider.suspensionDistance();
    lateralForcePointTemp = hit.point + wheelTransform.up() * control.helpToStraightenOut * distanceXForceTemp;
    // 4-5.
    forwardForceTemp = hit.forwardDir * tireFO.y * 3.0f;
    lateralForceTemp = hit.sidewaysDir * tireFO.x;
    const float steer = collider.steerAngle();
    if (std::fabs(horizontalInput) > 0.1f && steer != 0 && signOf(steer) != signOf(tireSL.x))
        lateralForcePointTemp += hit.forwardDir * control.helpToTurn;
    // 6.
    body.addForceAtPosition(forwardForceTemp, hit.point);
    body.addForceAtPosition(lateralForceTemp, lateralForcePointTemp);
}

void VehicleController::antiRoll() {
    leftFrontForce = rightFrontForce = leftRearForce = rightRearForce = 1;
    // Suspension extension of a wheel with a ground hit: 1 fully extended.
    const auto extension = [this](WheelCollider& wc, float& value) {
        if (!wc.getGroundHit(tempWheelHit_)) return;
        const float localY = wc.transform().inverseTransformPoint(tempWheelHit_.point).y;
        value = (-localY - wc.radius()) / wc.suspensionDistance();
    };
    WheelCollider& fr = *wheelColliderList[0];
    WheelCollider& fl = *wheelColliderList[1];
    WheelCollider& rr = *wheelColliderList[2];
    WheelCollider& rl = *wheelColliderList[3];
    extension(rl, leftRearForce);
    extension(rr, rightRearForce);
    extension(fl, leftFrontForce);
    extension(fr, rightFrontForce);

    const float scale = inclinationFactorForcesDown * _vehicleSettings._aerodynamics.feelingHeavy *
                        static_cast<float>(_vehicleSettings.vehicleMass);
    roolForce1 = (leftRearForce - rightRearForce) * scale;
    roolForce2 = (leftFrontForce - rightFrontForce) * scale;
    Rigidbody& body = *ms_Rigidbody;
    const auto push = [&body](WheelCollider& wc, bool grounded, float force) {
        if (grounded) body.addForceAtPosition(wc.transform().up() * force, wc.transform().position());
    };
    push(rl, wheelTEIsGrounded, -roolForce1);
    push(rr, wheelTDIsGrounded, roolForce1);
    push(fl, wheelFEIsGrounded, -roolForce2);
    push(fr, wheelFDIsGrounded, roolForce2);
}

void VehicleController::airRotation() {
    if (colliding || wheelFDIsGrounded || wheelFEIsGrounded || wheelTDIsGrounded || wheelTEIsGrounded) return;
    Rigidbody& body = *ms_Rigidbody;
    const float mass = static_cast<float>(_vehicleSettings.vehicleMass);
    axisFromRotate = glm::cross(transform().up(), math::kUp);
    torqueForceAirRotation = 2.0f * axisFromRotate - body.angularVelocity();
    body.addTorque(torqueForceAirRotation * body.mass() * 0.02f, ForceMode::Impulse);
    if (std::fabs(horizontalInput) > 0.1f) body.addTorque(transform().forward() * -horizontalInput * mass * 0.6f);
    if (std::fabs(verticalInput) > 0.1f) body.addTorque(transform().right() * verticalInput * mass * 0.44f);
}

void VehicleController::yawDamping() {
    if (std::fabs(horizontalInput) >= 0.9f) return;
    Rigidbody& body = *ms_Rigidbody;
    const Vec3 w = body.angularVelocity();
    body.setAngularVelocity(math::lerp(w, Vec3(w.x, 0, w.z), 2 * time().fixedDeltaTime()));
}

void VehicleController::extraGravity() {
    Rigidbody& body = *ms_Rigidbody;
    const bool allGrounded = wheelFDIsGrounded && wheelFEIsGrounded && wheelTDIsGrounded && wheelTEIsGrounded;
    gravityValueFixedUpdate =
        allGrounded ? body.mass() * 4 *
                          math::clamp(KMh / topSpeedLimit(), 0.05f, 1.0f)
                    : body.mass() * 4 * 3;
    additionalCurrentGravity = math::lerp(additionalCurrentGravity, gravityValueFixedUpdate, time().fixedDeltaTime());
    body.addForce(Vec3(0, -additionalCurrentGravity, 0));
}

void VehicleController::downForceFrame() {
    const AerodynamicAdjustmentClassFree& air = _vehicleSettings._aerodynamics;
    const float mass = ms_Rigidbody->mass();
    inclinationFactorForcesDown =
        math::clamp(std::fabs(glm::dot(math::kUp, transform().up())), air.downForceAngleFactor, 1.0f);
    float force = mass * static_cast<float>(air.minDownForceValue);
    if (wheelFDIsGrounded || wheelFEIsGrounded || wheelTDIsGrounded || wheelTEIsGrounded)
        force += air.verticalDownForce * std::fabs(KMh * 3) * (mass / 125);
    downForceTempLerp = inclinationFactorForcesDown * force;
    downForceUpdateRef = math::lerp(downForceUpdateRef, downForceTempLerp, time().deltaTime() * 2.5f);
}

void VehicleController::downForceStep() {
    const float step = time().fixedDeltaTime();
    downForceValueFixedUpdate = _vehicleSettings.improveControl.downForce * ((KMh / 10 + 0.3f) / 2.5f);
    currentDownForceVehicle =
        math::clamp(math::lerp(currentDownForceVehicle, downForceValueFixedUpdate, 2 * step), 0.1f, 4.0f);
    ms_Rigidbody->addForce(-transform().up() * downForceUpdateRef);
}

void VehicleController::airDrag() {
    ms_Rigidbody->setDrag(
        math::clamp(KMh / topSpeedLimit() * 0.075f, 0.001f, 0.075f));
}

}  // namespace taxi
