// ScrollView: a clipping panel whose children scroll vertically (or
// horizontally) by dragging. The scroll position is 0 at the start (top or
// left) and 1 at the end; a ScrollBar shows and sets it.
#pragma once

#include "platform/ui/Panel.h"

namespace taxi {

class ScrollView : public Panel {
public:
    ScrollView() { setClipping(true); }

    [[nodiscard]] bool horizontal() const { return horizontal_; }
    void setHorizontal(bool on) { horizontal_ = on; }
    /// 0..1 along the content.
    [[nodiscard]] float scroll() const { return scroll_; }
    void setScroll(float v) { scroll_ = math::clamp01(v); }
    /// How far the content reaches past the view, in UI units (measured every frame).
    [[nodiscard]] float overflow() const { return overflow_; }
    /// The content offset for the current scroll, in the view's local units.
    [[nodiscard]] Vec2 offset() const;
    /// Moves the content by a drag of `delta` UI units.
    void drag(const Vec2& delta);

    // Written by the UI system while drawing: the content's extent around the view.
    void setContentExtent(float before, float after);

private:
    bool horizontal_ = false;
    float scroll_ = 0;
    float overflow_ = 0;
    float start_ = 0;  // how far the content starts before the view's leading edge
};

}  // namespace taxi
