#include "platform/ui/UiAnchor.h"

#include <algorithm>
#include <cmath>

namespace taxi {

Vec2 UiAnchor::point(const Vec2& uiSize) const {
    const int i = static_cast<int>(side_);
    const float fx = static_cast<float>(i % 3) * 0.5f - 0.5f;  // -0.5 left, 0 centre, 0.5 right
    const float fy = 0.5f - static_cast<float>(i / 3) * 0.5f;  // 0.5 top, 0 middle, -0.5 bottom
    return Vec2(fx * uiSize.x, fy * uiSize.y) + offset_;
}

float UiAnchor::coverScale(const Vec2& uiSize) const {
    if (!covers()) return 1;
    // The object's half-size must reach the farther screen edge on each axis.
    const Vec2 at = point(uiSize);
    const float needX = (uiSize.x * 0.5f + std::abs(at.x)) * 2.0f / cover_.x;
    const float needY = (uiSize.y * 0.5f + std::abs(at.y)) * 2.0f / cover_.y;
    return std::max({1.0f, needX, needY});
}

}  // namespace taxi
