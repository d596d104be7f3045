// Contact records handed to the collision hooks of components. They point at
// colliders that are valid for the duration of the hook call only.
#pragma once

#include <span>

#include "platform/core/Math.h"

namespace taxi {

class Collider;
class GameObject;
class Rigidbody;
class Transform;

/// One point of contact, seen from the receiving side.
struct ContactPoint {
    Vec3 point{0};         ///< world position, between the two surfaces
    Vec3 normal{0, 1, 0};  ///< unit, from the other collider toward this one
    float separation = 0;  ///< m, negative while the surfaces overlap
    Collider* thisCollider = nullptr;
    Collider* otherCollider = nullptr;
};

/// A collision between one of the receiver's colliders and another collider.
struct Collision {
    Collider* thisCollider = nullptr;
    Collider* collider = nullptr;            ///< the other collider
    std::span<const ContactPoint> contacts;  ///< empty on exit
    /// Velocity of this side minus the other at the first contact, before the
    /// step resolved the contact (m/s); zero on exit.
    Vec3 relativeVelocity{0};

    /// The other side's body, or null for a static collider.
    [[nodiscard]] Rigidbody* rigidbody() const;
    /// The other side's body object when it has a body, else the collider's object.
    [[nodiscard]] GameObject& gameObject() const;
    [[nodiscard]] Transform& transform() const;
    [[nodiscard]] int contactCount() const { return static_cast<int>(contacts.size()); }
};

}  // namespace taxi
