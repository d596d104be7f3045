/*
 * Turns a contact into a closing speed, the taxi's share of it and a verdict on whether it counts.
 * The speed is worked out first and passed to the gate, which holds the only state kept between
 * contacts.
 */
#include "round/CrashImpact.h"

#include <algorithm>

#include "platform/physics/Collision.h"
#include "platform/physics/Rigidbody.h"

namespace taxi {

float closingSpeed(const Collision& collision) {
    float closing = 0;
    for (const ContactPoint& contact : collision.contacts) {
        if (contact.normal.y > kGroundNormalY) continue;
        // The normal points from the other side toward this one.
        closing = std::max(closing, -glm::dot(collision.relativeVelocity, contact.normal));
    }
    return closing;
}

float impactShare(float taxiMass, const Collision& collision) {
    const Rigidbody* other = collision.rigidbody();
    if (!other || other->isKinematic()) return 1;
    const float m = std::max(other->mass(), 0.0f);
    // The floor of 1 keeps the divisor above zero; a 1200 taxi against a 300 body takes 300 / 1500
    // = 0.2.
    return m / (std::max(taxiMass, 1.0f) + m);
}

bool ImpactGate::admit(float closingSpeed, double now) {
    // A refused contact does not restart the window: after a crash at 10.0 s, 10.4 is refused and
    // 10.5 can count.
    if (closingSpeed < kCrashSpeed || now - lastImpact_ < kImpactWindow) return false;
    lastImpact_ = now;
    ++impacts_;
    return true;
}

}  // namespace taxi
