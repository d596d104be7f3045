// CameraShake: the short jolt of a camera after an impact. A kick sets a
// strength (0..1, the strongest kept when kicks overlap) that fades out
// over the shake's length; the jolt is a turn of the view (pitch, yaw and
// roll from a few sines at unrelated rates), so it moves no camera into a
// wall, and it takes nothing from the round's random numbers.
#pragma once

#include "platform/core/Math.h"

namespace taxi {

class CameraShake {
public:
    float maxDegrees = 3.5f;  ///< the turn of a full-strength kick at its start
    float length = 0.45f;     ///< seconds a full kick takes to fade out

    /// Starts a jolt of `strength` (clamped to 0..1); a weaker kick during a
    /// stronger jolt leaves it as it is.
    void kick(float strength);
    /// Advances the jolt by dt seconds.
    void step(float dt);
    /// The turn to apply to the view now (identity when still).
    [[nodiscard]] Quat rotation() const;
    /// Strength left, 0..1.
    [[nodiscard]] float strength() const { return strength_; }
    void reset() { strength_ = 0; }

private:
    float strength_ = 0;
    float phase_ = 0;  // seconds since the last kick
};

}  // namespace taxi
