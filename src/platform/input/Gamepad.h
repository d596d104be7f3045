// Gamepad: the buttons and axes of an SDL game controller, by their place on
// a standard pad (A at the bottom of the right cluster).
#pragma once

#include <cstdint>

namespace taxi {

enum class PadButton : std::uint8_t {
    A,
    B,
    X,
    Y,
    Back,
    Start,
    LeftShoulder,
    RightShoulder,
    DpadUp,
    DpadDown,
    DpadLeft,
    DpadRight,
    Count
};

/// Sticks run −1..1 (x to the right, y downward); triggers 0..1.
enum class PadAxis : std::uint8_t { LeftX, LeftY, RightX, RightY, TriggerLeft, TriggerRight, Count };

}  // namespace taxi
