// WheelCollider: a suspended, driven, braked and steered wheel of a rigid
// body (on the wheel's own object, a descendant of the body's object).
//
// Geometry: the wheel object's position (plus center) is the suspension top,
// where the wheel centre sits when fully compressed; the centre travels
// suspensionDistance along the body's down axis. Each physics step the wheel
// sweeps a ball of its radius down that travel, keeps the hit as a plane, and
// in every sub-step applies:
//   load     Fz = max(0, max(0, sprungMass·g·(up·n) + k·x) + c·ẋ), x the
//            compression beyond the spring's rest point (1 − target)·D;
//   forward  slip sF = (v_long − ω·r) / (max(|v_long|, |ω·r|) + 0.1 m/s),
//            + when braking (wheel slower than the road), − under wheel spin;
//   sideways slip sS = v_lat / (|v_long| + 1 m/s), + when the contact slides
//            toward the wheel's right (the hit's sidewaysDir);
//   friction stiffness·curve(|s|)·Fz against each slip, inside one ellipse
//            of the two peaks, never more than stops the slide in the sub-step;
//   spin     ω ← (ω + h/I·(T_motor − sign·T_brake − F_x·r)) / (1 + d·h/I),
//            I = ½·mass·r²; a brake that would reverse ω stops it at 0.
// At a standstill without drive the friction becomes a constraint that holds
// the contact (a parked or braked car does not creep).
#pragma once

#include <cstdint>
#include <memory>

#include "platform/core/Component.h"
#include "platform/core/Math.h"
#include "platform/physics/JointSpring.h"
#include "platform/physics/WheelFrictionCurve.h"
#include "platform/physics/WheelHit.h"

class btSphereShape;

namespace taxi {

class Collider;
class PhysicsWorld;
class Rigidbody;

class WheelCollider : public Component {
public:
    WheelCollider();
    ~WheelCollider() override;

    // ---- settings (nonsense values are refused with one log line; a wheel
    // whose settings are unusable stays inert) --------------------------------
    /// Offset of the suspension top in the object's local space, m.
    [[nodiscard]] const Vec3& center() const { return center_; }
    void setCenter(const Vec3& c);
    /// m, > 0.
    [[nodiscard]] float radius() const { return radius_; }
    void setRadius(float metres);
    /// kg, > 0; sets the spin inertia ½·m·r².
    [[nodiscard]] float mass() const { return mass_; }
    void setMass(float kg);
    /// Spin damping, N·m·s/rad, >= 0.
    [[nodiscard]] float dampingRate() const { return dampingRate_; }
    void setDampingRate(float rate);
    /// Travel of the suspension, m, >= 0.
    [[nodiscard]] float suspensionDistance() const { return suspensionDistance_; }
    void setSuspensionDistance(float metres);
    [[nodiscard]] const JointSpring& suspensionSpring() const { return spring_; }
    void setSuspensionSpring(const JointSpring& spring);
    [[nodiscard]] const WheelFrictionCurve& forwardFriction() const { return forwardFriction_; }
    void setForwardFriction(const WheelFrictionCurve& curve);
    [[nodiscard]] const WheelFrictionCurve& sidewaysFriction() const { return sidewaysFriction_; }
    void setSidewaysFriction(const WheelFrictionCurve& curve);
    /// Height above the contact, along the suspension, at which the tyre's
    /// friction acts, m, >= 0. 0 is the contact itself; raised toward the
    /// centre of mass, cornering forces roll the body less.
    [[nodiscard]] float forceAppPointDistance() const { return forceAppPointDistance_; }
    void setForceAppPointDistance(float metres);

    // ---- inputs ---------------------------------------------------------------
    /// N·m, + drives forward. Wakes the body.
    [[nodiscard]] float motorTorque() const { return motorTorque_; }
    void setMotorTorque(float newtonMetres);
    /// N·m, >= 0 (negative values count as 0).
    [[nodiscard]] float brakeTorque() const { return brakeTorque_; }
    void setBrakeTorque(float newtonMetres);
    /// Degrees about the body's up axis, + turns right.
    [[nodiscard]] float steerAngle() const { return steerAngle_; }
    void setSteerAngle(float degrees);

    // ---- state ----------------------------------------------------------------
    /// Revolutions per minute, + rolling forward.
    [[nodiscard]] float rpm() const;
    /// Spin, rad/s, + rolling forward.
    [[nodiscard]] float angularVelocity() const { return omega_; }
    /// The share of the body's mass this wheel carries at rest, kg.
    [[nodiscard]] float sprungMass() const { return sprungMass_; }
    [[nodiscard]] bool isGrounded() const { return grounded_; }
    /// The last step's contact; false (hit untouched) when not grounded.
    bool getGroundHit(WheelHit& hit) const;
    /// Centre and rotation of the visible wheel (suspension, steer and spin),
    /// from the body's shown (interpolated) pose.
    void getWorldPose(Vec3& position, Quat& rotation) const;
    /// Distance from the suspension top to the wheel centre, m.
    [[nodiscard]] float suspensionLength() const { return length_; }
    /// The body this wheel belongs to, or null.
    [[nodiscard]] Rigidbody* attachedRigidbody() const { return body_; }

    /// Sub-steps for all wheels of this wheel's body: stepsBelow sub-steps
    /// per physics step while the body's forward speed is below
    /// speedThreshold (m/s) or a grounded wheel's last forward or sideways
    /// slip is past its friction curve's extremum, else stepsAbove (each 1..100).
    void configureVehicleSubsteps(float speedThreshold, int stepsBelow, int stepsAbove);

    void onEnable() override;
    void onDisable() override;

private:
    friend class PhysicsWorld;
    friend class VehicleSimulation;

    bool accept(const char* what, bool ok);
    void input(float& field, float value);
    [[nodiscard]] bool usable() const;
    [[nodiscard]] float inertia() const { return 0.5f * mass_ * radius_ * radius_; }

    PhysicsWorld* world_ = nullptr;
    Rigidbody* body_ = nullptr;
    std::unique_ptr<btSphereShape> probe_;

    Vec3 center_{0};
    float radius_ = 0.5f;
    float mass_ = 20;
    float dampingRate_ = 0.25f;
    float suspensionDistance_ = 0.3f;
    float forceAppPointDistance_ = 0;
    JointSpring spring_;
    WheelFrictionCurve forwardFriction_ = kDefaultForwardFriction;
    WheelFrictionCurve sidewaysFriction_ = kDefaultSidewaysFriction;
    float motorTorque_ = 0;
    float brakeTorque_ = 0;
    float steerAngle_ = 0;
    bool refusedLogged_ = false;

    // Simulation state.
    float omega_ = 0;      // rad/s
    float spinAngle_ = 0;  // degrees, for the pose
    float sprungMass_ = 0;
    float length_ = 0;  // current suspension length
    float previousLength_ = 0;
    float forwardStill_ = 0;  // seconds the standstill conditions held
    float sidewaysStill_ = 0;
    bool grounded_ = false;
    WheelHit hit_;

    // Per-step scratch of the vehicle solver (world space).
    struct Step {
        Vec3 top{0}, up{0, 1, 0}, axle{1, 0, 0}, forward{0, 0, 1};
        Vec3 sweepFrom{0}, sweepTo{0};  // the ground sweep's ends
        Vec3 fromCenterOfMass{0};       // top − body centre of mass
        Vec3 moved{0};                  // top displacement over the step's sub-steps
        float movedAlongNormal = 0;     // its part along the plane's normal, so far
        Vec3 planePoint{0}, planeNormal{0, 1, 0};
        Vec3 groundVelocity{0};
        Vec3 reaction{0};         // impulse given to the ground, N·s
        Vec3 at{0};               // this sub-step's contact from the centre of mass
        float springImpulse = 0;  // and spring impulse, N·s
        Vec3 contact{0}, sideways{1, 0, 0}, rolling{0, 0, 1};
        Collider* collider = nullptr;
        void* groundBody = nullptr;                             // btRigidBody of a dynamic ground
        float forwardDenominator = 0, sidewaysDenominator = 0;  // 1 / effective body mass
        float longitudinalSpeed = 0, lateralSpeed = 0;
        float load = 0, forwardSlip = 0, sidewaysSlip = 0;
        bool hasPlane = false;
        bool inContact = false;
        // Constants of the step's sub-steps (VehicleSimulation::tune).
        struct Tuned {
            float invInertia = 0, motor = 0, brake = 0, keep = 1;  // spin: per sub-step, over the inertia
            float along = 1, invAlong = 1, preload = 0, rest = 0;  // suspension against the plane
            float peakForward = 0, peakSideways = 0, curveForward = 0, curveSideways = 0;  // per unit load
            float spinMass = 0;                                                            // r² / inertia
            Vec3 forceLift{0};                                                // from the contact up to the force point
            float invForwardFree = 0, invForwardLocked = 0, invSideways = 0;  // 1 / the effective masses' sums
            float invPeakForward = 0, invPeakSideways = 0;
            WheelFrictionCurve::Scaled forwardCurve, sidewaysCurve;
            Vec3 atBase{0};  // the contact from the centre of mass at length 0
            float pullLong = 0, pullLongPerLength = 0, pullLat = 0, pullLatPerLength = 0;
            // The spring against the body (VehicleSimulation::tuneBody).
            Vec3 topNormal{0};                       // (top − centre of mass) × normal
            float clearance = 0;                     // r − (top − plane point)·normal at the step's start
            float groundAlongNormal = 0;             // the ground's velocity along the normal
            Vec3 springLinear{0}, springAngular{0};  // the body's velocity change per unit spring impulse
        } tuned;
    } step_;
    std::int32_t worldIndex_ = -1;
};

}  // namespace taxi
