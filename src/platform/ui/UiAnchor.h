// UiAnchor: keeps its object at a side or corner of the screen (plus an
// offset in UI units), whatever the window's shape, and can scale it up so
// that a backdrop of a given size still covers the screen. The UI system
// places it every frame before drawing and hit tests.
#pragma once

#include "platform/core/Component.h"
#include "platform/core/Math.h"

namespace taxi {

enum class AnchorSide { TopLeft, Top, TopRight, Left, Center, Right, BottomLeft, Bottom, BottomRight };

class UiAnchor : public Component {
public:
    UiAnchor() = default;
    UiAnchor(AnchorSide side, const Vec2& offset) : side_(side), offset_(offset) {}

    [[nodiscard]] AnchorSide side() const { return side_; }
    void setSide(AnchorSide s) { side_ = s; }
    [[nodiscard]] const Vec2& offset() const { return offset_; }
    void setOffset(const Vec2& o) { offset_ = o; }

    /// The anchor point in root units for a screen of the given UI size.
    [[nodiscard]] Vec2 point(const Vec2& uiSize) const;

    /// Scale the object up (never down) so that `size` UI units, placed at the
    /// anchor point, cover the whole screen. A zero size turns it off.
    void setCover(const Vec2& size) { cover_ = size; }
    [[nodiscard]] bool covers() const { return cover_.x > 0 && cover_.y > 0; }
    /// The uniform scale that covering asks for on a screen of the UI size (1 when not covering).
    [[nodiscard]] float coverScale(const Vec2& uiSize) const;

private:
    AnchorSide side_ = AnchorSide::Center;
    Vec2 offset_{0};
    Vec2 cover_{0};
};

}  // namespace taxi
