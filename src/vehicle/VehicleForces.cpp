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
// Splits a world vector into its sideways part (x) and its forward part (y) at the contact; any
// part along the ground normal drops out. The slip and force pairs below keep this order.
Vec2 onContact(const Vec3& v, const WheelHit& hit) {
    return {glm::dot(v, hit.sidewaysDir), glm::dot(v, hit.forwardDir)};
}
}  // namespace

void VehicleController::steering() {
    const float step = time().fixedDeltaTime();
    // Both values move at 2 units per second, so going from full left (-1) to full right (1) takes
    // one second.
    angle1Ref = math::moveTowards(angle1Ref, horizontalInput, 2 * step);
    steeringWheelTurn = math::moveTowards(steeringWheelTurn, horizontalInput, 2 * step);
    const float a = _vehicleSettings.angle_x_Velocity.evaluate(gaugeSpeed);
    maxSteeringAngle = a * kFullLockDegrees;
    // The curve value a narrows the lock: a = 0.8 gives 27 * 0.8 = 21.6 degrees. The inside wheel
    // is scaled after this clamp, so with a = 1 it can reach 32.4 degrees.
    steeringAngle = math::clamp(maxSteeringAngle * angle1Ref, -kFullLockDegrees * a, kFullLockDegrees * a);

    // The wheel inside the turn steers 20 % more.
    float right = steeringAngle, left = steeringAngle;
    if (angle1Ref > 0.2f)
        right *= 1.2f;
    else if (angle1Ref < -0.2f)
        left *= 1.2f;
    const auto list = wheels();
    // Even slots hold right wheels and odd slots left ones, the same order antiRoll relies on.
    for (std::size_t i = 0; i < 4; ++i)
        if (list[i]->wheelTurn) wheelColliderList[i]->setSteerAngle(i % 2 == 0 ? right : left);

    if (GameObject* volant = _vehicleSettings.volant.get()) {
        const Vec3 e = volant->transform().localEulerAngles();
        volant->transform().setLocalEulerAngles({e.x, e.y, steeringWheelStartRotation + steeringWheelTurn * 320});
    }
}

// Leaves its results in tireSL and tireFO for tyreForces. It needs a valid ground hit, and it
// divides by tireDownForce, which the 0.1 floor set in downForceStep helps keep above zero.
void VehicleController::tireSlips(const WheelCollider& collider, const WheelHit& hit) {
    const Rigidbody& body = *ms_Rigidbody;
    const float step = time().fixedDeltaTime();
    const float radius = collider.radius();

    // Contact velocity in the ground plane.
    Vec3 velocity = body.pointVelocity(hit.point);
    velocity -= math::project(velocity, hit.normal);
    localVelocityWheel = onContact(velocity, hit);

    // Near standstill, the force that balances the slope's pull on the load.
    const float f = math::clamp(math::inverseLerp(1.0f, 0.25f, glm::dot(velocity, velocity)), 0.0f, 1.0f);
    if (f > 0) {
        const float n = glm::dot(math::kUp, hit.normal);
        Vec3 surface;
        if (n > 0.000001f) {
            // Dividing by n makes the part along the normal equal the wheel load. Removing that
            // part leaves an uphill vector of load * tan(slope), about 882 for a load of 5000 on a
            // 10 degree slope.
            surface = math::kUp * hit.force / n;
            surface -= math::project(surface, hit.normal);
        } else {
            // On vertical or overhanging ground the division above would blow up or change sign,
            // so a large fixed upward force stands in.
            surface = math::kUp * 1000000.0f;
        }
        localSurfaceForceD = onContact(surface, hit) * f;
    } else {
        localSurfaceForceD = Vec2(0);
    }

    // Above top speed the tyres push back.
    reverseForce = gaugeSpeed > topSpeedLimit() ? -5 * glm::length(body.velocity()) : 0.0f;
    // Wheel speed, load share and the force that stops the slide within a step.
    angularWheelVelocity =
        (localVelocityWheel.y - hit.sidewaysSlip * (std::fabs(verticalInput) + std::fabs(horizontalInput))) / radius;
    // Load divided by gravity gives the mass carried, capped at the sprung mass so that a landing
    // spike cannot inflate it. A load of 4905 is 500 kg; with a sprung mass of 400 the result is
    // 200.
    estimatedSprungMass = math::clamp(hit.force / kGravity, 0.0f, collider.sprungMass()) * 0.5f;
    // Mass times speed over the step is the force that stops the motion in one step: 200 kg at 0.1
    // m/s with a 0.02 s step gives 1000, directed against the slide.
    localRigForce = -estimatedSprungMass * localVelocityWheel / step + localSurfaceForceD;

    // Slip and its minimum.
    tireSlip = {localVelocityWheel.x, localVelocityWheel.y - angularWheelVelocity * radius};
    tireDownForce = currentDownForceVehicle * static_cast<float>(_vehicleSettings.vehicleMass) * tyreGrip_;
    const float brake = collider.brakeTorque();
    const float pushBack = std::fabs(reverseForce * tireSlip.x) / tireDownForce;
    if (brake > 10) {
        wheelMaxBrakeSlip = std::max(std::fabs(localVelocityWheel.y * 0.2f), 0.3f);
        minSlipY = math::clamp(pushBack, 0.0f, wheelMaxBrakeSlip);
    } else {
        // Up to top speed reverseForce and pushBack are zero, so the minimum is zero or negative
        // and changes nothing. Above top speed it is at least 0.1, which gives the push back some
        // forward friction to work with.
        minSlipY = std::min(pushBack, math::clamp(verticalInput * 2.5f, -2.5f, 1.0f));
        if (reverseForce != 0 && minSlipY < 0.1f) minSlipY = 0.1f;
    }
    if (std::fabs(tireSlip.y) < minSlipY) tireSlip.y = minSlipY * signOf(tireSlip.y);

    // Friction limits and the forces within them.
    const float slipLength = glm::length(tireSlip);
    // Shares the friction limit between the axes in proportion to slip: slip (3, 4) with a limit
    // of 4000 allows 2400 sideways and 3200 forward. Zero slip allows no force and avoids dividing
    // by zero.
    rawTireForce = slipLength > 0 ? -tireDownForce * tireSlip / slipLength : Vec2(0);
    rawTireForce = glm::abs(rawTireForce);
    tireForce.x = math::clamp(localRigForce.x, -rawTireForce.x, rawTireForce.x);
    if (brake > 10) {
        maxFy = std::min(rawTireForce.y, reverseForce);
        tireForce.y = math::clamp(localRigForce.y, -maxFy, maxFy);
    } else {
        // Off the brake the forward force is just the top-speed push back, so it is zero up to
        // that speed.
        tireForce.y = math::clamp(reverseForce, -rawTireForce.y, rawTireForce.y);
    }
    // Scaled by the slip factor.
    const float factor = _vehicleSettings.improveControl.tireSlipsFactor;
    tireSL = tireSlip * factor;
    tireFO = tireForce * factor;
}

void VehicleController::tyreForces(WheelClassFree& wheel) {
    WheelCollider& collider = *wheel.wheelCollider;
    // Clearing the results keeps an airborne wheel from showing the values of the wheel handled
    // before it, since these fields are shared by the wheels.
    if (!collider.isGrounded() || !collider.getGroundHit(tempWheelHit_)) {
        tireSL = tireFO = Vec2(0);
        return;
    }
    // This refers to the shared tempWheelHit_, which antiRoll and layMark also fill; another
    // ground query into it before the forces are added would change hit.
    const WheelHit& hit = tempWheelHit_;
    tireSlips(collider, hit);
    Rigidbody& body = *ms_Rigidbody;
    const StabilizeTurnsClassFree& control = _vehicleSettings.improveControl;

    // The sideways force acts above the contact, toward the centre of mass.
    const Transform& wheelTransform = collider.transform();
    const float wheelHeight = transform().inverseTransformPoint(wheelTransform.position()).y;
    // Height of the centre of mass above the tyre's contact, with the spring at its target.
    // Raising the sideways force by a share of it shortens the lever that rolls the body; a height
    // of 0.55 and a share of 0.1 lift it by 0.055.
    distanceXForceTemp = body.centerOfMass().y - wheelHeight + collider.radius() +
                         (1 - collider.suspensionSpring().targetPosition) * collider.suspensionDistance();
    lateralForcePointTemp = hit.point + wheelTransform.up() * control.helpToStraightenOut * distanceXForceTemp;
    // Steering against the slide moves the sideways force forward along the wheel (helpToTurn).
    forwardForceTemp = hit.forwardDir * tireFO.y * 3.0f;
    lateralForceTemp = hit.sidewaysDir * tireFO.x;
    const float steer = collider.steerAngle();
    // Zero steer is excluded because signOf counts zero as positive and would report a direction.
    if (std::fabs(horizontalInput) > 0.1f && steer != 0 && signOf(steer) != signOf(tireSL.x))
        lateralForcePointTemp += hit.forwardDir * control.helpToTurn;
    body.addForceAtPosition(forwardForceTemp, hit.point);
    body.addForceAtPosition(lateralForceTemp, lateralForcePointTemp);
}

void VehicleController::antiRoll() {
    // A wheel without a ground hit keeps this 1 and so counts as fully extended.
    leftFrontForce = rightFrontForce = leftRearForce = rightRearForce = 1;
    // Suspension extension of a wheel with a ground hit: 1 fully extended.
    const auto extension = [this](WheelCollider& wc, float& value) {
        if (!wc.getGroundHit(tempWheelHit_)) return;
        const float localY = wc.transform().inverseTransformPoint(tempWheelHit_.point).y;
        // With the contact 0.45 below the collider, a radius of 0.35 and a travel of 0.2, the
        // extension is 0.1 / 0.2 = 0.5.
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
    // Left 1, right 0.5 and a scale of 2000 give 1000: the extended left side is pushed down and
    // the compressed right side up by the same amount. A wheel off the ground gets no push, though
    // its partner still does.
    roolForce1 = (leftRearForce - rightRearForce) * scale;
    roolForce2 = (leftFrontForce - rightFrontForce) * scale;
    Rigidbody& body = *ms_Rigidbody;
    const auto push = [&body](WheelCollider& wc, bool grounded, float force) {
        if (grounded) body.addForceAtPosition(wc.transform().up() * force, wc.transform().position());
    };
    push(rl, rearLeftGrounded, -roolForce1);
    push(rr, rearRightGrounded, roolForce1);
    push(fl, frontLeftGrounded, -roolForce2);
    push(fr, frontRightGrounded, roolForce2);
}

void VehicleController::airRotation() {
    if (colliding || frontRightGrounded || frontLeftGrounded || rearRightGrounded || rearLeftGrounded) return;
    Rigidbody& body = *ms_Rigidbody;
    const float mass = static_cast<float>(_vehicleSettings.vehicleMass);
    // The cross product is the axis that turns the car upright, with length sin(tilt), so it
    // vanishes when the car is level and also when it is exactly upside down. Subtracting the
    // angular velocity damps the swing.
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
    // Fades just the y part of the spin, by 4 % per step at 0.02 s. Near full steering the early
    // return leaves the turn undamped.
    body.setAngularVelocity(math::lerp(w, Vec3(w.x, 0, w.z), 2 * time().fixedDeltaTime()));
}

void VehicleController::extraGravity() {
    Rigidbody& body = *ms_Rigidbody;
    const bool allGrounded = frontRightGrounded && frontLeftGrounded && rearRightGrounded && rearLeftGrounded;
    // For 1500 kg with four wheels down this is 3000 at half of top speed; with any wheel off the
    // ground it is 18000. The lerp below spreads that jump over about a second.
    gravityValueFixedUpdate =
        allGrounded ? body.mass() * 4 * math::clamp(gaugeSpeed / topSpeedLimit(), 0.05f, 1.0f) : body.mass() * 4 * 3;
    additionalCurrentGravity = math::lerp(additionalCurrentGravity, gravityValueFixedUpdate, time().fixedDeltaTime());
    body.addForce(Vec3(0, -additionalCurrentGravity, 0));
}

void VehicleController::downForceFrame() {
    const AerodynamicAdjustmentClassFree& air = _vehicleSettings._aerodynamics;
    const float mass = ms_Rigidbody->mass();
    // The absolute value treats an upside-down car like an upright one; on its side the factor
    // falls to downForceAngleFactor. antiRoll uses it too.
    inclinationFactorForcesDown =
        math::clamp(std::fabs(glm::dot(math::kUp, transform().up())), air.downForceAngleFactor, 1.0f);
    float force = mass * static_cast<float>(air.minDownForceValue);
    if (frontRightGrounded || frontLeftGrounded || rearRightGrounded || rearLeftGrounded)
        force += air.verticalDownForce * std::fabs(gaugeSpeed * 3) * (mass / 125);
    downForceTempLerp = inclinationFactorForcesDown * force;
    // Smoothed per frame here, then applied per physics step by downForceStep.
    downForceUpdateRef = math::lerp(downForceUpdateRef, downForceTempLerp, time().deltaTime() * 2.5f);
}

void VehicleController::downForceStep() {
    const float step = time().fixedDeltaTime();
    // With downForce 2 this is 0.24 at standstill and reaches the cap of 4 at speed 47. tireSlips
    // uses the smoothed value as a friction factor.
    downForceValueFixedUpdate = _vehicleSettings.improveControl.downForce * ((gaugeSpeed / 10 + 0.3f) / 2.5f);
    currentDownForceVehicle =
        math::clamp(math::lerp(currentDownForceVehicle, downForceValueFixedUpdate, 2 * step), 0.1f, 4.0f);
    ms_Rigidbody->addForce(-transform().up() * downForceUpdateRef);
}

void VehicleController::airDrag() {
    // Drag grows linearly to 0.075 at top speed; the floor of 0.001 also covers zero or negative
    // speed.
    ms_Rigidbody->setDrag(math::clamp(gaugeSpeed / topSpeedLimit() * 0.075f, 0.001f, 0.075f));
}

}  // namespace taxi
