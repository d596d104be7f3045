// SphereCollider: a ball around the collider's centre.
#pragma once

#include "platform/physics/Collider.h"

namespace taxi {

class SphereCollider : public Collider {
public:
    /// Metres, before the object's scale (the largest axis of the scale counts).
    [[nodiscard]] float radius() const { return radius_; }
    void setRadius(float radius);

protected:
    [[nodiscard]] std::unique_ptr<btCollisionShape> buildShape(const Vec3& scale, bool onBody) const override;
    [[nodiscard]] float volume(const Vec3& scale) const override;

private:
    float radius_ = 0.5f;
};

}  // namespace taxi
