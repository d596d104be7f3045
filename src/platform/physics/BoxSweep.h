// BoxSweep: a ball moving along a segment against a box, solved exactly
// where the ball meets a face; edges, corners and a ball that starts
// touching are left to the general (GJK) sweep. Internal.
#pragma once

#include <LinearMath/btTransform.h>
#include <LinearMath/btVector3.h>

namespace taxi {

enum class BoxSweepResult {
    Miss,
    Face,         ///< the hit is filled in
    Overlapping,  ///< the ball (or the ray's start) is in the box at the start, by more than a millimetre
    Unsure,       ///< an edge, a corner or a touch at the start: ask the general sweep
};

struct BoxSweepHit {
    float fraction = 1;  ///< along from → to, 0..1
    btVector3 normal;    ///< world, out of the face
    btVector3 point;     ///< world, on the face
};

/// The first touch of a ball of radius r (0: a ray), centre moving from →
/// to, with a box of the given half extents at the given pose.
BoxSweepResult sweepBallAgainstBox(const btTransform& box, const btVector3& half, const btVector3& from,
                                   const btVector3& to, float r, BoxSweepHit& hit);

}  // namespace taxi
