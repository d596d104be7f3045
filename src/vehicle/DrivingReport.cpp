/*
 * Samples the vehicle's body at each physics step and accumulates the figures that writeReport()
 * hands out. While there is no vehicle or body, steps are skipped and the totals stand.
 */
#include "vehicle/DrivingReport.h"

#include <limits>

#include "platform/core/Json.h"
#include "platform/core/Runtime.h"
#include "platform/physics/Rigidbody.h"
#include "vehicle/VehicleController.h"

namespace taxi {

namespace {
constexpr float kMphPerMs = 2.237f;
}

void DrivingReport::setVehicle(VehicleController* vehicle) { vehicle_ = vehicle; }

void DrivingReport::fixedUpdate() {
    VehicleController* v = vehicle_.get();
    if (!v || !v->body()) return;
    const float speed = glm::length(v->body()->velocity());
    const float mph = speed * kMphPerMs;
    topSpeedMph_ = std::max(topSpeedMph_, mph);
    // Adds the path length whatever the direction, so reversing increases it too.
    distance_ += static_cast<double>(speed) * time().fixedDeltaTime();
    const double now = time().fixedTime();
    // Both times are taken once, with -1 meaning not yet: a launch at 3.0 s and 60 mph at 9.5 s
    // give 6.5.
    if (launchedAt_ < 0 && mph < 0.5f && v->verticalInput > 0) launchedAt_ = now;
    if (launchedAt_ >= 0 && zeroToSixty_ < 0 && mph >= 60) zeroToSixty_ = now - launchedAt_;
}

void DrivingReport::writeReport(JsonWriter& out) const {
    const VehicleController* v = vehicle_.get();
    // A 60 mph never reached is passed on as NaN, so the internal -1 cannot be read as a time.
    out.field("topSpeedMph", topSpeedMph_)
        .field("gear", v ? v->currentGear : 0)
        .field("distanceMetres", distance_)
        .field("zeroToSixtySeconds", zeroToSixty_ >= 0 ? zeroToSixty_ : std::numeric_limits<double>::quiet_NaN());
}

}  // namespace taxi
