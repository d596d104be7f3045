// CapsuleCollider: a cylinder with hemispherical ends along one local axis.
#pragma once

#include "platform/physics/Collider.h"

namespace taxi {

class CapsuleCollider : public Collider {
public:
    enum class Axis { X = 0, Y = 1, Z = 2 };

    /// Metres, before scale.
    [[nodiscard]] float radius() const { return radius_; }
    void setRadius(float radius);
    /// Total length including both ends, metres, before scale; never below 2·radius.
    [[nodiscard]] float height() const { return height_; }
    void setHeight(float height);
    [[nodiscard]] Axis direction() const { return direction_; }
    void setDirection(Axis axis);

protected:
    [[nodiscard]] std::unique_ptr<btCollisionShape> buildShape(const Vec3& scale, bool onBody) const override;
    [[nodiscard]] float volume(const Vec3& scale) const override;

private:
    void axisScale(const Vec3& scale, float& radius, float& cylinder) const;
    float radius_ = 0.5f;
    float height_ = 2.0f;
    Axis direction_ = Axis::Y;
};

}  // namespace taxi
