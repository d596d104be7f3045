// CameraClearance: keeps a chase camera on its target's side of walls and
// buildings. A ball a little larger than the camera's near plane is cast
// from a pivot on the target toward where the camera wants to be, against
// the static world only (cars passing between do not pull it in); a hit
// pulls the camera in at once to the hit less a margin, and once the way
// is clear it eases back out. Casts only: no allocation.
#pragma once

#include "platform/core/Math.h"
#include "platform/physics/PhysicsTypes.h"

namespace taxi {

class PhysicsWorld;

class CameraClearance {
public:
    float radius = 0.4f;        ///< metres: the camera's ball, about its near plane's half width
    float margin = 0.15f;       ///< metres kept between the ball and the surface it met
    float easeOutSpeed = 6;     ///< metres per second the reach grows back once clear

    /// Where the camera goes this frame of `dt` seconds, for the place it
    /// wants, seen from the pivot, meeting the static colliders on `mask`.
    [[nodiscard]] Vec3 place(PhysicsWorld& world, const Vec3& pivot, const Vec3& wanted, float dt, LayerMask mask);
    /// Forgets the pull-in (a camera switched or teleported).
    void reset() { reach_ = -1; }
    /// The distance from the pivot the camera may have now; negative before the first place().
    [[nodiscard]] float reach() const { return reach_; }

private:
    float reach_ = -1;
};

}  // namespace taxi
