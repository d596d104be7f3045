// ScrollBar: shows and sets a scroll view's position: value 0 at the start,
// 1 at the end. Drawn as a track with a thumb from the sprite atlas
// ("scroll_track", "scroll_thumb"); dragging the thumb scrolls.
#pragma once

#include "platform/core/Handle.h"
#include "platform/ui/ScrollView.h"

namespace taxi {

class ScrollBar : public Widget {
public:
    void setView(ScrollView* view) { view_ = view; }
    [[nodiscard]] ScrollView* view() const { return view_.get(); }

    [[nodiscard]] float value() const;
    void setValue(float v);

    void draw(const WidgetDrawContext& ctx) override;

private:
    Ref<ScrollView> view_;
    float value_ = 0;  // without a view
};

}  // namespace taxi
