/*
 * Keeps a body's settings and passes motion requests to its Bullet body. Setters check their input
 * and store it, and those that affect how the body is built then tell the physics world through
 * bodyChanged. Velocity, force and torque calls act on the Bullet body directly and do nothing
 * until one exists. Position and rotation moves are only stored, with a flag raised on the world
 * so that it knows some are waiting. Non-finite input is refused, so it reaches neither the stored
 * settings nor Bullet.
 */
#include "platform/physics/Rigidbody.h"

#include <btBulletDynamicsCommon.h>

#include <cmath>

#include "common/Log.h"
#include "platform/core/GameObject.h"
#include "platform/core/Runtime.h"
#include "platform/physics/BulletMath.h"
#include "platform/physics/PhysicsWorld.h"

namespace taxi {

Rigidbody::Rigidbody() = default;
Rigidbody::~Rigidbody() = default;

void Rigidbody::onEnable() {
    // An already registered body is not added twice. With no physics service the component stays
    // usable: setters still store values, and reads fall back to the transform or to zero.
    if (world_) return;
    if (auto* world = runtime().service<PhysicsWorld>())
        world->addBody(*this);
    else
        log().print("Rigidbody on \"", gameObject().name(), "\" has no physics world");
}

void Rigidbody::onDisable() {
    if (world_) world_->removeBody(*this);
}

// Finiteness is tested apart from the caller's range check because infinity passes a test such as
// kg > 0. The logged flag is shared with acceptVector, so a body reports only its first refusal of
// either kind.
bool Rigidbody::accept(const char* what, float value, bool ok) {
    if (std::isfinite(value) && ok) return true;
    if (!refusedLogged_) {
        refusedLogged_ = true;
        log().print("Rigidbody on \"", gameObject().name(), "\": refused ", what, " ", value);
    }
    return false;
}

bool Rigidbody::acceptVector(const char* what, const Vec3& v) {
    if (math::isFinite(v)) return true;
    if (!refusedLogged_) {
        refusedLogged_ = true;
        log().print("Rigidbody on \"", gameObject().name(), "\": refused non-finite ", what);
    }
    return false;
}

bool Rigidbody::simulated() const { return body_ != nullptr && world_ != nullptr; }

void Rigidbody::setMass(float kg) {
    if (!accept("mass", kg, kg > 0)) return;
    mass_ = kg;
    if (world_) world_->bodyChanged(*this);
}

// Unlike mass, the drags and the two velocity limits are stored without calling bodyChanged.
void Rigidbody::setDrag(float drag) {
    if (accept("drag", drag, drag >= 0)) drag_ = drag;
}

void Rigidbody::setAngularDrag(float drag) {
    if (accept("angular drag", drag, drag >= 0)) angularDrag_ = drag;
}

void Rigidbody::setMaxAngularVelocity(float w) {
    if (accept("max angular velocity", w, w > 0)) maxAngularVelocity_ = w;
}

void Rigidbody::setMaxDepenetrationVelocity(float v) {
    if (accept("max depenetration velocity", v, v > 0)) maxDepenetrationVelocity_ = v;
}

void Rigidbody::setCenterOfMass(const Vec3& local) {
    if (!acceptVector("centre of mass", local)) return;
    centerOfMass_ = local;
    customCenterOfMass_ = true;
    if (world_) world_->bodyChanged(*this);
}

void Rigidbody::resetCenterOfMass() {
    customCenterOfMass_ = false;
    if (world_) world_->bodyChanged(*this);
}

Vec3 Rigidbody::worldCenterOfMass() const {
    if (simulated()) return bt::toGlm(body_->getCenterOfMassPosition());
    return gameObject().transform().transformPoint(centerOfMass_);
}

void Rigidbody::setInertiaTensor(const Vec3& moments) {
    // Zero or negative moments are dropped without a log line; only non-finite ones are reported.
    if (!acceptVector("inertia", moments) || moments.x <= 0 || moments.y <= 0 || moments.z <= 0) return;
    inertia_ = moments;
    customInertia_ = true;
    if (world_) world_->bodyChanged(*this);
}

void Rigidbody::setUseGravity(bool on) {
    if (useGravity_ == on) return;
    useGravity_ = on;
    if (world_) world_->bodyChanged(*this);
}

void Rigidbody::setKinematic(bool kinematic) {
    if (kinematic_ == kinematic) return;
    kinematic_ = kinematic;
    if (world_) world_->bodyChanged(*this);
}

void Rigidbody::setCollisionDetectionMode(CollisionDetectionMode mode) {
    ccd_ = mode;
    if (world_) world_->bodyChanged(*this);
}

Vec3 Rigidbody::velocity() const { return simulated() ? bt::toGlm(body_->getLinearVelocity()) : Vec3(0); }

void Rigidbody::setVelocity(const Vec3& v) {
    if (!acceptVector("velocity", v) || !simulated() || kinematic_) return;
    body_->setLinearVelocity(bt::toBt(v));
    // Only a non-zero velocity wakes the body, so code that keeps setting zero lets it stay
    // asleep.
    if (glm::dot(v, v) > 0) body_->activate();
}

Vec3 Rigidbody::angularVelocity() const { return simulated() ? bt::toGlm(body_->getAngularVelocity()) : Vec3(0); }

void Rigidbody::setAngularVelocity(const Vec3& w) {
    if (!acceptVector("angular velocity", w) || !simulated() || kinematic_) return;
    // The limit keeps the axis and shortens the vector: with a maximum of 7, (0, 10, 0) becomes
    // (0, 7, 0).
    body_->setAngularVelocity(bt::toBt(math::clampMagnitude(w, maxAngularVelocity_)));
    if (glm::dot(w, w) > 0) body_->activate();
}

Vec3 Rigidbody::pointVelocity(const Vec3& worldPoint) const {
    if (!simulated()) return Vec3(0);
    // Bullet wants the offset from the centre of mass in world axes, not a world point.
    return bt::toGlm(body_->getVelocityInLocalPoint(bt::toBt(worldPoint) - body_->getCenterOfMassPosition()));
}

// Linear velocity plus spin × offset, from the stored step-start velocities. With velocity (0, 0,
// 10), spin (0, 1, 0) and a point 2 m along +x from the centre, the result is (0, 0, 8).
Vec3 Rigidbody::pointVelocityBeforeStep(const Vec3& worldPoint) const {
    if (!simulated()) return Vec3(0);
    return stepStartVelocity_ + glm::cross(stepStartAngularVelocity_, worldPoint - worldCenterOfMass());
}

Vec3 Rigidbody::position() const { return simulated() ? currentPosition_ : gameObject().transform().position(); }
Quat Rigidbody::rotation() const { return simulated() ? currentRotation_ : gameObject().transform().rotation(); }

void Rigidbody::movePosition(const Vec3& p) {
    if (!acceptVector("position", p)) return;
    // The first move of a pending pair fills in the other half from the current pose. A later
    // moveRotation then finds the flag set and keeps this position, so the two calls combine in
    // either order.
    if (!hasPendingMove_) pendingRotation_ = rotation();
    pendingPosition_ = p;
    hasPendingMove_ = true;
    if (world_) world_->pendingMoves_ = true;
}

void Rigidbody::moveRotation(const Quat& q) {
    const Vec4 v(q.x, q.y, q.z, q.w);
    // The squared length is tested, so a quaternion shorter than 1e-6 is ignored, as is one with a
    // NaN or infinite component. Others need not be unit: they are normalized below.
    if (!std::isfinite(glm::dot(v, v)) || glm::dot(v, v) < 1e-12f) return;
    if (!hasPendingMove_) pendingPosition_ = position();
    pendingRotation_ = glm::normalize(q);
    hasPendingMove_ = true;
    if (world_) world_->pendingMoves_ = true;
}

bool Rigidbody::isSleeping() const { return simulated() && body_->getActivationState() == ISLAND_SLEEPING; }

void Rigidbody::sleep() {
    if (!simulated() || kinematic_) return;
    // Velocities are cleared first so that the body does not resume its old motion when something
    // wakes it.
    body_->setLinearVelocity(btVector3(0, 0, 0));
    body_->setAngularVelocity(btVector3(0, 0, 0));
    body_->setActivationState(ISLAND_SLEEPING);
}

void Rigidbody::wakeUp() {
    // The forced form also activates kinematic bodies, which Bullet otherwise skips.
    if (simulated()) body_->activate(true);
}

void Rigidbody::addForce(const Vec3& force, ForceMode mode) {
    if (!acceptVector("force", force) || !simulated() || kinematic_) return;
    const btVector3 f = bt::toBt(force);
    // Forces build up until the step, while the other two modes change velocity at once. For a
    // mass of 1000, Acceleration 2 applies a force of 2000, and Impulse 500 adds 0.5 to the
    // velocity.
    switch (mode) {
        case ForceMode::Force:
            body_->applyCentralForce(f);
            break;
        case ForceMode::Acceleration:
            body_->applyCentralForce(f * mass_);
            break;
        case ForceMode::Impulse:
            body_->applyCentralImpulse(f);
            break;
        case ForceMode::VelocityChange:
            body_->setLinearVelocity(body_->getLinearVelocity() + f);
            break;
    }
    // Bullet does not move a sleeping body, so it is woken here, even for a zero force.
    body_->activate();
}

void Rigidbody::addRelativeForce(const Vec3& force, ForceMode mode) { addForce(rotation() * force, mode); }

void Rigidbody::addForceAtPosition(const Vec3& force, const Vec3& worldPoint, ForceMode mode) {
    if (!acceptVector("force", force) || !acceptVector("force point", worldPoint) || !simulated() || kinematic_) return;
    // Bullet derives the torque from this lever arm, so it must start at the centre of mass.
    const btVector3 rel = bt::toBt(worldPoint) - body_->getCenterOfMassPosition();
    const btVector3 f = bt::toBt(force);
    switch (mode) {
        case ForceMode::Force:
            body_->applyForce(f, rel);
            break;
        case ForceMode::Acceleration:
            body_->applyForce(f * mass_, rel);
            break;
        case ForceMode::Impulse:
            body_->applyImpulse(f, rel);
            break;
        case ForceMode::VelocityChange:
            // Scaling by mass makes the linear change equal f whatever the mass; the spin it adds
            // still depends on the inertia.
            body_->applyImpulse(f * mass_, rel);
            break;
    }
    body_->activate();
}

void Rigidbody::addTorque(const Vec3& torque, ForceMode mode) {
    if (!acceptVector("torque", torque) || !simulated() || kinematic_) return;
    const btVector3 t = bt::toBt(torque);
    switch (mode) {
        case ForceMode::Force:
            body_->applyTorque(t);
            break;
        case ForceMode::Impulse:
            body_->applyTorqueImpulse(t);
            break;
        case ForceMode::Acceleration: {
            // τ = I·α, with the world inertia (the inverse of Bullet's inverse tensor).
            const btMatrix3x3& inv = body_->getInvInertiaTensorWorld();
            // A zero inverse moment on some axis makes the tensor singular, and inverting it would
            // divide by zero. No torque is applied then, though the body is still woken.
            if (inv.determinant() != 0) body_->applyTorque(inv.inverse() * t);
            break;
        }
        case ForceMode::VelocityChange:
            body_->setAngularVelocity(body_->getAngularVelocity() + t);
            break;
    }
    body_->activate();
}

void Rigidbody::addRelativeTorque(const Vec3& torque, ForceMode mode) { addTorque(rotation() * torque, mode); }

}  // namespace taxi
