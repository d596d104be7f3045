// Bounds: an axis-aligned box by centre and half extents.
#pragma once

#include "platform/core/Math.h"

namespace taxi {

struct Bounds {
    Vec3 center{0};
    Vec3 extents{0};  ///< half the size on each axis

    [[nodiscard]] Vec3 min() const { return center - extents; }
    [[nodiscard]] Vec3 max() const { return center + extents; }
    [[nodiscard]] Vec3 size() const { return extents * 2.0f; }
    static Bounds fromMinMax(const Vec3& lo, const Vec3& hi) { return {(lo + hi) * 0.5f, (hi - lo) * 0.5f}; }
};

}  // namespace taxi
