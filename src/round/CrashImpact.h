// CrashImpact: when a contact of the taxi is a crash. A crash is a contact
// that begins at a closing speed of at least 4 m/s (about 9 mph) along the
// contact normal; contacts that begin within half a second of a counted
// crash belong to that impact. Pushing against a wall or resting on a car
// therefore counts nothing more, however often the contact breaks and forms.
#pragma once

#include "platform/core/Math.h"

namespace taxi {

struct Collision;

/// Closing speed at which a contact is a crash, m/s.
inline constexpr float kCrashSpeed = 4.0f;
/// A contact normal at least this much up (its y) is the ground under the taxi.
inline constexpr float kGroundNormalY = 0.7f;
/// Seconds after a counted crash during which new contacts are the same impact.
inline constexpr float kImpactWindow = 0.5f;

/// How fast the two sides closed along the contact normals when the contact
/// began (m/s, 0 when they were parting). Contacts whose normal points mostly
/// up (the ground under the taxi: a landing) do not close.
[[nodiscard]] float closingSpeed(const Collision& collision);

/// The part of a closing speed that the taxi itself takes: all of it against
/// a static or kinematic object, otherwise in the other body's share of the
/// two masses (half against a car of its own weight, little against a post).
[[nodiscard]] float impactShare(float taxiMass, const Collision& collision);

/// Counts impacts from the contacts that begin.
class ImpactGate {
public:
    /// True when a contact beginning at `now` (seconds) with this closing
    /// speed is a new crash.
    bool admit(float closingSpeed, double now);
    [[nodiscard]] int impacts() const { return impacts_; }

private:
    double lastImpact_ = -1e9;
    int impacts_ = 0;
};

}  // namespace taxi
