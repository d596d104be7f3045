// VehicleTuning: sets the figures the garage's levels change: top speed and
// the engine's pull, the steering lock and the tyres' grip.
#pragma once

namespace taxi {

class VehicleController;

struct VehicleTuning {
    float topSpeed;      ///< in the controller's speed unit (mph on the taxi)
    float engineTorque;  ///< engine torque scale (× 500 N·m at a curve factor of 1)
    float lockAtRest;    ///< steer angle at full lock standing still, degrees
    float lockAtSpeed;   ///< steer angle at full lock at speed, degrees
    /// Speed (controller's unit) from which the lock is lockAtSpeed; 0: the top speed.
    float lockEaseSpeed = 0;
    float grip = 1;  ///< tyre grip relative to the standard tyre
    /// How far past the top speed the driven wheels' rim may turn before the
    /// gearbox runs out (1.1: 10 %): room for the tyres' slip at top speed.
    float gearboxReach = 1.1f;
};

/// Top speed and torque into the torque settings, with gears long enough to
/// reach it; the steer-angle curve eases from the lock at rest to the lock at
/// speed, reached at the ease speed, and holds it beyond; the grip scales the
/// controller's tyre model and the wheel colliders' friction. Call once, after
/// the gear count and the wheel colliders are set.
void tuneVehicle(VehicleController& vehicle, const VehicleTuning& tuning);

}  // namespace taxi
