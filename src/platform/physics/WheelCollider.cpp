/*
 * Stores the settings and driver inputs of one wheel and reports its state, while
 * VehicleSimulation works on the same private fields as a friend. Enabling the wheel resets its
 * suspension length and hands it to the PhysicsWorld service; disabling takes it out again.
 * Setters pass their value through a shared check, and a refused value leaves the old one in
 * place. Torques and steering also go through a step that wakes the body on a change.
 */
#include "platform/physics/WheelCollider.h"

#include <btBulletCollisionCommon.h>

#include <algorithm>
#include <cmath>

#include "common/Log.h"
#include "platform/core/GameObject.h"
#include "platform/core/Runtime.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/physics/Rigidbody.h"

namespace taxi {

namespace {
constexpr int kMaxSubsteps = 100;
}  // namespace

WheelCollider::WheelCollider() : probe_(std::make_unique<btSphereShape>(0.5f)) {}
// Defined here, where btSphereShape is a complete type, because the unique_ptr needs that to
// delete the probe.
WheelCollider::~WheelCollider() = default;

void WheelCollider::onEnable() {
    if (world_) return;
    // Both lengths start fully extended and equal, so the first interpolated pose does not blend
    // from a stale length.
    length_ = previousLength_ = suspensionDistance_;
    if (auto* world = runtime().service<PhysicsWorld>())
        world->addWheel(*this);
    else
        log().print("WheelCollider on \"", gameObject().name(), "\" has no physics world");
}

void WheelCollider::onDisable() {
    if (world_) world_->removeWheel(*this);
}

bool WheelCollider::accept(const char* what, bool ok) {
    if (ok) return true;
    // One flag covers all settings of the wheel: after a refused radius is logged, a refused mass
    // is still rejected but prints nothing.
    if (!refusedLogged_) {
        refusedLogged_ = true;
        log().print("WheelCollider on \"", gameObject().name(), "\": refused ", what, " setting");
    }
    return false;
}

// Radius and mass must be above zero because the spin inertia ½·m·r² is used as a divisor; zero
// suspension travel is allowed.
bool WheelCollider::usable() const { return radius_ > 0 && mass_ > 0 && suspensionDistance_ >= 0 && body_ != nullptr; }

void WheelCollider::setCenter(const Vec3& c) {
    if (accept("center", math::isFinite(c))) center_ = c;
}

void WheelCollider::setRadius(float metres) {
    if (!accept("radius", std::isfinite(metres) && metres > 0)) return;
    radius_ = metres;
    if (body_) body_->sprungDirty_ = true;
}

void WheelCollider::setMass(float kg) {
    if (accept("mass", std::isfinite(kg) && kg > 0)) mass_ = kg;
}

void WheelCollider::setDampingRate(float rate) {
    if (accept("damping rate", std::isfinite(rate) && rate >= 0)) dampingRate_ = rate;
}

void WheelCollider::setSuspensionDistance(float metres) {
    if (accept("suspension distance", std::isfinite(metres) && metres >= 0)) suspensionDistance_ = metres;
}

void WheelCollider::setForceAppPointDistance(float metres) {
    if (accept("force point distance", std::isfinite(metres) && metres >= 0)) forceAppPointDistance_ = metres;
}

void WheelCollider::setSuspensionSpring(const JointSpring& s) {
    // A target outside 0..1 would put the rest point (1 − target)·D beyond the travel. One bad
    // member refuses the whole struct.
    const bool ok = std::isfinite(s.spring) && s.spring >= 0 && std::isfinite(s.damper) && s.damper >= 0 &&
                    std::isfinite(s.targetPosition) && s.targetPosition >= 0 && s.targetPosition <= 1;
    if (accept("suspension spring", ok)) spring_ = s;
}

void WheelCollider::setForwardFriction(const WheelFrictionCurve& curve) {
    if (accept("forward friction", curve.valid())) forwardFriction_ = curve;
}

void WheelCollider::setSidewaysFriction(const WheelFrictionCurve& curve) {
    if (accept("sideways friction", curve.valid())) sidewaysFriction_ = curve;
}

// Any change of input wakes the body: a parked car must answer the pedals.
void WheelCollider::input(float& field, float value) {
    // Setting the same value every frame returns here, so it does not keep waking a resting body.
    if (field == value) return;
    field = value;
    if (body_) body_->wakeUp();
}

void WheelCollider::setMotorTorque(float newtonMetres) {
    if (accept("motor torque", std::isfinite(newtonMetres))) input(motorTorque_, newtonMetres);
}

void WheelCollider::setBrakeTorque(float newtonMetres) {
    if (accept("brake torque", std::isfinite(newtonMetres))) input(brakeTorque_, std::max(0.0f, newtonMetres));
}

void WheelCollider::setSteerAngle(float degrees) {
    if (accept("steer angle", std::isfinite(degrees))) input(steerAngle_, degrees);
}

// For example, 10 rad/s gives 600 / 6.283, about 95.5 rpm.
float WheelCollider::rpm() const { return omega_ * 60.0f / (2 * math::kPi); }

bool WheelCollider::getGroundHit(WheelHit& hit) const {
    if (!grounded_) return false;
    hit = hit_;
    return true;
}

void WheelCollider::getWorldPose(Vec3& position, Quat& rotation) const {
    // The wheel's transform follows the body's shown pose, interpolated or not.
    const Transform& t = transform();
    const Quat q = t.rotation();
    const Vec3 up = q * math::kUp;
    float length = length_;
    // Blends the last two lengths to match the interpolated body pose: from 0.30 to 0.20 at alpha
    // 0.25 gives 0.275.
    if (body_ && body_->interpolation() == RigidbodyInterpolation::Interpolate)
        length = previousLength_ + (length_ - previousLength_) * runtime().time().interpolationAlpha();
    position = t.position() + q * center_ - up * length;
    // Applied right to left: spin about the wheel's own axle, then the object's rotation, then
    // steering about the world-space up vector.
    rotation = math::angleAxis(steerAngle_, up) * q * math::angleAxis(spinAngle_, math::kRight);
}

void WheelCollider::configureVehicleSubsteps(float speedThreshold, int stepsBelow, int stepsAbove) {
    const bool ok = std::isfinite(speedThreshold) && speedThreshold >= 0 && stepsBelow >= 1 &&
                    stepsBelow <= kMaxSubsteps && stepsAbove >= 1 && stepsAbove <= kMaxSubsteps;
    if (!accept("sub-steps", ok)) return;
    if (!body_) {
        log().print("WheelCollider on \"", gameObject().name(), "\": sub-steps need a rigid body");
        return;
    }
    // The values live on the body, so the latest accepted call from any of its wheels applies to
    // all of them.
    body_->substepSpeedThreshold_ = speedThreshold;
    body_->substepsBelow_ = stepsBelow;
    body_->substepsAbove_ = stepsAbove;
}

}  // namespace taxi
