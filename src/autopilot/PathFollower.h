// PathFollower: drives the taxi along a path of world points through the same
// press flags a player sets (accelerator, brake, steer buttons), slowing for
// corners and, when asked, stopping at the path's end. The building block of
// the autopilots.
#pragma once

#include <span>
#include <vector>

#include "platform/core/Component.h"
#include "platform/core/Handle.h"
#include "platform/core/Math.h"

namespace taxi {

class VehicleController;

class PathFollower : public Component {
public:
    /// The vehicle to drive (its controller's axes are read back).
    void setVehicle(VehicleController* vehicle);
    /// Replaces the path. A loop wraps from the last point to the first.
    void setPath(std::span<const Vec3> points, bool loop);
    /// With a path that is not a loop: stop with the car's centre near the last point.
    void setStopAtEnd(bool stop) { stopAtEnd_ = stop; }
    /// Top speed on straights, mph.
    void setCruiseSpeed(float mph) { cruiseMph_ = mph; }
    /// Sideways acceleration the corners are taken with, m/s².
    void setCornerAcceleration(float a) { cornerAccel_ = a; }
    /// Stops driving and releases every flag.
    void clearPath();

    /// True once a stop-at-end path has been driven and the car stands still there.
    [[nodiscard]] bool arrived() const { return arrived_; }
    /// Metres left to the end of a path that is not a loop.
    [[nodiscard]] float distanceToEnd() const;
    /// Laps completed on a loop.
    [[nodiscard]] int laps() const { return laps_; }
    [[nodiscard]] bool hasPath() const { return points_.size() >= 2; }

    /// Drives like a player's controls: before the car reads them.
    [[nodiscard]] int executionOrder() const override { return kOrderInput; }
    void update() override;
    void onDisable() override;

private:
    struct Pedals {
        bool accelerate = false, brake = false;
    };
    void releaseFlags();
    void advanceProgress(const Vec3& carPosition);
    [[nodiscard]] Vec3 pointAhead(float distance) const;
    [[nodiscard]] float allowedSpeed(float speedMs) const;
    void steerToward(float desiredAxis, float currentAxis);
    [[nodiscard]] std::size_t next(std::size_t i) const { return loop_ ? (i + 1) % points_.size() : i + 1; }
    [[nodiscard]] float segmentLength(std::size_t i) const;

    Ref<VehicleController> vehicle_;
    std::vector<Vec3> points_;
    bool loop_ = false;
    bool stopAtEnd_ = true;
    float cruiseMph_ = 45;
    float cornerAccel_ = 5.5f;
    std::size_t segment_ = 0;  // the segment the car is on
    float along_ = 0;          // metres along it
    bool arrived_ = false;
    int laps_ = 0;
    // Getting unstuck: back up for a while when the car stops against something.
    float stuckTime_ = 0;
    float reverseTime_ = 0;
    float reverseSteer_ = 0;
};

}  // namespace taxi
