// VehicleTuning: sets a vehicle's top speed and its steering lock, the two
// figures the garage's levels change.
#pragma once

namespace taxi {

class VehicleController;

struct VehicleTuning {
    float topSpeed;    ///< in the controller's speed unit (mph on the taxi)
    float lockAtRest;  ///< steer angle at full lock standing still, degrees
    float lockAtTop;   ///< steer angle at full lock at top speed, degrees
};

/// Top speed into the torque settings, with gears long enough to reach it;
/// the steer-angle curve eases from the lock at rest to the lock at top
/// speed and holds it beyond. Call after the gear count is set.
void tuneVehicle(VehicleController& vehicle, const VehicleTuning& tuning);

}  // namespace taxi
