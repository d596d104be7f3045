// A ray cast that looks past the colliders of one body: a ray that starts
// inside a vehicle (its jump probe, its side sensors) must not report the
// vehicle itself.
#pragma once

#include <span>

#include "platform/core/Math.h"
#include "platform/physics/RaycastHit.h"

namespace taxi {

class PhysicsWorld;
class Rigidbody;

/// The nearest hit of the ray on a collider not part of `own` (null: none
/// skipped). `scratch` holds the raw hits, nearest first; size it once.
bool raycastPastBody(PhysicsWorld& world, const Rigidbody* own, const Vec3& origin, const Vec3& direction, float length,
                     std::span<RaycastHit> scratch, RaycastHit& hit);

}  // namespace taxi
