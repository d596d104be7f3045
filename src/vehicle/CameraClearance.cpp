#include "vehicle/CameraClearance.h"

#include <algorithm>

#include "platform/physics/PhysicsWorld.h"

namespace taxi {

Vec3 CameraClearance::place(PhysicsWorld& world, const Vec3& pivot, const Vec3& wanted, float dt, LayerMask mask) {
    const Vec3 offset = wanted - pivot;
    const float distance = glm::length(offset);
    if (!(distance > 1e-4f)) return wanted;
    const Vec3 direction = offset / distance;
    float allowed = distance;
    RaycastHit hit;
    if (world.sphereCastStatic(pivot, radius, direction, hit, distance + margin, mask, QueryTriggerInteraction::Ignore))
        allowed = std::min(distance, std::max(hit.distance - margin, 0.0f));
    // In at once, so the wall never shows from inside; out gently, so the
    // view does not jump back when the taxi clears a corner.
    if (reach_ < 0 || allowed < reach_) reach_ = allowed;
    else reach_ = std::min(allowed, reach_ + easeOutSpeed * std::max(dt, 0.0f));
    return pivot + direction * std::min(distance, reach_);
}

}  // namespace taxi
