// RaycastHit: the result of a ray, line or sphere cast.
#pragma once

#include "platform/core/Math.h"

namespace taxi {

class Collider;
class GameObject;
class Rigidbody;
class Transform;

struct RaycastHit {
    Vec3 point{0};         ///< world point of impact, m
    Vec3 normal{0, 1, 0};  ///< surface normal at the point
    float distance = 0;    ///< from the cast's origin along its direction, m
    /// The collider hit; valid for the current frame.
    Collider* collider = nullptr;
    /// Triangle index for mesh colliders, else -1.
    int triangleIndex = -1;

    [[nodiscard]] Rigidbody* rigidbody() const;
    [[nodiscard]] GameObject& gameObject() const;
    [[nodiscard]] Transform& transform() const;
};

}  // namespace taxi
