/*
 * Builds a Bullet sphere from the radius and the largest scale axis, since the shape must stay
 * round: radius 0.5 at scale (1, 2, 3) gives 1.5.
 */
#include "platform/physics/SphereCollider.h"

#include <btBulletCollisionCommon.h>

#include <cmath>

namespace taxi {

namespace {
float largest(const Vec3& s) { return std::fmax(s.x, std::fmax(s.y, s.z)); }
}  // namespace

void SphereCollider::setRadius(float radius) {
    if (!std::isfinite(radius) || radius < 0) return refuse("radius");
    radius_ = radius;
    shapeChanged();
}

std::unique_ptr<btCollisionShape> SphereCollider::buildShape(const Vec3& scale, bool) const {
    const float r = radius_ * largest(scale);
    // Written as a negation so that NaN, like zero, yields no shape.
    if (!(r > 0)) return nullptr;
    return std::make_unique<btSphereShape>(r);
}

float SphereCollider::volume(const Vec3& scale) const {
    const float r = radius_ * largest(scale);
    return 4.0f / 3.0f * math::kPi * r * r * r;
}

}  // namespace taxi
