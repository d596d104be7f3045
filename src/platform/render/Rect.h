// Rect: an axis-aligned rectangle in screen pixels, (x, y) its top-left corner.
#pragma once

#include <algorithm>

#include "platform/core/Math.h"

namespace taxi {

struct Rect {
    float x = 0, y = 0, width = 0, height = 0;

    [[nodiscard]] float xMax() const { return x + width; }
    [[nodiscard]] float yMax() const { return y + height; }
    [[nodiscard]] Vec2 center() const { return {x + width * 0.5f, y + height * 0.5f}; }
    /// Inside, edges on the top-left included, bottom-right excluded.
    [[nodiscard]] bool contains(const Vec2& p) const { return p.x >= x && p.y >= y && p.x < xMax() && p.y < yMax(); }
    [[nodiscard]] bool empty() const { return width <= 0 || height <= 0; }
    /// The overlap of two rectangles (empty when they do not meet).
    [[nodiscard]] Rect intersect(const Rect& o) const {
        const float x0 = std::max(x, o.x), y0 = std::max(y, o.y);
        const float x1 = std::min(xMax(), o.xMax()), y1 = std::min(yMax(), o.yMax());
        return {x0, y0, std::max(0.0f, x1 - x0), std::max(0.0f, y1 - y0)};
    }
    friend bool operator==(const Rect&, const Rect&) = default;
};

}  // namespace taxi
