/*
 * Samples the vehicle once per physics step and folds each sample into running figures, which the
 * report then writes out. Speed, distance and the sprint are updated first, then grip and turning
 * from the body's motion, then a small state machine for braking. Without a vehicle or its body a
 * step is skipped and the figures stay as they were.
 */
#include "vehicle/DrivingReport.h"

#include <cmath>
#include <limits>

#include "platform/core/Json.h"
#include "platform/core/Runtime.h"
#include "platform/physics/Rigidbody.h"
#include "vehicle/VehicleController.h"

namespace taxi {

namespace {
constexpr float kMphPerMs = 2.237f;
constexpr float kGravity = 9.81f;
// The sideways acceleration is smoothed over this time, s: bumps and knocks
// do not count as grip.
constexpr float kGripSmoothing = 0.25f;
// Turns count above this speed, m/s, while the car slides sideways less than
// this share of its speed.
constexpr float kTurnMinSpeed = 2;
constexpr float kTurnMaxSlide = 0.4f;
constexpr float kStopFromMph = 20;
constexpr float kStoppedMph = 0.5f;
}  // namespace

float DrivingReport::topSpeedLimitMph() const {
    const VehicleController* v = vehicle_.get();
    return v ? v->topSpeedLimit() : 0.0f;
}

void DrivingReport::setVehicle(VehicleController* vehicle) { vehicle_ = vehicle; }

void DrivingReport::fixedUpdate() {
    VehicleController* v = vehicle_.get();
    if (!v || !v->body()) return;
    const float speed = glm::length(v->body()->velocity());
    const float mph = speed * kMphPerMs;
    const float step = time().fixedDeltaTime();
    topSpeedMph_ = std::max(topSpeedMph_, mph);
    distance_ += static_cast<double>(speed) * step;
    const double now = time().fixedTime();
    // Taken once and never restarted, so hesitation after the first push counts towards the time
    // to 60.
    if (launchedAt_ < 0 && mph < 0.5f && v->verticalInput > 0) launchedAt_ = now;
    if (launchedAt_ >= 0 && zeroToSixty_ < 0 && mph >= 60) zeroToSixty_ = now - launchedAt_;
    measureGrip(*v);
    measureStop(*v, mph, speed * step);
}

void DrivingReport::measureGrip(const VehicleController& vehicle) {
    const Rigidbody& body = *vehicle.body();
    const Vec3 velocity = body.velocity();
    const float step = time().fixedDeltaTime();
    const Vec3 right = vehicle.transform().right();
    // Needs a velocity from an earlier step, and skips steps in collision, whose jolts are not
    // tyre grip.
    if (hasLastVelocity_ && step > 0 && !vehicle.colliding) {
        const float lateral = std::fabs(glm::dot(velocity - lastVelocity_, right)) / step / kGravity;
        // With a 0.02 s step the factor is 0.08, so one sample 1 g higher lifts the average by
        // only 0.08 g.
        lateralG_ += (lateral - lateralG_) * std::min(step / kGripSmoothing, 1.0f);
        peakLateralG_ = std::max(peakLateralG_, lateralG_);
    }
    // Stored even while colliding, so the next clean step is compared with the one just before it.
    lastVelocity_ = velocity;
    hasLastVelocity_ = true;

    const float speed = glm::length(velocity);
    const float yawRate = std::fabs(body.angularVelocity().y);
    const float slide = std::fabs(glm::dot(velocity, right));
    if (speed > kTurnMinSpeed && yawRate > 0.05f && slide < kTurnMaxSlide * speed && !vehicle.colliding) {
        // Speed over yaw rate: 10 m/s at 0.5 rad/s gives 20 m. The yaw threshold above keeps the
        // divisor from zero.
        const float radius = speed / yawRate;
        if (tightestTurn_ == 0 || radius < tightestTurn_) tightestTurn_ = radius;
    }
}

void DrivingReport::measureStop(const VehicleController& vehicle, float mph, float metres) {
    const bool braking = vehicle.verticalInput < -0.2f && vehicle.currentGear > 0;
    if (!stopping_) {
        if (braking && mph >= kStopFromMph) {
            stopping_ = true;
            stoppingFrom_ = mph;
            stoppingMetres_ = 0;
        }
        return;
    }
    // Easing off before standstill drops the attempt and leaves the last finished stop in place.
    if (!braking) {
        stopping_ = false;
        return;
    }
    stoppingMetres_ += metres;
    if (mph < kStoppedMph) {
        stopping_ = false;
        stopFromMph_ = stoppingFrom_;
        stopMetres_ = stoppingMetres_;
    }
}

void DrivingReport::writeReport(JsonWriter& out) const {
    const VehicleController* v = vehicle_.get();
    out.field("topSpeedMph", topSpeedMph_)
        .field("gear", v ? v->currentGear : 0)
        .field("distanceMetres", distance_)
        .field("zeroToSixtySeconds", zeroToSixty_ >= 0 ? zeroToSixty_ : std::numeric_limits<double>::quiet_NaN())
        .field("topSpeedLimitMph", topSpeedLimitMph())
        .field("peakLateralG", peakLateralG_)
        .field("tightestTurnMetres", tightestTurn_)
        .field("stopFromMph", stopFromMph_)
        .field("stopMetres", stopMetres_);
}

}  // namespace taxi
