// Panel: a group of widgets. It draws nothing itself; with clipping on, its
// children show only inside its rectangle.
#pragma once

#include "platform/ui/Widget.h"

namespace taxi {

class Panel : public Widget {
public:
    [[nodiscard]] bool clipping() const { return clipping_; }
    void setClipping(bool on) { clipping_ = on; }

private:
    bool clipping_ = false;
};

}  // namespace taxi
