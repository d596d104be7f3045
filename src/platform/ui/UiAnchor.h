// UiAnchor: keeps its object at a side or corner of the screen (plus an
// offset in UI units), whatever the window's shape. The UI system places it
// every frame before drawing and hit tests.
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

private:
    AnchorSide side_ = AnchorSide::Center;
    Vec2 offset_{0};
};

}  // namespace taxi
