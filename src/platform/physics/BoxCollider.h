// BoxCollider: an axis-aligned box in the object's local space.
#pragma once

#include "platform/physics/Collider.h"

namespace taxi {

class BoxCollider : public Collider {
public:
    /// Full edge lengths in local space, metres (before the object's scale).
    [[nodiscard]] const Vec3& size() const { return size_; }
    void setSize(const Vec3& size);

protected:
    [[nodiscard]] std::unique_ptr<btCollisionShape> buildShape(const Vec3& scale, bool onBody) const override;
    [[nodiscard]] float volume(const Vec3& scale) const override;

private:
    Vec3 size_{1};
};

}  // namespace taxi
