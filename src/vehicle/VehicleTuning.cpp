#include "vehicle/VehicleTuning.h"

#include <algorithm>
#include <cmath>

#include "vehicle/VehicleController.h"

namespace taxi {

namespace {
// The gearbox gives no torque once the wheels' rim speed passes
// gears × 50 × speedOfGear rpm·m: 2π/60 m/s each.
constexpr float kRimSpeedPerGearUnit = 50 * 2 * math::kPi / 60;
}  // namespace

void tuneVehicle(VehicleController& vehicle, const VehicleTuning& tuning) {
    const float top = std::max(tuning.topSpeed, 1.0f);
    TorqueAdjustmentClassFree& torque = vehicle._vehicleTorque;
    torque.maxGaugeSpeed = static_cast<int>(std::lround(top));
    torque.engineTorque = tuning.engineTorque;
    const float unitPerMs = vehicle.kind() == VehicleController::Kind::Player ? 2.237f : 3.6f;
    const float gears = static_cast<float>(std::max(torque.numberOfGears, 1));
    // The gearbox reaches a little past the top speed, so the top speed, not the gearbox, is the limit.
    torque.speedOfGear = std::max(tuning.gearboxReach, 1.0f) * top / (unitPerMs * gears * kRimSpeedPerGearUnit);
    vehicle._vehicleSettings.angle_x_Velocity =
        AnimationCurve{{0, tuning.lockAtRest / kFullLockDegrees},
                       {tuning.lockEaseSpeed > 0 ? tuning.lockEaseSpeed : top, tuning.lockAtSpeed / kFullLockDegrees}};
    const float grip = tuning.grip > 0 ? tuning.grip : 1.0f;
    vehicle.setTyreGrip(grip);
    for (WheelClassFree* wheel : vehicle.wheels()) {
        WheelCollider* collider = wheel->wheelCollider.get();
        if (!collider) continue;
        WheelFrictionCurve forward = collider->forwardFriction(), sideways = collider->sidewaysFriction();
        forward.stiffness *= grip;
        sideways.stiffness *= grip;
        collider->setForwardFriction(forward);
        collider->setSidewaysFriction(sideways);
    }
}

}  // namespace taxi
