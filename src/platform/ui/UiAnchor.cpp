#include "platform/ui/UiAnchor.h"

namespace taxi {

Vec2 UiAnchor::point(const Vec2& uiSize) const {
    const int i = static_cast<int>(side_);
    const float fx = static_cast<float>(i % 3) * 0.5f - 0.5f;  // -0.5 left, 0 centre, 0.5 right
    const float fy = 0.5f - static_cast<float>(i / 3) * 0.5f;  // 0.5 top, 0 middle, -0.5 bottom
    return Vec2(fx * uiSize.x, fy * uiSize.y) + offset_;
}

}  // namespace taxi
