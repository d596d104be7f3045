#include "autopilot/PathFollower.h"

#include <cmath>

#include "platform/core/Runtime.h"
#include "platform/physics/Rigidbody.h"
#include "state/Controller_StaticValues.h"
#include "vehicle/VehicleController.h"

namespace taxi {

using S = Controller_StaticValues;

namespace {
constexpr float kMphPerMs = 2.237f;
constexpr float kBrakeDecel = 4.5f;  // m/s² the planner counts on when slowing
constexpr float kWheelbase = 2.68f;
constexpr float kMaxSteer = 27.0f;         // degrees at full lock before the car has steered once
constexpr float kStopRadius = 2.5f;        // m around the end point that counts as there
constexpr std::size_t kRoutePoints = 256;  // points of a long route across the city

Vec2 flat(const Vec3& v) { return {v.x, v.z}; }
}  // namespace

void PathFollower::setVehicle(VehicleController* vehicle) { vehicle_ = vehicle; }

void PathFollower::setPath(std::span<const Vec3> points, bool loop) {
    // Room for a long route at once, so that new routes while driving do not allocate.
    if (points_.capacity() < points.size()) points_.reserve(std::max<std::size_t>(points.size(), kRoutePoints));
    points_.assign(points.begin(), points.end());
    loop_ = loop;
    segment_ = 0;
    along_ = 0;
    arrived_ = false;
    laps_ = 0;
    stuckTime_ = reverseTime_ = 0;
    // Start from the segment nearest the car.
    if (VehicleController* v = vehicle_.get(); v && points_.size() >= 2) {
        const Vec2 car = flat(v->transform().position());
        float best = 1e30f;
        const std::size_t count = loop_ ? points_.size() : points_.size() - 1;
        for (std::size_t i = 0; i < count; ++i) {
            const Vec2 a = flat(points_[i]), b = flat(points_[next(i)]);
            const Vec2 ab = b - a;
            const float t = math::clamp(glm::dot(car - a, ab) / std::max(glm::dot(ab, ab), 1e-6f), 0.0f, 1.0f);
            const float d = glm::distance(car, a + ab * t);
            if (d < best) {
                best = d;
                segment_ = i;
                along_ = t * glm::length(ab);
            }
        }
    }
}

void PathFollower::clearPath() {
    points_.clear();
    arrived_ = false;
    releaseFlags();
}

float PathFollower::segmentLength(std::size_t i) const {
    return glm::distance(flat(points_[i]), flat(points_[next(i)]));
}

float PathFollower::distanceToEnd() const {
    if (loop_ || points_.size() < 2) return 1e30f;
    float d = segmentLength(segment_) - along_;
    for (std::size_t i = segment_ + 1; i + 1 < points_.size(); ++i) d += segmentLength(i);
    return std::max(d, 0.0f);
}

void PathFollower::advanceProgress(const Vec3& carPosition) {
    const Vec2 car = flat(carPosition);
    // Move forward over segments while the car is past their end.
    for (int guard = 0; guard < 64; ++guard) {
        const Vec2 a = flat(points_[segment_]), b = flat(points_[next(segment_)]);
        const Vec2 ab = b - a;
        const float len = std::max(glm::length(ab), 1e-4f);
        const float t = glm::dot(car - a, ab) / (len * len);
        along_ = math::clamp(t, 0.0f, 1.0f) * len;
        const bool last = !loop_ && next(segment_) + 1 >= points_.size();
        if (t < 1.0f || last) break;
        segment_ = next(segment_);
        if (loop_ && segment_ == 0) ++laps_;
    }
}

Vec3 PathFollower::pointAhead(float distance) const {
    std::size_t i = segment_;
    float d = along_ + distance;
    for (int guard = 0; guard < 512; ++guard) {
        const float len = segmentLength(i);
        const bool last = !loop_ && next(i) + 1 >= points_.size();
        if (d <= len || last) {
            const float t = len > 0 ? math::clamp(d / len, 0.0f, 1.0f) : 1.0f;
            return glm::mix(points_[i], points_[next(i)], t);
        }
        d -= len;
        i = next(i);
    }
    return points_[i];
}

float PathFollower::allowedSpeed(float speedMs) const {
    const float cruise = cruiseMph_ / kMphPerMs;
    float allowed = cruise;
    // Look far enough ahead to brake for any corner in reach.
    const float horizon = speedMs * speedMs / (2 * kBrakeDecel) + 25;
    std::size_t i = segment_;
    float dist = segmentLength(i) - along_;
    for (int guard = 0; guard < 256 && dist < horizon; ++guard) {
        const std::size_t j = next(i);
        if (!loop_ && j + 1 >= points_.size()) {
            if (stopAtEnd_) allowed = std::min(allowed, std::sqrt(2 * kBrakeDecel * 0.6f * std::max(dist - 1, 0.0f)));
            break;
        }
        const Vec2 in = flat(points_[j] - points_[i]);
        const Vec2 out = flat(points_[next(j)] - points_[j]);
        const float li = glm::length(in), lo = glm::length(out);
        if (li > 1e-3f && lo > 1e-3f) {
            const float turn = std::acos(math::clamp(glm::dot(in, out) / (li * lo), -1.0f, 1.0f));
            if (turn > 0.05f) {
                // The corner's radius from the shorter arm and the turn.
                const float radius = std::min(li, lo) * 0.5f / std::tan(turn * 0.5f);
                const float corner = std::sqrt(cornerAccel_ * std::max(radius, 3.0f));
                allowed = std::min(allowed, std::sqrt(corner * corner + 2 * kBrakeDecel * dist));
            }
        }
        i = j;
        dist += segmentLength(i);
    }
    return allowed;
}

void PathFollower::steerToward(float desired, float current) {
    // The buttons move the axis 2/s toward a side and release it 10/s toward 0.
    S::currentControl = 2;
    const float band = 0.04f;
    bool right = false, left = false;
    if (desired > band && current < desired)
        right = true;
    else if (desired < -band && current > desired)
        left = true;
    else if (std::fabs(desired) > band && std::fabs(current) < std::fabs(desired) * 0.85f)
        (desired > 0 ? right : left) = true;
    S::isRightPressed = right;
    S::isLeftPressed = left;
    S::isPressed = right || left;
}

void PathFollower::update() {
    VehicleController* vehicle = vehicle_.get();
    if (!vehicle || points_.size() < 2 || !vehicle->body()) {
        releaseFlags();
        return;
    }
    const float dt = time().deltaTime();
    const Transform& car = vehicle->transform();
    const Vec3 position = car.position();
    const float speed = glm::length(vehicle->body()->velocity());
    const float forwardSpeed = glm::dot(vehicle->body()->velocity(), car.forward());
    advanceProgress(position);

    // Stopping at the end.
    if (!loop_ && stopAtEnd_ && distanceToEnd() < kStopRadius) {
        S::isAccPressed = false;
        S::isBrakePressed = forwardSpeed > 0.6f;  // braking at a standstill would reverse
        steerToward(0, vehicle->horizontalInput);
        arrived_ = speed < 0.4f;
        return;
    }
    arrived_ = false;

    // Backing up after getting stuck against something.
    if (reverseTime_ > 0) {
        reverseTime_ -= dt;
        S::isAccPressed = false;
        S::isBrakePressed = true;
        steerToward(reverseSteer_, vehicle->horizontalInput);
        return;
    }

    // Pure pursuit of a point ahead on the path.
    const float lookahead = math::clamp(speed * 0.9f + 5.0f, 6.0f, 24.0f);
    const Vec3 target = car.inverseTransformPoint(pointAhead(lookahead));
    const float alpha = std::atan2(target.x, std::max(target.z, 0.1f));
    const float steerDeg = std::atan(2 * kWheelbase * std::sin(alpha) / lookahead) * math::kRad2Deg;
    // The lock the car has now: the garage's steering level and the speed set it.
    const float lock = vehicle->maxSteeringAngle > 1 ? vehicle->maxSteeringAngle : kMaxSteer;
    const float desired = math::clamp(steerDeg / lock, -1.0f, 1.0f);
    steerToward(target.z < 0 ? (target.x >= 0 ? 1.0f : -1.0f) : desired, vehicle->horizontalInput);

    // Pedals for the speed the road ahead allows.
    const float allowed = allowedSpeed(speed);
    S::isAccPressed = forwardSpeed < allowed - 0.8f;
    S::isBrakePressed = !S::isAccPressed && forwardSpeed > allowed + 1.5f && forwardSpeed > 0.6f;

    // Wanting to move but not moving: back up, steering the other way.
    if (S::isAccPressed && speed < 0.5f)
        stuckTime_ += dt;
    else
        stuckTime_ = 0;
    if (stuckTime_ > 2.5f) {
        stuckTime_ = 0;
        reverseTime_ = 2.0f;
        reverseSteer_ = desired > 0 ? -1.0f : 1.0f;
    }
}

void PathFollower::releaseFlags() {
    S::isAccPressed = S::isBrakePressed = false;
    S::isLeftPressed = S::isRightPressed = S::isPressed = false;
}

void PathFollower::onDisable() { releaseFlags(); }

}  // namespace taxi
