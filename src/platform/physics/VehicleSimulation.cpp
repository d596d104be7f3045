#include "platform/physics/VehicleSimulation.h"

#include <btBulletDynamicsCommon.h>

#include <algorithm>
#include <cmath>

#include "platform/core/GameObject.h"
#include "platform/physics/BoxSweep.h"
#include "platform/physics/BulletMath.h"
#include "platform/physics/Collider.h"
#include "platform/physics/NearObjects.h"
#include "platform/physics/PhysicsTags.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/physics/Rigidbody.h"
#include "platform/physics/WheelCollider.h"

namespace taxi {

using bt::toBt;
using bt::toGlm;

namespace {

// Ground steeper than 80° is a wall, not a road.
const float kMinGroundUp = std::cos(80.0f * math::kDeg2Rad);
// Below this contact speed (m/s) for the hold times below, with no drive,
// friction turns into a holding constraint.
constexpr float kStandstillSpeed = 0.2f;
constexpr float kForwardHoldSeconds = 0.1f;
constexpr float kSidewaysHoldSeconds = 0.25f;

float signOf(float v) { return v < 0 ? -1.0f : 1.0f; }

glm::mat3 toGlm3(const btMatrix3x3& m) {
    glm::mat3 g;
    for (int r = 0; r < 3; ++r)
        for (int c = 0; c < 3; ++c) g[c][r] = m[r][c];
    return g;
}

/// The closest ground for a wheel: not its own body, not a trigger, not a
/// layer its object ignores, not a wall.
class GroundSweep : public btCollisionWorld::ClosestConvexResultCallback {
public:
    GroundSweep(const PhysicsWorld& world, const btCollisionObject* self, LayerMask mask, const btVector3& up,
                const btVector3& from, const btVector3& to, float radius)
        : ClosestConvexResultCallback(from, to), world_(world), self_(self), mask_(mask), up_(up), radius_(radius) {}

    bool needsCollision(btBroadphaseProxy* proxy) const override {
        const auto* o = static_cast<const btCollisionObject*>(proxy->m_clientObject);
        if (o == self_ || (o->getCollisionFlags() & btCollisionObject::CF_NO_CONTACT_RESPONSE)) return false;
        // Layers the wheel ignores never reach the narrow phase.
        if ((VehicleSimulation::layerBitsOf(world_, o) & mask_) == 0) return false;
        if (!ClosestConvexResultCallback::needsCollision(proxy)) return false;
        // Static boxes (roads, kerbs, pavements) are met on a face almost
        // always: solved exactly here, the rest goes to Bullet's sweep.
        if (o->getUserIndex() != kStandaloneTag || o->getCollisionShape()->getShapeType() != BOX_SHAPE_PROXYTYPE)
            return true;
        const auto* box = static_cast<const btBoxShape*>(o->getCollisionShape());
        BoxSweepHit hit;
        switch (sweepBallAgainstBox(o->getWorldTransform(), box->getHalfExtentsWithMargin(), m_convexFromWorld,
                                    m_convexToWorld, radius_, hit)) {
            case BoxSweepResult::Miss: return false;
            case BoxSweepResult::Overlapping:
            case BoxSweepResult::Unsure: return true;
            case BoxSweepResult::Face: break;
        }
        if (hit.fraction < m_closestHitFraction) {
            btCollisionWorld::LocalConvexResult r(o, nullptr, hit.normal, hit.point, hit.fraction);
            // Bullet asks this through a const callback; the result is ours to keep.
            const_cast<GroundSweep*>(this)->addSingleResult(r, true);
        }
        return false;
    }

    btScalar addSingleResult(btCollisionWorld::LocalConvexResult& r, bool normalInWorldSpace) override {
        const int child = r.m_localShapeInfo && r.m_localShapeInfo->m_shapePart == -1
                              ? r.m_localShapeInfo->m_triangleIndex : -1;
        Collider* c = colliderOf(r.m_hitCollisionObject, child);
        if (!c || c->isTrigger() || !(mask_ >> c->gameObject().layer() & 1u)) return m_closestHitFraction;
        const btVector3 n = bt::worldNormal(r.m_hitCollisionObject, r.m_hitNormalLocal, normalInWorldSpace);
        if (n.dot(up_) < kMinGroundUp) return m_closestHitFraction;
        collider = c;
        return ClosestConvexResultCallback::addSingleResult(r, normalInWorldSpace);
    }

    Collider* collider = nullptr;

private:
    Collider* colliderOf(const btCollisionObject* o, int child) const {
        return VehicleSimulation::colliderOf(world_, o, child);
    }
    const PhysicsWorld& world_;
    const btCollisionObject* self_;
    LayerMask mask_;
    btVector3 up_;
    float radius_;
};

}  // namespace

Collider* VehicleSimulation::colliderOf(const PhysicsWorld& world, const btCollisionObject* object, int child) {
    return world.colliderOf(object, child);
}

std::uint32_t VehicleSimulation::layerBitsOf(const PhysicsWorld& world, const btCollisionObject* object) {
    return world.layerBitsOf(object);
}

void VehicleSimulation::distributeSprungMass(Rigidbody& rb) {
    auto& wheels = rb.wheels_;
    const std::size_t n = wheels.size();
    if (n == 0) return;
    const float mass = rb.mass_;
    const float even = mass / static_cast<float>(n);
    // Positions of the suspension tops around the centre of mass, in the body's plane.
    const Transform& frame = rb.transform();
    const Quat inv = glm::inverse(frame.rotation());
    double sx = 0, sz = 0, sxx = 0, szz = 0, sxz = 0;
    auto local = [&](const WheelCollider* w) {
        const Transform& t = w->transform();
        return inv * (t.position() + t.rotation() * w->center_ - frame.position()) - rb.centerOfMass_;
    };
    for (const WheelCollider* w : wheels) {
        const Vec3 p = local(w);
        sx += p.x; sz += p.z; sxx += p.x * p.x; szz += p.z * p.z; sxz += p.x * p.z;
    }
    // m = M/n + Aᵀλ with (A·Aᵀ)λ = (0, −M/n·Σx, −M/n·Σz): the balance rows that
    // are degenerate (wheels in a line) are dropped.
    const double nn = static_cast<double>(n);
    const glm::dmat3 full(nn, sx, sz, sx, sxx, sxz, sz, sxz, szz);
    const glm::dvec3 rhs(0, -even * sx, -even * sz);
    glm::dvec3 lambda(0);
    if (std::fabs(glm::determinant(full)) > 1e-9 * std::max(1.0, nn * sxx * szz)) {
        lambda = glm::inverse(full) * rhs;
    } else if (szz * nn - sz * sz > 1e-9) {
        const glm::dmat2 m(nn, sz, sz, szz);
        const glm::dvec2 l = glm::inverse(m) * glm::dvec2(0, -even * sz);
        lambda = glm::dvec3(l.x, 0, l.y);
    } else if (sxx * nn - sx * sx > 1e-9) {
        const glm::dmat2 m(nn, sx, sx, sxx);
        const glm::dvec2 l = glm::inverse(m) * glm::dvec2(0, -even * sx);
        lambda = glm::dvec3(l.x, l.y, 0);
    }
    float total = 0;
    for (WheelCollider* w : wheels) {
        const Vec3 p = local(w);
        const double m = even + lambda.x + lambda.y * p.x + lambda.z * p.z;
        w->sprungMass_ = static_cast<float>(std::max(0.0, m));
        total += w->sprungMass_;
    }
    // A centre of mass outside the wheels gives some wheel a negative share: rescale the rest.
    if (total > 0 && std::fabs(total - mass) > 1e-3f * mass)
        for (WheelCollider* w : wheels) w->sprungMass_ *= mass / total;
}

struct VehicleSimulation::BodyState {
    Vec3 v, w, com;
    Vec3 accel, angularAccel;  // of the step's gravity and game forces, applied after the wheels
    glm::mat3 invInertia;
    float invMass;

    void applyImpulse(const Vec3& j, const Vec3& at) {
        v += j * invMass;
        w += invInertia * glm::cross(at, j);
    }
    /// 1 / effective mass for an impulse along dir at the offset from the centre of mass.
    [[nodiscard]] float denominator(const Vec3& at, const Vec3& dir) const {
        const Vec3 a = glm::cross(at, dir);
        return invMass + glm::dot(a, invInertia * a);
    }
};

namespace {

/// Friction impulse: the curve's force over the sub-step, but never more
/// than what stops the slide (stop has the sign that opposes it).
float tyreImpulse(float stop, float curveImpulse, bool hold, float peak) {
    if (hold) return std::clamp(stop, -peak, peak);
    return signOf(stop) * std::min(std::fabs(stop), curveImpulse);
}

}  // namespace

void VehicleSimulation::prepare(PhysicsWorld& world, Rigidbody& rb, WheelCollider& wheel, const BodyState& b) {
    const Vec3& com = b.com;
    auto& s = wheel.step_;
    const Transform& t = wheel.transform();
    const Quat q = t.rotation();
    s.top = t.position() + q * wheel.center_;
    s.up = q * math::kUp;
    const Quat steer = math::angleAxis(wheel.steerAngle_, s.up);
    s.axle = steer * (q * math::kRight);
    s.forward = steer * (q * math::kForward);
    s.fromCenterOfMass = s.top - com;
    s.moved = Vec3(0);
    s.reaction = Vec3(0);
    s.inContact = false;
    s.hasPlane = false;
    s.collider = nullptr;
    s.groundBody = nullptr;

    const float r = wheel.radius_;
    const float reach = wheel.suspensionDistance_;
    // The ball starts one radius above the top so a fully compressed wheel still finds the road.
    const btVector3 from = toBt(s.top + s.up * r);
    const btVector3 to = toBt(s.top - s.up * reach);
    const LayerMask mask = world.layers().collisionMask(wheel.gameObject().layer());
    GroundSweep sweep(world, rb.body_.get(), mask, toBt(s.up), from, to, r);
    wheel.probe_->setUnscaledRadius(r);
    const btQuaternion rot = toBt(q);
    world.sweepNear(*wheel.probe_, btTransform(rot, from), btTransform(rot, to), sweep, 0);
    if (!sweep.hasHit() || !sweep.collider) return;
    s.hasPlane = true;
    s.collider = sweep.collider;
    s.planePoint = toGlm(sweep.m_hitPointWorld);
    s.planeNormal = glm::normalize(toGlm(sweep.m_hitNormalWorld));
    s.groundVelocity = Vec3(0);
    if (const btCollisionObject* o = sweep.m_hitCollisionObject; o->getUserIndex() == kBodyTag) {
        const btRigidBody* g = btRigidBody::upcast(o);
        s.groundVelocity = toGlm(g->getVelocityInLocalPoint(sweep.m_hitPointWorld - g->getCenterOfMassPosition()));
        if (!g->isStaticOrKinematicObject()) s.groundBody = const_cast<btRigidBody*>(g);
    }
    // The contact frame and the body's effective masses in it hold for the
    // whole step: the plane is fixed and the body turns little in 20 ms.
    const Vec3& n = s.planeNormal;
    Vec3 side = s.axle - n * glm::dot(s.axle, n);
    const float sideLength = glm::length(side);
    const float along = glm::dot(-s.up, n);
    if (sideLength < 1e-4f || along > -1e-3f) {
        s.hasPlane = false;  // axle or suspension along the normal: no rolling on this surface
        return;
    }
    side /= sideLength;
    Vec3 roll = glm::cross(side, n);
    if (glm::dot(roll, s.forward) < 0) roll = -roll;
    s.sideways = side;
    s.rolling = roll;
    const float length = std::clamp((r - glm::dot(s.top - s.planePoint, n)) / along, 0.0f, reach);
    const Vec3 at = s.fromCenterOfMass - s.up * length - n * r;
    s.forwardDenominator = b.denominator(at, roll);
    s.sidewaysDenominator = b.denominator(at, side);
}

/// Spin after the wheel's own torques and the road's reaction (impulse·r,
/// N·m·s): a brake that would reverse the spin stops it.
float VehicleSimulation::spin(const WheelCollider& wheel, float omega, float roadAngularImpulse, float h, float inertia) {
    float free = omega + (h * wheel.motorTorque() - roadAngularImpulse) / inertia;
    const float brake = wheel.brakeTorque() * h / inertia;
    free = std::fabs(free) <= brake ? 0.0f : free - signOf(free) * brake;
    return free / (1 + wheel.dampingRate() * h / inertia);
}

void VehicleSimulation::substep(WheelCollider& wheel, BodyState& b, float h, float gravity) {
    auto& s = wheel.step_;
    const float r = wheel.radius_;
    const float inertia = 0.5f * wheel.mass_ * r * r;
    float& omega = wheel.omega_;
    s.inContact = false;
    if (!s.hasPlane) {
        omega = spin(wheel, omega, 0, h, inertia);
        return;
    }
    const Vec3 down = -s.up;
    const Vec3& n = s.planeNormal;
    const Vec3 topVelocity = b.v + glm::cross(b.w, s.fromCenterOfMass);
    const Vec3 top = s.top + s.moved;
    s.moved += topVelocity * h;
    // Re-intersect the wheel ball with the ground plane kept from the sweep.
    const float along = glm::dot(down, n);
    float length = (r - glm::dot(top - s.planePoint, n)) / along;
    const float travel = wheel.suspensionDistance_;
    if (length > travel) {
        omega = spin(wheel, omega, 0, h, inertia);
        return;
    }
    length = std::max(length, 0.0f);
    s.inContact = true;
    wheel.length_ = length;

    const JointSpring& spring = wheel.spring_;
    const float compression = (1 - spring.targetPosition) * travel - length;
    const float compressionSpeed = glm::dot(topVelocity - s.groundVelocity, n) / along;
    const float preload = wheel.sprungMass_ * gravity * glm::dot(s.up, n);
    const float load = std::max(0.0f, std::max(0.0f, preload + spring.spring * compression) +
                                           spring.damper * compressionSpeed);
    s.load = load;

    const Vec3 at = s.fromCenterOfMass + down * length - n * r;
    s.contact = s.top + s.moved + down * length - n * r;
    const Vec3 suspension = s.up * (load * h);
    b.applyImpulse(suspension, at);

    const Vec3& side = s.sideways;
    const Vec3& roll = s.rolling;

    const Vec3 contactVelocity = b.v + glm::cross(b.w, at) - s.groundVelocity;
    const float vLong = glm::dot(contactVelocity, roll);
    const float vLat = glm::dot(contactVelocity, side);
    // The stopping impulses also cancel this sub-step's external pull (the
    // slope's share of gravity), so a held car ends the step at rest.
    const Vec3 pull = (b.accel + glm::cross(b.angularAccel, at)) * h;
    const float pullLong = glm::dot(pull, roll);
    const float pullLat = glm::dot(pull, side);
    s.longitudinalSpeed = vLong;
    s.lateralSpeed = vLat;

    // Spin as the wheel's own torques leave it; a brake that holds the wheel
    // makes the tyre push against the whole body rather than the wheel.
    const float omegaOwn = spin(wheel, omega, 0, h, inertia);
    const bool locked = omegaOwn == 0 && wheel.brakeTorque_ > 0;
    const float u = vLong - omegaOwn * r;
    const float uStop = u + pullLong;
    s.forwardSlip = u / (std::max(std::fabs(vLong), std::fabs(omegaOwn * r)) + 0.1f);
    s.sidewaysSlip = vLat / (std::fabs(vLong) + 1.0f);

    const WheelFrictionCurve& fc = wheel.forwardFriction_;
    const WheelFrictionCurve& sc = wheel.sidewaysFriction_;
    const float kForward = s.forwardDenominator + (locked ? 0.0f : r * r / inertia);
    const float kSideways = s.sidewaysDenominator;
    const float peakForward = fc.stiffness * fc.extremumValue * load * h;
    const float peakSideways = sc.stiffness * sc.extremumValue * load * h;
    float jForward = tyreImpulse(-uStop / kForward, fc.stiffness * fc.evaluate(s.forwardSlip) * load * h,
                                 wheel.forwardStill_ >= kForwardHoldSeconds, peakForward);
    float jSideways = tyreImpulse(-(vLat + pullLat) / kSideways, sc.stiffness * sc.evaluate(s.sidewaysSlip) * load * h,
                                  wheel.sidewaysStill_ >= kSidewaysHoldSeconds, peakSideways);
    // One friction ellipse for both directions.
    if (peakForward > 0 && peakSideways > 0) {
        const float e = (jForward / peakForward) * (jForward / peakForward) +
                        (jSideways / peakSideways) * (jSideways / peakSideways);
        if (e > 1) {
            const float scale = 1 / std::sqrt(e);
            jForward *= scale;
            jSideways *= scale;
        }
    } else {
        jForward = jSideways = 0;
    }
    // Friction acts at the force point above the contact. The stopping
    // impulses above use the contact's own effective mass: from a point
    // between the contact and the centre of mass they change the contact's
    // velocity less, never more, so they cannot overshoot.
    const Vec3 friction = roll * jForward + side * jSideways;
    b.applyImpulse(friction, at + s.up * wheel.forceAppPointDistance_);
    s.reaction += suspension + friction;
    omega = spin(wheel, omega, jForward * r, h, inertia);
}

void VehicleSimulation::finish(WheelCollider& wheel, float dt) {
    auto& s = wheel.step_;
    wheel.previousLength_ = wheel.length_;
    wheel.grounded_ = s.inContact;
    if (!s.inContact) {
        wheel.length_ = wheel.suspensionDistance_;
        wheel.forwardStill_ = wheel.sidewaysStill_ = 0;
    } else {
        WheelHit& hit = wheel.hit_;
        hit.point = s.contact;
        hit.normal = s.planeNormal;
        hit.forwardDir = s.rolling;
        hit.sidewaysDir = s.sideways;
        hit.force = s.load;
        hit.forwardSlip = s.forwardSlip;
        hit.sidewaysSlip = s.sidewaysSlip;
        hit.collider = s.collider;
        const bool slowForward = std::fabs(s.longitudinalSpeed) < kStandstillSpeed &&
                                 std::fabs(wheel.omega_ * wheel.radius_) < kStandstillSpeed;
        const bool driven = std::fabs(wheel.motorTorque_) > 1e-3f;
        wheel.forwardStill_ = slowForward && !driven ? wheel.forwardStill_ + dt : 0;
        wheel.sidewaysStill_ = slowForward && std::fabs(s.lateralSpeed) < kStandstillSpeed ? wheel.sidewaysStill_ + dt : 0;
        if (s.groundBody) {
            auto* ground = static_cast<btRigidBody*>(s.groundBody);
            ground->applyImpulse(toBt(-s.reaction), toBt(s.contact) - ground->getCenterOfMassPosition());
            ground->activate();
        }
    }
    wheel.spinAngle_ = std::fmod(wheel.spinAngle_ + wheel.omega_ * dt * math::kRad2Deg, 360.0f);
}

void VehicleSimulation::step(PhysicsWorld& world, Rigidbody& rb, float dt) {
    btRigidBody& body = *rb.body_;
    const float invMass = body.getInvMass();
    if (!(invMass > 0)) return;
    BodyState b;
    b.v = toGlm(body.getLinearVelocity());
    b.w = toGlm(body.getAngularVelocity());
    b.com = toGlm(body.getCenterOfMassPosition());
    b.invInertia = toGlm3(body.getInvInertiaTensorWorld());
    b.invMass = invMass;
    const float gravity = rb.useGravity_ ? glm::length(world.gravity()) : 0.0f;

    bool anyPlane = false;
    bool driven = false;
    for (WheelCollider* w : rb.wheels_) {
        if (!w->usable()) {
            w->grounded_ = false;
            w->step_.hasPlane = false;
            continue;
        }
        prepare(world, rb, *w, b);
        anyPlane |= w->step_.hasPlane;
        driven |= w->motorTorque_ != 0;
    }
    if (driven) body.activate();

    // Sub-steps: the fine count while slow or while a tyre slides past its
    // curve's peak (last step's slips), where the forces change fastest;
    // the coarse one when rolling with grip.
    const Vec3 bodyForward = rb.currentRotation_ * math::kForward;
    const float speed = std::fabs(glm::dot(b.v, bodyForward));
    bool sliding = false;
    for (const WheelCollider* w : rb.wheels_)
        sliding |= w->grounded_ && (w->brakeTorque_ > 0 ||
                                    std::fabs(w->step_.forwardSlip) > 0.5f * w->forwardFriction_.extremumSlip ||
                                    std::fabs(w->step_.sidewaysSlip) > 0.5f * w->sidewaysFriction_.extremumSlip);
    const bool fine = speed < rb.substepSpeedThreshold_ || sliding;
    const int steps = std::max(1, fine ? rb.substepsBelow_ : rb.substepsAbove_);
    const float h = dt / static_cast<float>(steps);
    // The step's gravity and game forces are integrated with the wheels, so
    // that the tyres see (and can hold against) the pull of a slope.
    const Vec3 accel = toGlm(body.getTotalForce()) * invMass;
    const Vec3 angularAccel = b.invInertia * toGlm(body.getTotalTorque());
    if (anyPlane) body.clearForces();
    b.accel = anyPlane ? accel : Vec3(0);
    b.angularAccel = anyPlane ? angularAccel : Vec3(0);
    for (int k = 0; k < steps; ++k) {
        // Wheels first: the damper must see the state's velocity, not one
        // already pulled by this sub-step's gravity.
        for (WheelCollider* w : rb.wheels_)
            if (w->usable()) substep(*w, b, h, gravity);
        b.v += b.accel * h;
        b.w += b.angularAccel * h;
    }
    if (anyPlane) {
        body.setLinearVelocity(toBt(b.v));
        body.setAngularVelocity(toBt(b.w));
    }
    for (WheelCollider* w : rb.wheels_)
        if (w->usable()) finish(*w, dt);
}

}  // namespace taxi
