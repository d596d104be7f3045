// DrivingReport: what a drive achieved, for the run report: top speed,
// distance, gear and the time from standstill to 60 mph.
#pragma once

#include "platform/core/Handle.h"
#include "platform/core/ReportSource.h"

namespace taxi {

class VehicleController;

class DrivingReport : public ReportSource {
public:
    void setVehicle(VehicleController* vehicle);

    void fixedUpdate() override;
    void writeReport(JsonWriter& out) const override;

    [[nodiscard]] float topSpeedMph() const { return topSpeedMph_; }
    [[nodiscard]] double distanceMetres() const { return distance_; }
    /// Seconds from the first push of the accelerator at a standstill to 60 mph; negative until then.
    [[nodiscard]] double zeroToSixtySeconds() const { return zeroToSixty_; }

private:
    Ref<VehicleController> vehicle_;
    float topSpeedMph_ = 0;
    double distance_ = 0;
    double launchedAt_ = -1;
    double zeroToSixty_ = -1;
};

}  // namespace taxi
