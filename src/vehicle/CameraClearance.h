// CameraClearance: keeps a chase camera on its target's side of walls and
// buildings. A ball a little larger than the camera's near plane is cast
// from a pivot on the target toward where the camera wants to be, against
// the static world only (cars passing between do not pull it in). A hit
// pulls the camera in at once to the hit less a margin, and lifts it over
// the target by part of the distance lost, so that it looks down on the car
// rather than into it; once the way is clear it eases back out and down.
// Casts only: no allocation.
#pragma once

#include "platform/core/Math.h"
#include "platform/physics/PhysicsTypes.h"

namespace taxi {

class PhysicsWorld;

class CameraClearance {
public:
    float radius = 0.4f;     ///< metres: the camera's ball, about its near plane's half width
    float margin = 0.15f;    ///< metres kept between the ball and the surface it met
    float rise = 0.8f;       ///< metres of lift for each metre a wall takes from the camera
    float maxRise = 3;       ///< metres: the most it lifts
    float easeOutSpeed = 6;  ///< metres per second the reach grows back (and the lift falls) once clear

    /// Where the camera goes this frame of `dt` seconds, for the place it
    /// wants, seen from the pivot, meeting the static colliders on `mask`.
    [[nodiscard]] Vec3 place(PhysicsWorld& world, const Vec3& pivot, const Vec3& wanted, float dt, LayerMask mask);
    /// Forgets the pull-in (a camera switched or teleported).
    void reset() {
        reach_ = -1;
        lift_ = 0;
    }
    /// The distance from the pivot the camera may have now; negative before the first place().
    [[nodiscard]] float reach() const { return reach_; }
    /// How far the camera is lifted over the place it wants, metres.
    [[nodiscard]] float lift() const { return lift_; }

private:
    /// How far from the pivot toward `to` the ball may go.
    [[nodiscard]] float clearDistance(PhysicsWorld& world, const Vec3& pivot, const Vec3& to, LayerMask mask) const;

    float reach_ = -1;
    float lift_ = 0;
};

}  // namespace taxi
