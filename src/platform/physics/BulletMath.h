// Conversions between the runtime's glm types and Bullet's. Both use the
// same algebra and axes, so values copy component by component. Internal.
#pragma once

#include <BulletCollision/CollisionDispatch/btCollisionObject.h>
#include <LinearMath/btQuaternion.h>
#include <LinearMath/btTransform.h>
#include <LinearMath/btVector3.h>

#include "platform/core/Math.h"

namespace taxi::bt {

inline btVector3 toBt(const Vec3& v) { return {v.x, v.y, v.z}; }
inline Vec3 toGlm(const btVector3& v) { return {v.x(), v.y(), v.z()}; }
inline btQuaternion toBt(const Quat& q) { return {q.x, q.y, q.z, q.w}; }
inline Quat toGlm(const btQuaternion& q) { return {q.w(), q.x(), q.y(), q.z()}; }
inline btTransform toBt(const Vec3& p, const Quat& q) { return btTransform(toBt(q), toBt(p)); }

/// A cast's hit normal in world space (Bullet hands some in the hit object's space).
inline btVector3 worldNormal(const btCollisionObject* hit, const btVector3& normal, bool inWorldSpace) {
    return inWorldSpace ? normal : hit->getWorldTransform().getBasis() * normal;
}

}  // namespace taxi::bt
