/*
 * Turns impact strength into a fading wobble: kicks set it, steps run it down, and the rotation is
 * worked out from strength and elapsed time without changing either.
 */
#include "vehicle/CameraShake.h"

#include <algorithm>
#include <cmath>

namespace taxi {

void CameraShake::kick(float strength) {
    strength = math::clamp01(strength);
    if (strength <= strength_) return;
    strength_ = strength;
    phase_ = 0;
}

void CameraShake::step(float dt) {
    if (strength_ <= 0) return;
    phase_ += std::max(dt, 0.0f);
    // Falls linearly: at a length of 0.45, a 0.09 s step takes 0.2 off.
    strength_ = std::max(0.0f, strength_ - std::max(dt, 0.0f) / std::max(length, 1e-3f));
}

Quat CameraShake::rotation() const {
    if (strength_ <= 0) return Quat(1, 0, 0, 0);
    // Squared, so that the jolt dies away quickly rather than linearly.
    const float a = maxDegrees * strength_ * strength_;
    const float t = phase_;
    const float pitch = a * std::sin(t * 71.0f + 0.3f);
    const float yaw = a * 0.8f * std::sin(t * 53.0f + 1.9f);
    const float roll = a * 0.5f * std::sin(t * 37.0f + 4.1f);
    return math::euler(pitch, yaw, roll);
}

}  // namespace taxi
