// Pointer: one finger or the mouse, in screen pixels ((0, 0) top-left).
#pragma once

#include "platform/core/Math.h"

namespace taxi {

struct Pointer {
    /// 0 is the mouse; touches get 1, 2, ... while they last.
    int id = 0;
    Vec2 position{0};
    /// Where this press began.
    Vec2 pressPosition{0};
    bool down = false;  ///< went down this frame
    bool held = false;  ///< is down now (also on the frame it went down)
    bool up = false;    ///< went up this frame
};

}  // namespace taxi
