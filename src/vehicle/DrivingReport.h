// DrivingReport: what a drive achieved, for the run report: top speed,
// distance, gear, the time from standstill to 60 mph, the peak lateral grip,
// the tightest turn and the last stop on the brake.
#pragma once

#include "platform/core/Handle.h"
#include "platform/core/Math.h"
#include "platform/core/ReportSource.h"

namespace taxi {

class VehicleController;

class DrivingReport : public ReportSource {
public:
    void setVehicle(VehicleController* vehicle);

    void fixedUpdate() override;
    void writeReport(JsonWriter& out) const override;

    [[nodiscard]] float topSpeedMph() const { return topSpeedMph_; }
    /// The top speed the vehicle may reach now (the garage's level, scaled by damage), mph.
    [[nodiscard]] float topSpeedLimitMph() const;
    [[nodiscard]] double distanceMetres() const { return distance_; }
    /// Seconds from the first push of the accelerator at a standstill to 60 mph; negative until then.
    [[nodiscard]] double zeroToSixtySeconds() const { return zeroToSixty_; }
    /// Highest sideways acceleration (smoothed over about a quarter second), in g.
    [[nodiscard]] float peakLateralG() const { return peakLateralG_; }
    /// Smallest radius of the path driven above walking pace without sliding, m; 0 until a turn.
    [[nodiscard]] float tightestTurnMetres() const { return tightestTurn_; }
    /// The last stop on the brake from 20 mph or more: its start speed (mph)
    /// and length (m); both 0 until one is done.
    [[nodiscard]] float stopFromMph() const { return stopFromMph_; }
    [[nodiscard]] float stopMetres() const { return stopMetres_; }

private:
    void measureGrip(const VehicleController& vehicle);
    void measureStop(const VehicleController& vehicle, float mph, float metres);

    Ref<VehicleController> vehicle_;
    float topSpeedMph_ = 0;
    double distance_ = 0;
    double launchedAt_ = -1;
    double zeroToSixty_ = -1;
    Vec3 lastVelocity_{0};
    bool hasLastVelocity_ = false;
    float lateralG_ = 0;
    float peakLateralG_ = 0;
    float tightestTurn_ = 0;
    bool stopping_ = false;
    float stoppingFrom_ = 0;
    float stoppingMetres_ = 0;
    float stopFromMph_ = 0;
    float stopMetres_ = 0;
};

}  // namespace taxi
