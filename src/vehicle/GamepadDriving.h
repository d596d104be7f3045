// GamepadDriving: a game controller on the same global press flags as the
// keyboard and the on-screen buttons: right trigger accelerates, left
// trigger brakes (held at a standstill: reverse), the left stick or the
// d-pad steers, A is the hand brake. (Start pauses and B goes back: the
// input layer reports both as the back key.) Flags change only when the
// pad's wish changes, so the other inputs keep working beside it.
#pragma once

#include "platform/core/Component.h"

namespace taxi {

class Input;

/// What a pad asks of the driving flags.
struct PadDrive {
    bool accelerate = false, brake = false, handBrake = false, left = false, right = false;
    bool operator==(const PadDrive&) const = default;
};

/// The pad's wish this frame, given last frame's: triggers and the stick
/// switch on past 0.5 and off below 0.3, so a resting finger does not flicker.
[[nodiscard]] PadDrive padDrive(const Input& input, const PadDrive& was);

class GamepadDriving : public Component {
public:
    [[nodiscard]] int executionOrder() const override { return kOrderInput; }
    void update() override;

private:
    PadDrive was_;
};

}  // namespace taxi
