/*
 * Stateless scalar, angle, vector and rotation functions in which the later ones build on the
 * earlier. Angle functions rest on repeat() and deltaAngle(), so they turn the short way across
 * 0/360. Degrees go in and out, with radians used only inside. Many degenerate inputs, such as
 * near-zero vectors, get a fixed result instead of a division by zero.
 */
#include "platform/core/Math.h"

#include <algorithm>
#include <cmath>

namespace taxi::math {

float clamp(float v, float lo, float hi) { return v < lo ? lo : (v > hi ? hi : v); }
int clamp(int v, int lo, int hi) { return v < lo ? lo : (v > hi ? hi : v); }
float clamp01(float v) { return clamp(v, 0.0f, 1.0f); }
float lerp(float a, float b, float t) { return a + (b - a) * clamp01(t); }
float lerpUnclamped(float a, float b, float t) { return a + (b - a) * t; }

float inverseLerp(float a, float b, float v) {
    if (a == b) return 0.0f;
    return clamp01((v - a) / (b - a));
}

float moveTowards(float current, float target, float maxDelta) {
    // Landing exactly on the target within one step prevents jitter around it.
    if (std::fabs(target - current) <= maxDelta) return target;
    return current + sign(target - current) * maxDelta;
}

float sign(float v) { return v >= 0.0f ? 1.0f : -1.0f; }

bool approximately(float a, float b) {
    // The tolerance grows with the larger magnitude, about 0.001 at 1000; the tiny floor lets 0
    // equal 0 under the strict comparison.
    return std::fabs(b - a) < std::max(1e-6f * std::max(std::fabs(a), std::fabs(b)), 1e-37f * 8);
}

// floor rounds down, so negatives wrap too: repeat(-30, 360) is -30 + 360 = 330. length must not
// be zero.
float repeat(float t, float length) { return clamp(t - std::floor(t / length) * length, 0.0f, length); }

float pingPong(float t, float length) {
    t = repeat(t, length * 2.0f);
    // A triangle wave: with length 10, t = 13 gives 10 - |13 - 10| = 7.
    return length - std::fabs(t - length);
}

float smoothStep(float from, float to, float t) {
    t = clamp01(t);
    // 3t² - 2t³ has zero slope at both ends; t = 0.25 becomes 0.15625.
    t = -2.0f * t * t * t + 3.0f * t * t;
    return to * t + from * (1.0f - t);
}

float smoothDamp(float current, float target, float& velocity, float smoothTime, float deltaTime, float maxSpeed) {
    smoothTime = std::max(0.0001f, smoothTime);
    const float omega = 2.0f / smoothTime;
    const float x = omega * deltaTime;
    // Approximates exp(-x) and stays between 0 and 1 for x >= 0, so a long frame cannot make the
    // motion blow up.
    const float e = 1.0f / (1.0f + x + 0.48f * x * x + 0.235f * x * x * x);
    const float maxChange = maxSpeed * smoothTime;
    // Limiting the distance to the target is what limits the speed; the spring then aims at a
    // nearer, substitute target.
    const float change = clamp(current - target, -maxChange, maxChange);
    const float clampedTarget = current - change;
    const float temp = (velocity + omega * change) * deltaTime;
    velocity = (velocity - omega * temp) * e;
    float output = clampedTarget + (change + temp) * e;
    // Do not overshoot the original target.
    if ((target - current > 0.0f) == (output > target)) {
        output = target;
        velocity = (output - target) / deltaTime;
    }
    return output;
}

float deltaAngle(float current, float target) {
    // From 350 to 10, -340 wraps to 20; from 10 to 350, 340 becomes -20. A half turn stays +180.
    float d = repeat(target - current, 360.0f);
    if (d > 180.0f) d -= 360.0f;
    return d;
}

float lerpAngle(float a, float b, float t) { return a + deltaAngle(a, b) * clamp01(t); }

float moveTowardsAngle(float current, float target, float maxDelta) {
    const float d = deltaAngle(current, target);
    if (-maxDelta < d && d < maxDelta) return target;
    // Aims at current + d, not target, to go the short way: 350 towards 10 by 5 gives 355. The
    // result may pass 360.
    return moveTowards(current, current + d, maxDelta);
}

float normalizeAngle(float a) {
    a = repeat(a + 180.0f, 360.0f) - 180.0f;
    return a;
}

Vec3 moveTowards(const Vec3& current, const Vec3& target, float maxDistance) {
    const Vec3 d = target - current;
    const float len = glm::length(d);
    // The zero test matters when maxDistance is negative, where the first test fails and d / len
    // would divide by zero.
    if (len <= maxDistance || len == 0.0f) return target;
    return current + d / len * maxDistance;
}

Vec3 lerp(const Vec3& a, const Vec3& b, float t) { return a + (b - a) * clamp01(t); }

Vec3 project(const Vec3& v, const Vec3& onNormal) {
    const float sq = glm::dot(onNormal, onNormal);
    // A near-zero normal projects to zero, so projectOnPlane() then returns v unchanged. Other
    // normals need not be unit length, as sq divides it out.
    if (sq < kEpsilon * kEpsilon) return Vec3(0);
    return onNormal * (glm::dot(v, onNormal) / sq);
}

Vec3 projectOnPlane(const Vec3& v, const Vec3& normal) { return v - project(v, normal); }

float angle(const Vec3& from, const Vec3& to) {
    const float denom = std::sqrt(glm::dot(from, from) * glm::dot(to, to));
    if (denom < 1e-15f) return 0.0f;
    // Rounding can push the cosine slightly past 1, where acos gives NaN.
    return std::acos(clamp(glm::dot(from, to) / denom, -1.0f, 1.0f)) * kRad2Deg;
}

float signedAngle(const Vec3& from, const Vec3& to, const Vec3& axis) {
    const float a = angle(from, to);
    // Positive when the cross product does not point against axis: kForward to kRight about kUp is
    // +90, the reverse -90.
    return glm::dot(axis, glm::cross(from, to)) < 0.0f ? -a : a;
}

Vec3 normalizeSafe(const Vec3& v, const Vec3& fallback) {
    const float len = glm::length(v);
    return len > 1e-5f ? v / len : fallback;
}

Vec3 clampMagnitude(const Vec3& v, float maxLength) {
    const float len = glm::length(v);
    return len > maxLength && len > 0.0f ? v * (maxLength / len) : v;
}

bool isFinite(const Vec3& v) { return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z); }

Quat angleAxis(float degrees, const Vec3& axis) { return glm::angleAxis(degrees * kDeg2Rad, glm::normalize(axis)); }

Quat euler(float x, float y, float z) { return angleAxis(y, kUp) * angleAxis(x, kRight) * angleAxis(z, kForward); }

Quat euler(const Vec3& d) { return euler(d.x, d.y, d.z); }

Vec3 eulerAngles(const Quat& qIn) {
    // R = Ry * Rx * Rz: m[2][1] (row 1, column 2 in glm's column-major) = -sin(x).
    const glm::mat3 m = glm::mat3_cast(glm::normalize(qIn));
    const float sx = clamp(-m[2][1], -1.0f, 1.0f);
    float x = std::asin(sx), y, z;
    // Beyond about 89.2 degrees of pitch, yaw and roll turn about nearly the same axis and these
    // terms approach zero, too small to separate them.
    if (std::fabs(sx) < 0.9999f) {
        y = std::atan2(m[2][0], m[2][2]);
        z = std::atan2(m[0][1], m[1][1]);
    } else {
        // Gimbal lock: put all of the remaining turn into yaw.
        y = std::atan2(-m[0][2], m[0][0]);
        z = 0.0f;
    }
    auto wrap = [](float r) {
        float d = r * kRad2Deg;
        return d < 0.0f ? d + 360.0f : d;
    };
    return {wrap(x), wrap(y), wrap(z)};
}

Quat lookRotation(const Vec3& forwardIn, const Vec3& up) {
    const Vec3 f = normalizeSafe(forwardIn, kForward);
    Vec3 r = glm::cross(up, f);
    // With up parallel to f the cross product vanishes, so another reference is taken: kUp, or
    // kRight when f is itself steep.
    if (glm::dot(r, r) < 1e-10f) r = glm::cross(std::fabs(f.y) < 0.9f ? kUp : kRight, f);
    r = glm::normalize(r);
    const Vec3 u = glm::cross(f, r);
    glm::mat3 m(r, u, f);  // columns: right, up, forward
    return glm::normalize(glm::quat_cast(m));
}

Quat fromToRotation(const Vec3& from, const Vec3& to) {
    const Vec3 a = normalizeSafe(from, kForward), b = normalizeSafe(to, kForward);
    const float d = glm::dot(a, b);
    if (d > 0.999999f) return Quat(1, 0, 0, 0);
    // Opposite directions leave 1 + d and the cross product near zero, so a half turn about some
    // perpendicular axis is used.
    if (d < -0.999999f) {
        Vec3 axis = glm::cross(kRight, a);
        if (glm::dot(axis, axis) < 1e-6f) axis = glm::cross(kUp, a);
        return glm::angleAxis(kPi, glm::normalize(axis));
    }
    const Vec3 c = glm::cross(a, b);
    // Normalizing (1 + cos, sin · axis) halves the angle, as a quaternion needs: for 90 degrees,
    // (1, 1) becomes cos 45 and sin 45.
    return glm::normalize(Quat(1.0f + d, c.x, c.y, c.z));
}

Quat slerp(const Quat& a, const Quat& b, float t) { return glm::slerp(a, b, clamp01(t)); }

float angle(const Quat& a, const Quat& b) {
    // q and -q are the same rotation, hence fabs; the dot product is the cosine of half the angle,
    // hence the doubling below.
    const float d = std::min(std::fabs(glm::dot(a, b)), 1.0f);
    return d > 1.0f - kEpsilon ? 0.0f : std::acos(d) * 2.0f * kRad2Deg;
}

Quat rotateTowards(const Quat& from, const Quat& to, float maxDegrees) {
    const float a = angle(from, to);
    // angle() reports 0 below roughly 0.16 degrees, so this snaps to the end and avoids dividing
    // by zero.
    if (a == 0.0f) return to;
    return glm::slerp(from, to, std::min(1.0f, maxDegrees / a));
}

}  // namespace taxi::math
