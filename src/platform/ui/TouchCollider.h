// TouchCollider: the area of a widget that takes touches and clicks. Switch
// it off (setEnabled(false)) and its button ignores the pointer. Without an
// explicit size it covers its object's widget.
#pragma once

#include <optional>

#include "platform/core/Component.h"
#include "platform/core/Math.h"
#include "platform/render/Rect.h"

namespace taxi {

class TouchCollider : public Component {
public:
    /// Area in the object's local UI units (y up); unset: the widget's rectangle.
    void setArea(const Rect& local) { area_ = local; }
    [[nodiscard]] const std::optional<Rect>& area() const { return area_; }

private:
    std::optional<Rect> area_;
};

}  // namespace taxi
