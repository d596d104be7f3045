#include "platform/ui/ScrollView.h"

#include <algorithm>

namespace taxi {

Vec2 ScrollView::offset() const {
    // Scroll 0 puts the content's leading edge at the view's; 1 its trailing edge.
    const float shift = start_ + scroll_ * overflow_;
    return horizontal_ ? Vec2(-shift, 0) : Vec2(0, shift);
}

void ScrollView::drag(const Vec2& delta) {
    if (overflow_ <= 0) return;
    const float along = horizontal_ ? -delta.x : delta.y;
    setScroll(scroll_ + along / overflow_);
}

void ScrollView::setContentExtent(float before, float after) {
    // before: content beyond the leading edge (above the top, or left of the left edge);
    // after: beyond the trailing edge, both with the view unscrolled.
    start_ = -before;
    overflow_ = std::max(0.0f, before + after);
}

}  // namespace taxi
