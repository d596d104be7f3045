// VehicleSimulation: runs the wheel colliders of one body inside a Bullet
// step, before the solver: one ground sweep per wheel, then sub-steps that
// integrate a private copy of the body's velocity with the suspension, tyre
// and external forces, and finally the net change goes to the body. Internal.
#pragma once

#include <cstdint>

#include "platform/core/Math.h"
#include "platform/physics/WheelCollider.h"

class btCollisionObject;

namespace taxi {

class Collider;
class PhysicsWorld;
class Rigidbody;
class WheelCollider;

class VehicleSimulation {
public:
    /// Splits the body's mass over its wheels so that they sum to it and
    /// balance the centre of mass, as even as possible (least squares around M/n).
    static void distributeSprungMass(Rigidbody& body);
    /// One physics step of dt seconds for all wheels of the body.
    static void step(PhysicsWorld& world, Rigidbody& body, float dt);

    /// The collider behind a hit on a Bullet object (compound child index or -1).
    static Collider* colliderOf(const PhysicsWorld& world, const btCollisionObject* object, int child);
    /// The layers a Bullet object's colliders are on (a body: all of its colliders').
    static std::uint32_t layerBitsOf(const PhysicsWorld& world, const btCollisionObject* object);

private:
    struct BodyState;
    struct Near;
    static void aim(WheelCollider& wheel, const BodyState& state);
    static void prepare(PhysicsWorld& world, Rigidbody& body, WheelCollider& wheel, const BodyState& state,
                        const Near& near);
    static void tune(WheelCollider& wheel, float h, float gravity);
    static void tuneBody(WheelCollider& wheel, const BodyState& state, float h);
    static bool suspend(WheelCollider& wheel, const BodyState& body, float h);
    static void substep(WheelCollider& wheel, BodyState& body);
    static void finish(WheelCollider& wheel, float dt);
    static float spin(const WheelCollider::Step::Tuned& k, float omega, float roadAngularImpulse);
};

}  // namespace taxi
