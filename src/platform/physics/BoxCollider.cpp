#include "platform/physics/BoxCollider.h"

#include <btBulletCollisionCommon.h>

#include "platform/physics/BulletMath.h"

namespace taxi {

void BoxCollider::setSize(const Vec3& size) {
    if (!math::isFinite(size) || size.x < 0 || size.y < 0 || size.z < 0) return refuse("size");
    size_ = size;
    shapeChanged();
}

std::unique_ptr<btCollisionShape> BoxCollider::buildShape(const Vec3& scale, bool) const {
    const Vec3 half = 0.5f * size_ * scale;
    // Bullet keeps a margin inside the box; a flat box still needs a little thickness.
    if (half.x <= 0 && half.y <= 0 && half.z <= 0) return nullptr;
    return std::make_unique<btBoxShape>(bt::toBt(glm::max(half, Vec3(0.005f))));
}

float BoxCollider::volume(const Vec3& scale) const {
    const Vec3 s = size_ * scale;
    return s.x * s.y * s.z;
}

}  // namespace taxi
