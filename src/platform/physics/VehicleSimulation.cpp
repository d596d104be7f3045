#include "platform/physics/VehicleSimulation.h"

#include <btBulletDynamicsCommon.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <span>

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
// Wheels one body runs (more are left out of the step).
constexpr std::size_t kMaxWheels = 16;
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
            case BoxSweepResult::Miss:
                return false;
            case BoxSweepResult::Overlapping:
            case BoxSweepResult::Unsure:
                return true;
            case BoxSweepResult::Face:
                break;
        }
        if (hit.fraction < m_closestHitFraction) {
            btCollisionWorld::LocalConvexResult r(o, nullptr, hit.normal, hit.point, hit.fraction);
            // Bullet asks this through a const callback; the result is ours to keep.
            const_cast<GroundSweep*>(this)->addSingleResult(r, true);
        }
        return false;
    }

    btScalar addSingleResult(btCollisionWorld::LocalConvexResult& r, bool normalInWorldSpace) override {
        const int child =
            r.m_localShapeInfo && r.m_localShapeInfo->m_shapePart == -1 ? r.m_localShapeInfo->m_triangleIndex : -1;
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
        sx += p.x;
        sz += p.z;
        sxx += p.x * p.x;
        szz += p.z * p.z;
        sxz += p.x * p.z;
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
    Vec3 sumV{0}, sumW{0};  // of the sub-steps' starting velocities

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

/// The objects near all wheels of a body, gathered once per step for their
/// ground sweeps (count -1: too many, each wheel asks the world itself).
struct VehicleSimulation::Near {
    std::array<btCollisionObject*, 64> objects;  // the first count are set
    int count = -1;
};

/// The wheel's frame for this step and the ends of its ground sweep.
void VehicleSimulation::aim(WheelCollider& wheel, const BodyState& b) {
    auto& s = wheel.step_;
    const Transform& t = wheel.transform();
    // The wheel's axes are the columns of its rotation; the steer turns its
    // right and forward about its up: R_y(a)·(1,0,0) = (cos a, 0, −sin a).
    const glm::mat3 m = glm::mat3_cast(t.rotation());
    s.top = t.position() + m * wheel.center_;
    s.up = m[1];
    const float a = wheel.steerAngle_ * math::kDeg2Rad;
    const float c = std::cos(a), sn = std::sin(a);
    s.axle = m[0] * c - m[2] * sn;
    s.forward = m[0] * sn + m[2] * c;
    s.fromCenterOfMass = s.top - b.com;
    s.movedAlongNormal = 0;
    s.reaction = Vec3(0);
    s.inContact = false;
    s.hasPlane = false;
    s.collider = nullptr;
    s.groundBody = nullptr;
    // The ball starts one radius above the top so a fully compressed wheel still finds the road.
    s.sweepFrom = s.top + s.up * wheel.radius_;
    s.sweepTo = s.top - s.up * wheel.suspensionDistance_;
}

void VehicleSimulation::prepare(PhysicsWorld& world, Rigidbody& rb, WheelCollider& wheel, const BodyState& b,
                                const Near& near) {
    auto& s = wheel.step_;
    const float r = wheel.radius_;
    const float reach = wheel.suspensionDistance_;
    const btVector3 from = toBt(s.sweepFrom);
    const btVector3 to = toBt(s.sweepTo);
    const LayerMask mask = world.layers().collisionMask(wheel.gameObject().layer());
    GroundSweep sweep(world, rb.body_.get(), mask, toBt(s.up), from, to, r);
    wheel.probe_->setUnscaledRadius(r);
    // A ball looks the same at any rotation: it is swept unturned.
    const btTransform fromT(btMatrix3x3::getIdentity(), from), toT(btMatrix3x3::getIdentity(), to);
    if (near.count < 0) {
        world.sweepNear(*wheel.probe_, fromT, toT, sweep, 0);
    } else {
        // As sweepNear, over the body's gathered objects.
        const btVector3 extent(r, r, r);
        btVector3 lo = from, hi = from;
        lo.setMin(to);
        hi.setMax(to);
        lo -= extent;
        hi += extent;
        for (int i = 0; i < near.count; ++i) {
            btCollisionObject& o = *near.objects[static_cast<std::size_t>(i)];
            const btBroadphaseProxy* p = o.getBroadphaseHandle();
            if (p->m_aabbMin.x() > hi.x() || p->m_aabbMax.x() < lo.x() || p->m_aabbMin.y() > hi.y() ||
                p->m_aabbMax.y() < lo.y() || p->m_aabbMin.z() > hi.z() || p->m_aabbMax.z() < lo.z())
                continue;
            if (sweep.m_closestHitFraction == 0 || !sweep.needsCollision(o.getBroadphaseHandle())) continue;
            btCollisionWorld::objectQuerySingle(wheel.probe_.get(), fromT, toT, &o, o.getCollisionShape(),
                                                o.getWorldTransform(), sweep, 0);
        }
    }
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

/// The sub-step's constants of one wheel: what its spin, spring and tyres
/// need that holds for the whole step.
void VehicleSimulation::tune(WheelCollider& wheel, float h, float gravity) {
    auto& s = wheel.step_;
    auto& k = s.tuned;
    const float r = wheel.radius_;
    const float inertia = 0.5f * wheel.mass_ * r * r;
    k.invInertia = 1 / inertia;
    k.motor = h * wheel.motorTorque_ * k.invInertia;
    k.brake = wheel.brakeTorque_ * h * k.invInertia;
    k.keep = 1 / (1 + wheel.dampingRate_ * h * k.invInertia);
    if (!s.hasPlane) return;
    const Vec3& n = s.planeNormal;
    k.along = glm::dot(-s.up, n);
    k.invAlong = 1 / k.along;
    k.preload = wheel.sprungMass_ * gravity * glm::dot(s.up, n);
    k.rest = (1 - wheel.spring_.targetPosition) * wheel.suspensionDistance_;
    const WheelFrictionCurve& fc = wheel.forwardFriction_;
    const WheelFrictionCurve& sc = wheel.sidewaysFriction_;
    k.peakForward = fc.stiffness * fc.extremumValue * h;
    k.peakSideways = sc.stiffness * sc.extremumValue * h;
    k.curveForward = fc.stiffness * h;
    k.curveSideways = sc.stiffness * h;
    k.spinMass = r * r * k.invInertia;
    k.forceLift = s.up * wheel.forceAppPointDistance_;
    k.invForwardFree = 1 / (s.forwardDenominator + k.spinMass);
    k.invForwardLocked = 1 / s.forwardDenominator;
    k.invSideways = 1 / s.sidewaysDenominator;
    k.invPeakForward = k.peakForward > 0 ? 1 / k.peakForward : 0;
    k.invPeakSideways = k.peakSideways > 0 ? 1 / k.peakSideways : 0;
    k.forwardCurve = WheelFrictionCurve::Scaled::of(fc);
    k.sidewaysCurve = WheelFrictionCurve::Scaled::of(sc);
    // The contact point from the centre of mass is atBase + down·length.
    k.atBase = s.fromCenterOfMass - n * r;
}

/// The sub-steps' terms that involve the body: its external pull at the
/// contact, along the rolling and sideways directions, as a + b·length (the
/// contact moves with the suspension only); and, with the plane and the
/// body's inverse inertia fixed for the step, the spring's speed and push as
/// a few vectors.
void VehicleSimulation::tuneBody(WheelCollider& wheel, const BodyState& b, float h) {
    auto& s = wheel.step_;
    auto& k = s.tuned;
    if (!s.hasPlane) return;
    const Vec3 base = (b.accel + glm::cross(b.angularAccel, k.atBase)) * h;
    const Vec3 perLength = glm::cross(b.angularAccel, -s.up) * h;
    k.pullLong = glm::dot(base, s.rolling);
    k.pullLongPerLength = glm::dot(perLength, s.rolling);
    k.pullLat = glm::dot(base, s.sideways);
    k.pullLatPerLength = glm::dot(perLength, s.sideways);
    // The top's speed along the normal: (v + ω × top)·n = v·n + ω·(top × n).
    const Vec3& n = s.planeNormal;
    k.topNormal = glm::cross(s.fromCenterOfMass, n);
    k.clearance = wheel.radius_ - glm::dot(s.top - s.planePoint, n);
    k.groundAlongNormal = glm::dot(s.groundVelocity, n);
    // The body's velocity change per unit spring impulse: along up at the
    // contact atBase − up·L, whose turn does not change with L (up × up = 0).
    k.springLinear = s.up * b.invMass;
    k.springAngular = b.invInertia * glm::cross(k.atBase, s.up);
}

/// Spin after the wheel's own torques and the road's reaction (impulse·r,
/// N·m·s): a brake that would reverse the spin stops it.
float VehicleSimulation::spin(const WheelCollider::Step::Tuned& k, float omega, float roadAngularImpulse) {
    float free = omega + k.motor - roadAngularImpulse * k.invInertia;
    free = std::fabs(free) <= k.brake ? 0.0f : free - signOf(free) * k.brake;
    return free * k.keep;
}

/// The suspension's part of a sub-step: the wheel against the plane and its
/// load, from the body's state at the sub-step's start (every wheel sees the
/// same one); the impulse is left in the step for the body to take.
bool VehicleSimulation::suspend(WheelCollider& wheel, const BodyState& b, float h) {
    auto& s = wheel.step_;
    const auto& k = s.tuned;
    s.inContact = false;
    if (!s.hasPlane) return false;
    const float topSpeed = glm::dot(b.v, s.planeNormal) + glm::dot(b.w, k.topNormal);
    const float moved = s.movedAlongNormal;
    s.movedAlongNormal += topSpeed * h;
    // Re-intersect the wheel ball with the ground plane kept from the sweep.
    float length = (k.clearance - moved) * k.invAlong;
    if (length > wheel.suspensionDistance_) return false;
    length = std::max(length, 0.0f);
    s.inContact = true;
    wheel.length_ = length;

    const JointSpring& spring = wheel.spring_;
    const float compression = k.rest - length;
    const float compressionSpeed = (topSpeed - k.groundAlongNormal) * k.invAlong;
    const float load =
        std::max(0.0f, std::max(0.0f, k.preload + spring.spring * compression) + spring.damper * compressionSpeed);
    s.load = load;
    s.springImpulse = load * h;
    s.at = k.atBase - s.up * length;
    return true;
}

/// The tyre's part of a sub-step, after the suspension impulses: spin and
/// friction against the body's state as the wheels before it left it.
void VehicleSimulation::substep(WheelCollider& wheel, BodyState& b) {
    auto& s = wheel.step_;
    const auto& k = s.tuned;
    const float r = wheel.radius_;
    float& omega = wheel.omega_;
    if (!s.inContact) {
        omega = spin(k, omega, 0);
        return;
    }
    const float length = wheel.length_;
    const float load = s.load;
    const Vec3& at = s.at;
    const Vec3& side = s.sideways;
    const Vec3& roll = s.rolling;

    const Vec3 contactVelocity = b.v + glm::cross(b.w, at) - s.groundVelocity;
    const float vLong = glm::dot(contactVelocity, roll);
    const float vLat = glm::dot(contactVelocity, side);
    // The stopping impulses also cancel this sub-step's external pull (the
    // slope's share of gravity), so a held car ends the step at rest.
    const float pullLong = k.pullLong + k.pullLongPerLength * length;
    const float pullLat = k.pullLat + k.pullLatPerLength * length;
    s.longitudinalSpeed = vLong;
    s.lateralSpeed = vLat;

    // Spin as the wheel's own torques leave it; a brake that holds the wheel
    // makes the tyre push against the whole body rather than the wheel.
    const float omegaOwn = spin(k, omega, 0);
    const bool locked = omegaOwn == 0 && wheel.brakeTorque_ > 0;
    const float u = vLong - omegaOwn * r;
    const float uStop = u + pullLong;
    s.forwardSlip = u / (std::max(std::fabs(vLong), std::fabs(omegaOwn * r)) + 0.1f);
    s.sidewaysSlip = vLat / (std::fabs(vLong) + 1.0f);

    const float peakForward = k.peakForward * load;
    const float peakSideways = k.peakSideways * load;
    float jForward = tyreImpulse(-uStop * (locked ? k.invForwardLocked : k.invForwardFree),
                                 k.curveForward * k.forwardCurve.evaluate(s.forwardSlip) * load,
                                 wheel.forwardStill_ >= kForwardHoldSeconds, peakForward);
    float jSideways = tyreImpulse(-(vLat + pullLat) * k.invSideways,
                                  k.curveSideways * k.sidewaysCurve.evaluate(s.sidewaysSlip) * load,
                                  wheel.sidewaysStill_ >= kSidewaysHoldSeconds, peakSideways);
    // One friction ellipse for both directions.
    if (peakForward > 0 && peakSideways > 0) {
        const float invLoad = 1 / load;
        const float f = jForward * k.invPeakForward * invLoad, l = jSideways * k.invPeakSideways * invLoad;
        const float e = f * f + l * l;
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
    b.v += friction * b.invMass;
    b.w += b.invInertia * glm::cross(at + k.forceLift, friction);
    s.reaction += s.up * s.springImpulse + friction;
    omega = spin(k, omega, jForward * r);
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
        s.contact = s.top + s.moved - s.up * wheel.length_ - s.planeNormal * wheel.radius_;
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
        wheel.sidewaysStill_ =
            slowForward && std::fabs(s.lateralSpeed) < kStandstillSpeed ? wheel.sidewaysStill_ + dt : 0;
        if (s.groundBody) {
            auto* ground = static_cast<btRigidBody*>(s.groundBody);
            ground->applyImpulse(toBt(-s.reaction), toBt(s.contact) - ground->getCenterOfMassPosition());
            ground->activate();
        }
    }
    // fmod leaves an angle inside ±360° as it is: called only past that.
    const float angle = wheel.spinAngle_ + wheel.omega_ * dt * math::kRad2Deg;
    wheel.spinAngle_ = std::fabs(angle) < 360.0f ? angle : std::fmod(angle, 360.0f);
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
    // The wheels that take part this step (the rest are left out and ungrounded).
    std::array<WheelCollider*, kMaxWheels> active{};
    std::size_t count = 0;
    for (WheelCollider* w : rb.wheels_) {
        if (w->usable() && count < active.size()) {
            active[count++] = w;
        } else {
            w->grounded_ = false;
            w->step_.hasPlane = false;
        }
    }
    const std::span<WheelCollider* const> wheels(active.data(), count);
    // One look-up of the objects near the wheels for all their sweeps.
    Near near;
    btVector3 lo(BT_LARGE_FLOAT, BT_LARGE_FLOAT, BT_LARGE_FLOAT), hi = -lo;
    for (WheelCollider* w : wheels) {
        aim(*w, b);
        const btVector3 r(w->radius_, w->radius_, w->radius_);
        const btVector3 from = toBt(w->step_.sweepFrom), to = toBt(w->step_.sweepTo);
        lo.setMin(from - r);
        lo.setMin(to - r);
        hi.setMax(from + r);
        hi.setMax(to + r);
    }
    if (count > 0) near.count = world.gatherNear(lo, hi, near.objects);
    for (WheelCollider* w : wheels) {
        prepare(world, rb, *w, b, near);
        anyPlane |= w->step_.hasPlane;
        driven |= w->motorTorque_ != 0;
    }
    if (driven) body.activate();

    // Sub-steps: the fine count while slow or while a tyre slips past half
    // its curve's peak (last step's slips), where the forces change fastest;
    // the coarse one when rolling with grip.
    const Vec3 bodyForward = rb.currentRotation_ * math::kForward;
    const float speed = std::fabs(glm::dot(b.v, bodyForward));
    bool sliding = false;
    for (const WheelCollider* w : rb.wheels_)
        sliding |= w->grounded_ && (std::fabs(w->step_.forwardSlip) > 0.5f * w->forwardFriction_.extremumSlip ||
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
    // The sub-steps' constants of each wheel.
    for (WheelCollider* w : wheels) {
        tune(*w, h, gravity);
        tuneBody(*w, b, h);
    }
    for (int k = 0; k < steps; ++k) {
        // Wheels first: the damper must see the state's velocity, not one
        // already pulled by this sub-step's gravity.
        // The springs all push from the same state, at once; the tyres then
        // take turns, each meeting what the ones before it left.
        b.sumV += b.v;
        b.sumW += b.w;
        Vec3 dv(0), dw(0);
        for (WheelCollider* w : wheels)
            if (suspend(*w, b, h)) {
                const auto& st = w->step_;
                dv += st.tuned.springLinear * st.springImpulse;
                dw += st.tuned.springAngular * st.springImpulse;
            }
        b.v += dv;
        b.w += dw;
        for (WheelCollider* w : wheels) substep(*w, b);
        b.v += b.accel * h;
        b.w += b.angularAccel * h;
    }
    // How far each top moved: Σ(v + ω × top)·h.
    for (WheelCollider* w : wheels) {
        auto& st = w->step_;
        if (!st.hasPlane) continue;
        st.moved = (b.sumV + glm::cross(b.sumW, st.fromCenterOfMass)) * h;
    }
    if (anyPlane) {
        body.setLinearVelocity(toBt(b.v));
        body.setAngularVelocity(toBt(b.w));
    }
    for (WheelCollider* w : wheels) finish(*w, dt);
}

}  // namespace taxi
