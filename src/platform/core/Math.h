// Math helpers on glm: scalar easing and clamping, angle helpers, vector and
// rotation helpers in the runtime's axes (x right, y up, z forward, degrees).
#pragma once

#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>

namespace taxi {

using Vec2 = glm::vec2;
using Vec3 = glm::vec3;
using Vec4 = glm::vec4;
using Quat = glm::quat;
using Mat4 = glm::mat4;

namespace math {

inline constexpr float kPi = 3.14159265358979f;
inline constexpr float kDeg2Rad = kPi / 180.0f;
inline constexpr float kRad2Deg = 180.0f / kPi;
inline constexpr float kEpsilon = 1e-6f;

inline const Vec3 kRight{1, 0, 0};
inline const Vec3 kUp{0, 1, 0};
inline const Vec3 kForward{0, 0, 1};

float clamp(float v, float lo, float hi);
int clamp(int v, int lo, int hi);
float clamp01(float v);
float lerp(float a, float b, float t);  ///< t clamped to 0..1
float lerpUnclamped(float a, float b, float t);
float inverseLerp(float a, float b, float v);  ///< 0..1; 0 when a == b
float moveTowards(float current, float target, float maxDelta);
float sign(float v);  ///< 1 for v >= 0, else -1
bool approximately(float a, float b);
float repeat(float t, float length);  ///< t wrapped into [0, length)
float pingPong(float t, float length);
float smoothStep(float from, float to, float t);
/// Critically damped approach of target; velocity is kept between calls.
float smoothDamp(float current, float target, float& velocity, float smoothTime, float deltaTime,
                 float maxSpeed = 1e30f);

// Angles, degrees.
float deltaAngle(float current, float target);  ///< shortest signed difference, -180..180
float lerpAngle(float a, float b, float t);
float moveTowardsAngle(float current, float target, float maxDelta);
float normalizeAngle(float a);  ///< into -180..180

// Vectors.
Vec3 moveTowards(const Vec3& current, const Vec3& target, float maxDistance);
Vec3 lerp(const Vec3& a, const Vec3& b, float t);
Vec3 projectOnPlane(const Vec3& v, const Vec3& normal);
Vec3 project(const Vec3& v, const Vec3& onNormal);
float angle(const Vec3& from, const Vec3& to);  ///< unsigned, degrees
float signedAngle(const Vec3& from, const Vec3& to, const Vec3& axis);
Vec3 normalizeSafe(const Vec3& v, const Vec3& fallback = Vec3(0));
Vec3 clampMagnitude(const Vec3& v, float maxLength);
bool isFinite(const Vec3& v);

// Rotations.
/// Euler angles (pitch x, yaw y, roll z) in degrees; roll first, then pitch, then yaw.
Quat euler(const Vec3& degrees);
Quat euler(float x, float y, float z);
/// Inverse of euler(): angles in 0..360.
Vec3 eulerAngles(const Quat& q);
Quat angleAxis(float degrees, const Vec3& axis);
/// Rotation whose forward (z) is `forward` and whose up is as close to `up` as possible.
Quat lookRotation(const Vec3& forward, const Vec3& up = kUp);
Quat fromToRotation(const Vec3& from, const Vec3& to);
Quat slerp(const Quat& a, const Quat& b, float t);
Quat rotateTowards(const Quat& from, const Quat& to, float maxDegrees);
float angle(const Quat& a, const Quat& b);  ///< degrees between two rotations

}  // namespace math
}  // namespace taxi
