/*
 * Collects the ray's hits in the caller's buffer and copies out the first one that is not on the
 * skipped body.
 */
#include "round/RayPastBody.h"

#include "platform/physics/Collider.h"
#include "platform/physics/PhysicsWorld.h"

namespace taxi {

bool raycastPastBody(PhysicsWorld& world, const Rigidbody* own, const Vec3& origin, const Vec3& direction, float length,
                     std::span<RaycastHit> scratch, RaycastHit& hit) {
    // The skipped body's colliders take up entries too, so scratch needs room for them and one
    // more.
    const int n = world.raycastAll(origin, direction, scratch, length);
    for (int i = 0; i < n; ++i) {
        const RaycastHit& h = scratch[static_cast<std::size_t>(i)];
        if (own && h.collider && h.collider->attachedRigidbody() == own) continue;
        hit = h;
        return true;
    }
    // On a miss, hit keeps its earlier value.
    return false;
}

}  // namespace taxi
