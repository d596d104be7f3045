// Engine, gearbox and torque: engine state, average wheel rpm, the automatic
// gearbox and its gear changes, motor torque and its split, the brakes, the
// holding brake, engine braking and the brake assist force.
#include <algorithm>
#include <cmath>

#include "platform/core/Runtime.h"
#include "platform/physics/Rigidbody.h"
#include "vehicle/VehicleController.h"

namespace taxi {

namespace {
// Below this speed, in the speed unit, the car is at rest for the reverse delay.
constexpr float kAtRest = 1.0f;
// Coasting in a forward gear, the engine holds the driven wheels back with
// this share of the engine brake: about 0.7 m/s² at town speeds.
constexpr float kCoastEngineBrake = 0.2f;
// Coasting backward with no pedal, every wheel brakes with this share of the
// mass (N·m): a reversing car that is let go comes to rest within a second or two.
constexpr float kReverseCoastBrake = 0.6f;
}  // namespace

void VehicleController::setTopSpeedScale(float scale) { topSpeedScale_ = math::clamp(scale, 0.05f, 1.0f); }

float VehicleController::topSpeedLimit() const {
    return static_cast<float>(_vehicleTorque.maxGaugeSpeed) * topSpeedScale_;
}

void VehicleController::setTyreGrip(float grip) {
    if (grip > 0) tyreGrip_ = grip;
}

Routine VehicleController::engineRoutine(bool on) {
    if (on) {
        co_await wait(1.5f);
        theEngineIsRunning = true;
    } else {
        theEngineIsRunning = false;
    }
}

// While a gear change runs, the engine input is zero, so wheelTorque gives no forward drive.
// Reverse torque reads verticalInput itself and is not cut this way.
void VehicleController::updateEngineInput() {
    engineInput = changinGearsAuto ? 0.0f : math::clamp(verticalInput, 0.0f, 1.0f);
}

// Only grounded wheels count toward the average, so a wheel spinning in the air cannot cause a
// shift: two grounded wheels at 100 and 110 give 105. The flags come from sampleGrounded, which
// must run earlier in the frame.
void VehicleController::averageRpm() {
    groundedWheels = 0;
    sumRPM = 0;
    const auto list = wheels();
    const auto grounded = groundedFlags();
    for (std::size_t i = 0; i < 4; ++i) {
        list[i]->wheelColliderRPM = wheelColliderList[i]->rpm();
        if (grounded[i]) {
            ++groundedWheels;
            sumRPM += list[i]->wheelColliderRPM;
        }
    }
    // No wheel on the ground gives 0/0: NaN, and every comparison below is
    // false, so nothing is decided on the rpm in the air.
    mediumRPM = sumRPM / static_cast<float>(groundedWheels);
    // Rounding tiny values to zero lets a resting vehicle with -0.005 rpm take the first-gear case
    // in automaticGearbox instead of reverse.
    if (std::fabs(mediumRPM) < 0.01f) mediumRPM = 0;
}

void VehicleController::trackBrakeAtRest() {
    if (verticalInput < -0.2f && gaugeSpeed < kAtRest)
        brakeHeldAtRest += time().deltaTime();
    else
        brakeHeldAtRest = 0;
}

void VehicleController::automaticGearbox() {
    const float v = verticalInput, m = mediumRPM, s = gaugeSpeed, k = _vehicleTorque.speedOfGear;
    const int N = _vehicleTorque.numberOfGears;
    int& g = currentGear;
    // Neutral, reverse and first gear are chosen at once, from the wheels'
    // direction and the pedal.
    if (g == 0) {
        if (0 <= m && m < 5)
            g = 1;
        else if (-5 < m && m < 0)
            g = -1;
    }
    if (m < -0.1f && std::fabs(v) < 0.1f) g = -1;
    if (std::fabs(v) < 0.1f && m >= 0 && g <= 1) g = 1;
    // Reverse on the brake once the car has stood still with it held a moment,
    // or at once when it already rolls backward.
    if (v < -0.2f && (brakeHeldAtRest >= kReverseDelay || m < -2)) g = -1;
    if (v > 0.2f) {
        if (s < 5)
            g = 1;
        else if (m > 2 && g <= 1)
            g = 1;
    }
    if (g < 1) return;
    // Up or down around the gear's reference speed; an upshift made without
    // the pedal (coasting) holds the new gear 1.5 s more, so a car rolling
    // downhill does not run up the box.
    const auto ideal = [&](int gear) { return static_cast<float>(_vehicleTorque.idealVelocityGears[gear - 1]) * k; };
    float I = ideal(g);
    if (s > I + 7 * k) {
        if (g < N && !changinGearsAuto) {
            timeAutoGear = 1.5f;
            startRoutine(gearChange(g + 1));
        }
    } else if (s < I - 15 * k) {
        if (g > 1 && !changinGearsAuto) {
            timeAutoGear = 0;
            startRoutine(gearChange(g - 1));
        }
    }
    // Under throttle above the shift speed, up again without the hold.
    I = ideal(g);
    if (v > 0.1f && s > I + 7 * k && g < N) {
        timeAutoGear = 0;
        startRoutine(gearChange(g + 1));
    }
}

// Holds changinGearsAuto up for 0.4 s before the gear engages and for timeAutoGear after it.
// timeAutoGear is read only when the second wait begins, so a value written during the first wait
// still counts.
Routine VehicleController::gearChange(int target) {
    changinGearsAuto = true;
    co_await wait(0.4f);
    currentGear = target;
    co_await wait(timeAutoGear);
    changinGearsAuto = false;
}

float VehicleController::wheelTorque(const WheelCollider& wheel) {
    const float v = verticalInput, s = gaugeSpeed, k = _vehicleTorque.speedOfGear, r = wheel.radius();
    const int g = currentGear, N = _vehicleTorque.numberOfGears;
    torqueM = 0;
    rpmTempTorque = std::fabs(wheel.rpm());
    if (!isInsideTheCar || std::fabs(v) < 0.5f || s > topSpeedLimit() ||
        rpmTempTorque * r > static_cast<float>(N) * 50 * k || (s < 0.5f && rpmTempTorque > 25 / r) ||
        !theEngineIsRunning || handBrakeTrue || handBrakeButton || isBraking || currentBrakeValue > 0.1f || g == 0)
        return 0;
    const auto& gears = _vehicleTorque.gears;
    if (g < 0) {
        clampInputTorque = std::fabs(math::clamp(v, -1.0f, 0.0f));
        torqueM = gears[0].evaluate(s / k) * _vehicleTorque.engineTorque * 500 * clampInputTorque * -0.8f;
    } else {
        torqueM = math::clamp(engineInput, 0.0f, 1.0f) * _vehicleTorque.engineTorque * 500 *
                  gears[static_cast<std::size_t>(g - 1)].evaluate(s / k);
    }
    const auto& adjust = _vehicleTorque.manualAdjustmentOfTorques;
    adjustTorque = (0 < g && g < static_cast<int>(adjust.size())) ? adjust[static_cast<std::size_t>(g - 1)] : 1.0f;
    return torqueM * adjustTorque * vehicleScale * topSpeedScale_;
}

void VehicleController::applyTorque() {
    const float h = horizontalInput;
    leftDifferential = 1 + std::fabs(math::clamp(h, 0.0f, 1.0f) * 0.2f * (steeringAngle / 60));
    rightDifferential = 1 + std::fabs(math::clamp(h, -1.0f, 0.0f) * 0.2f * (steeringAngle / 60));
    const auto list = wheels();
    const bool drive = theEngineIsRunning && isInsideTheCar;
    for (std::size_t i = 0; i < 4; ++i) {
        if (!list[i]->wheelDrive) continue;
        WheelCollider& wc = *wheelColliderList[i];
        // Wheel order: right front, left front, right rear, left rear.
        const float differential = (i % 2 == 0) ? rightDifferential : leftDifferential;
        wc.setMotorTorque(drive ? wheelTorque(wc) * differential : 0.0f);
    }
}

void VehicleController::applyBrakes() {
    const float m = mediumRPM, s = gaugeSpeed, mass = static_cast<float>(_vehicleSettings.vehicleMass);
    const int g = currentGear;
    brakeVerticalInput = isInsideTheCar ? verticalInput : 0.0f;
    const float v = brakeVerticalInput;
    // The brake side of the axis follows the direction of travel.
    const float brakePart = (g > 0 || (g == 0 && m > 0)) ? math::clamp(v, -1.0f, 0.0f) : math::clamp(v, 0.0f, 1.0f);
    currentBrakeValue = std::fabs(brakePart) * 1.5f;
    // The hand brake holds until the pedal is pushed hard; the button
    // holds while it is pressed.
    if (handBrakeButton) {
        handBrake_Input = 2000;
    } else if (handBrakeTrue && std::fabs(v) < 0.9f) {
        handBrake_Input = 2000;
    } else if (handBrakeTrue) {
        handBrakeTrue = false;
        handBrake_Input = 0;
    } else {
        handBrake_Input = 0;
    }
    totalFootBrake = currentBrakeValue * 0.5f * mass;
    totalHandBrake = handBrake_Input * 0.5f * mass;
    // The holding brake at standstill; at speed the assist force brakes
    // instead of the wheels, which would lock.
    if (isInsideTheCar && std::fabs(m) < 15 && std::fabs(v) < 0.05f && !handBrakeTrue &&
        totalFootBrake + totalHandBrake < 100) {
        brakingAuto = true;
        totalFootBrake = mass * 1.5f;
        isBraking = totalFootBrake > 10;
    } else {
        brakingAuto = false;
        isBraking = totalFootBrake > 10;
        if (totalFootBrake > 10 && std::fabs(s) > 1.2f) totalFootBrake = 0;
    }
    // Each wheel gets the foot brake, and the hand brake where it has one.
    const float step = time().fixedDeltaTime();
    const auto list = wheels();
    const auto grounded = groundedFlags();
    for (std::size_t i = 0; i < 4; ++i) {
        WheelCollider& wc = *wheelColliderList[i];
        float brake = totalFootBrake + (list[i]->wheelHandBrake ? totalHandBrake : 0.0f);
        const float rpm = wc.rpm();
        if (!grounded[i] && std::fabs(rpm) > 0.5f && std::fabs(verticalInput) < 0.05f && wc.motorTorque() < 5)
            brake += step * mass * 50;
        if (s < 0.5f && std::fabs(verticalInput) < 0.05f && rpm > 25 / wc.radius())
            brake += mass * 0.5f * std::fabs(rpm) * step;
        wc.setBrakeTorque(brake);
    }
}

void VehicleController::engineBraking() {
    const float s = gaugeSpeed, v = verticalInput, k = _vehicleTorque.speedOfGear;
    const int g = currentGear;
    float torque = -1;
    if (g > 0) {
        if (s > static_cast<float>(_vehicleTorque.maxVelocityGears[static_cast<std::size_t>(g - 1)]) * k &&
            std::fabs(v) < 0.5f)
            torque = forceEngineBrake;
    } else if (g < 0) {
        if (s > static_cast<float>(_vehicleTorque.maxVelocityGears[0]) * k && std::fabs(v) < 0.5f)
            torque = forceEngineBrake / 5;
    }
    if (torque < 0) return;
    const auto list = wheels();
    for (std::size_t i = 0; i < 4; ++i)
        if (list[i]->wheelDrive) wheelColliderList[i]->setBrakeTorque(torque);
}

void VehicleController::coastingBrake() {
    if (!isInsideTheCar || brakingAuto || handBrakeTrue || std::fabs(verticalInput) >= 0.05f) return;
    const auto list = wheels();
    if (currentGear < 0 || mediumRPM < 0) {
        const float hold = static_cast<float>(_vehicleSettings.vehicleMass) * kReverseCoastBrake;
        for (WheelCollider* wc : wheelColliderList) wc->setBrakeTorque(std::max(wc->brakeTorque(), hold));
    } else if (currentGear > 0 && mediumRPM > 0) {
        const float hold = forceEngineBrake * kCoastEngineBrake;
        for (std::size_t i = 0; i < 4; ++i)
            if (list[i]->wheelDrive)
                wheelColliderList[i]->setBrakeTorque(std::max(wheelColliderList[i]->brakeTorque(), hold));
    }
}

void VehicleController::brakeAssist() {
    const float s = gaugeSpeed, v = verticalInput, m = mediumRPM;
    absSpeedFactor = math::clamp(s, 70.0f, 150.0f);
    if (currentGear <= 0)
        absBrakeInput = m < 0 ? -std::fabs(math::clamp(v, 0.0f, 1.0f)) : 0.0f;
    else
        absBrakeInput = m > 0 ? std::fabs(math::clamp(v, -1.0f, 0.0f)) : 0.0f;
    if (isBraking && std::fabs(s) > 1.2f)
        ms_Rigidbody->addForce(-transform().forward() * absSpeedFactor * ms_Rigidbody->mass() * 0.125f * absBrakeInput *
                               tyreGrip_);
}

}  // namespace taxi
