// The taxi as seen by a point's trigger: its colliders sit on children of
// the scene object "Car", which carries the rigid body.
#pragma once

namespace taxi {

class Collider;
class Rigidbody;

/// The taxi's body when the collider's object has a parent named "Car", else null.
[[nodiscard]] Rigidbody* taxiBodyOf(const Collider& collider);

/// The taxi stands still enough to board or deliver: the body's speed is below 1.
[[nodiscard]] bool taxiStandsStill(const Rigidbody& body);

}  // namespace taxi
