// WheelHit: what a wheel knows about its contact with the ground after the
// last physics step.
#pragma once

#include "platform/core/Math.h"

namespace taxi {

class Collider;

struct WheelHit {
    Vec3 point{0};              ///< world contact point, m
    Vec3 normal{0, 1, 0};       ///< ground normal at the contact
    Vec3 forwardDir{0, 0, 1};   ///< rolling direction in the ground plane
    Vec3 sidewaysDir{1, 0, 0};  ///< axle direction (after steer) in the ground plane, toward the wheel's right
    float force = 0;            ///< suspension load, N
    /// (v_long − ω·r) / (max(|v_long|, |ω·r|) + 0.1 m/s): + braking (wheel
    /// slower than the road), − wheel spin under drive. See WheelCollider.h.
    float forwardSlip = 0;
    /// v_lat / (|v_long| + 1 m/s): + when the contact slides toward sidewaysDir.
    float sidewaysSlip = 0;
    /// The ground collider; valid until that collider leaves the world.
    Collider* collider = nullptr;
};

}  // namespace taxi
