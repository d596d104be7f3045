/*
 * Turns a radius, a total height and an axis into a Bullet capsule and its volume. Setters store a
 * finite, non-negative value and mark the shape dirty. Building the shape and computing the volume
 * share one scaling step, so both describe the same solid.
 */
#include "platform/physics/CapsuleCollider.h"

#include <btBulletCollisionCommon.h>

#include <cmath>

namespace taxi {

void CapsuleCollider::setRadius(float radius) {
    if (!std::isfinite(radius) || radius < 0) return refuse("radius");
    radius_ = radius;
    shapeChanged();
}

void CapsuleCollider::setHeight(float height) {
    if (!std::isfinite(height) || height < 0) return refuse("height");
    height_ = height;
    shapeChanged();
}

void CapsuleCollider::setDirection(Axis axis) {
    direction_ = axis;
    shapeChanged();
}

// The scale along the axis stretches the height; the larger of the other two stretches the radius,
// keeping the section round. Radius 0.5 and height 2 along Y at scale (2, 1, 1) give radius 1 and
// cylinder max(0, 2 - 2) = 0, a sphere.
void CapsuleCollider::axisScale(const Vec3& scale, float& radius, float& cylinder) const {
    const int a = static_cast<int>(direction_);
    const float along = scale[a];
    const float across = std::fmax(scale[(a + 1) % 3], scale[(a + 2) % 3]);
    radius = radius_ * across;
    cylinder = std::fmax(0.0f, height_ * along - 2 * radius);
}

std::unique_ptr<btCollisionShape> CapsuleCollider::buildShape(const Vec3& scale, bool) const {
    float r = 0, cylinder = 0;
    axisScale(scale, r, cylinder);
    // The negated test turns down a NaN radius as well as zero.
    if (!(r > 0)) return nullptr;
    switch (direction_) {
        case Axis::X: return std::make_unique<btCapsuleShapeX>(r, cylinder);
        case Axis::Z: return std::make_unique<btCapsuleShapeZ>(r, cylinder);
        default: return std::make_unique<btCapsuleShape>(r, cylinder);
    }
}

float CapsuleCollider::volume(const Vec3& scale) const {
    float r = 0, cylinder = 0;
    axisScale(scale, r, cylinder);
    return math::kPi * r * r * (cylinder + 4.0f / 3.0f * r);
}

}  // namespace taxi
