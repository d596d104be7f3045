#include "vehicle/CameraClearance.h"

#include <algorithm>

#include "platform/physics/PhysicsWorld.h"

namespace taxi {

float CameraClearance::clearDistance(PhysicsWorld& world, const Vec3& pivot, const Vec3& to, LayerMask mask) const {
    const Vec3 offset = to - pivot;
    const float distance = glm::length(offset);
    RaycastHit hit;
    if (!world.sphereCastStatic(pivot, radius, offset, hit, distance + margin, mask, QueryTriggerInteraction::Ignore))
        return distance;
    return std::min(distance, std::max(hit.distance - margin, 0.0f));
}

Vec3 CameraClearance::place(PhysicsWorld& world, const Vec3& pivot, const Vec3& wanted, float dt, LayerMask mask) {
    const float step = easeOutSpeed * std::max(dt, 0.0f);
    if (!(glm::distance(pivot, wanted) > 1e-4f)) return wanted;
    // A wall takes distance: lift the camera over the target by part of it,
    // at once when more is lost, gently back down when less.
    const float lost = glm::distance(pivot, wanted) - clearDistance(world, pivot, wanted, mask);
    const float wantedLift = std::min(lost * rise, maxRise);
    lift_ = wantedLift > lift_ ? wantedLift : std::max(wantedLift, lift_ - step);
    const Vec3 target = wanted + math::kUp * lift_;
    const Vec3 offset = target - pivot;
    const float distance = glm::length(offset);
    const float allowed = lift_ > 0 ? clearDistance(world, pivot, target, mask) : distance - lost;
    // In at once, so the wall never shows from inside; out gently, so the
    // view does not jump back when the taxi clears a corner.
    if (reach_ < 0 || allowed < reach_)
        reach_ = allowed;
    else
        reach_ = std::min(allowed, reach_ + step);
    return pivot + offset / distance * std::min(distance, reach_);
}

}  // namespace taxi
