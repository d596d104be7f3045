// CarAI's shared driving axes. CarAI_New vehicles copy them every frame;
// nothing in the game sets them, so such a vehicle has zero axes.
#pragma once

namespace taxi {

struct CarAI {
    static inline float vertical = 0;    ///< throttle/brake axis, -1..1
    static inline float horizontal = 0;  ///< steering axis, -1..1
};

}  // namespace taxi
