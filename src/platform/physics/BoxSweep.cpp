#include "platform/physics/BoxSweep.h"

#include <algorithm>
#include <cmath>

namespace taxi {

namespace {
constexpr float kOverlapTolerance = 0.001f;  // m
}  // namespace

BoxSweepResult sweepBallAgainstBox(const btTransform& box, const btVector3& half, const btVector3& from,
                                   const btVector3& to, float r, BoxSweepHit& hit) {
    const btTransform inv = box.inverse();
    const btVector3 a = inv * from;
    const btVector3 d = inv * to - a;
    // Slabs of the box grown by the radius: where the centre enters them all.
    float enter = -1e30f, exit = 1e30f;
    int axis = -1;
    for (int i = 0; i < 3; ++i) {
        const float lo = -half[i] - r, hi = half[i] + r;
        if (std::fabs(d[i]) < 1e-12f) {
            if (a[i] < lo || a[i] > hi) return BoxSweepResult::Miss;
            continue;
        }
        float t0 = (lo - a[i]) / d[i], t1 = (hi - a[i]) / d[i];
        if (t0 > t1) std::swap(t0, t1);
        if (t0 > enter) {
            enter = t0;
            axis = i;
        }
        exit = std::min(exit, t1);
    }
    if (enter > exit || enter > 1 || exit < 0) return BoxSweepResult::Miss;
    if (axis < 0 || enter < 0) {
        // Starting inside the grown box: a clear overlap, or a touch near an edge.
        const btVector3 nearest(std::clamp(a.x(), -half.x(), half.x()), std::clamp(a.y(), -half.y(), half.y()),
                                std::clamp(a.z(), -half.z(), half.z()));
        const float inside = r - kOverlapTolerance;
        if (inside > 0 && (a - nearest).length2() < inside * inside) return BoxSweepResult::Overlapping;
        // A centre inside the box itself, clear of its faces, overlaps whatever
        // the radius: a ray from there meets nothing, as in Bullet's ray test.
        const btVector3 depth = half - a.absolute();
        return depth.x() > kOverlapTolerance && depth.y() > kOverlapTolerance && depth.z() > kOverlapTolerance
                   ? BoxSweepResult::Overlapping
                   : BoxSweepResult::Unsure;
    }
    const btVector3 centre = a + d * enter;
    for (int i = 0; i < 3; ++i)
        if (i != axis && std::fabs(centre[i]) > half[i]) return BoxSweepResult::Unsure;  // over an edge or a corner
    btVector3 n(0, 0, 0);
    n[axis] = centre[axis] > 0 ? 1.0f : -1.0f;
    hit.fraction = enter;
    hit.normal = box.getBasis() * n;
    hit.point = box * (centre - n * r);
    return BoxSweepResult::Face;
}

}  // namespace taxi
