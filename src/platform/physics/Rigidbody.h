// Rigidbody: puts its object under the physics world's control. Its shape is
// the compound of the colliders on the object and its descendants (down to
// any nested body). Settings may be changed at any time; velocities, forces
// and poses act on the simulated body once the component is enabled in a
// world. Angular values are in rad/s, as the dynamics formulas read them.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "platform/core/Component.h"
#include "platform/core/Math.h"
#include "platform/physics/PhysicsLink.h"
#include "platform/physics/PhysicsTypes.h"

class btRigidBody;
class btCompoundShape;

namespace taxi {

class Collider;
class PhysicsWorld;
class WheelCollider;

class Rigidbody : public Component {
public:
    Rigidbody();
    ~Rigidbody() override;

    // ---- settings -------------------------------------------------------------
    /// kg, > 0; other values are refused with one log line.
    [[nodiscard]] float mass() const { return mass_; }
    void setMass(float kg);
    /// Linear drag: the fraction of velocity lost per second (v ← v·(1 − drag·dt)), >= 0.
    [[nodiscard]] float drag() const { return drag_; }
    void setDrag(float drag);
    /// Angular drag, same form as drag, >= 0.
    [[nodiscard]] float angularDrag() const { return angularDrag_; }
    void setAngularDrag(float drag);
    /// Spin is limited to this, rad/s (> 0).
    [[nodiscard]] float maxAngularVelocity() const { return maxAngularVelocity_; }
    void setMaxAngularVelocity(float radPerSecond);
    /// The fastest a contact pushes the body out of an overlap, m/s (> 0).
    [[nodiscard]] float maxDepenetrationVelocity() const { return maxDepenetrationVelocity_; }
    void setMaxDepenetrationVelocity(float metresPerSecond);
    /// Centre of mass in the object's local space, metres. Until set it is the
    /// volume-weighted centre of the colliders.
    [[nodiscard]] Vec3 centerOfMass() const { return centerOfMass_; }
    void setCenterOfMass(const Vec3& local);
    /// Back to the colliders' centre.
    void resetCenterOfMass();
    [[nodiscard]] Vec3 worldCenterOfMass() const;
    /// Principal moments in the object's axes, kg·m² (derived from the colliders unless set).
    [[nodiscard]] Vec3 inertiaTensor() const { return inertia_; }
    void setInertiaTensor(const Vec3& moments);
    [[nodiscard]] bool useGravity() const { return useGravity_; }
    void setUseGravity(bool on);
    /// A kinematic body follows its transform (game code moves it) and pushes
    /// dynamic bodies; forces do not act on it.
    [[nodiscard]] bool isKinematic() const { return kinematic_; }
    void setKinematic(bool kinematic);
    [[nodiscard]] RigidbodyInterpolation interpolation() const { return interpolation_; }
    void setInterpolation(RigidbodyInterpolation mode) { interpolation_ = mode; }
    [[nodiscard]] CollisionDetectionMode collisionDetectionMode() const { return ccd_; }
    void setCollisionDetectionMode(CollisionDetectionMode mode);

    // ---- state ----------------------------------------------------------------
    /// m/s, world.
    [[nodiscard]] Vec3 velocity() const;
    void setVelocity(const Vec3& v);
    /// rad/s, world.
    [[nodiscard]] Vec3 angularVelocity() const;
    void setAngularVelocity(const Vec3& w);
    /// Velocity of the body at a world point, m/s.
    [[nodiscard]] Vec3 pointVelocity(const Vec3& worldPoint) const;
    /// As pointVelocity, at the start of the last physics step (before its
    /// contacts were resolved): the speed of an impact.
    [[nodiscard]] Vec3 pointVelocityBeforeStep(const Vec3& worldPoint) const;
    /// Pose of the object after the last physics step (the transform may show
    /// an interpolated pose between steps).
    [[nodiscard]] Vec3 position() const;
    [[nodiscard]] Quat rotation() const;
    /// Kinematic bodies: the pose to reach at the next step (moving, not teleporting).
    /// Dynamic bodies: a teleport.
    void movePosition(const Vec3& p);
    void moveRotation(const Quat& q);
    [[nodiscard]] bool isSleeping() const;
    void sleep();
    void wakeUp();

    // ---- forces ---------------------------------------------------------------
    /// World-space force at the centre of mass. Non-finite values are refused.
    void addForce(const Vec3& force, ForceMode mode = ForceMode::Force);
    /// As addForce, with the force in the object's local axes.
    void addRelativeForce(const Vec3& force, ForceMode mode = ForceMode::Force);
    /// World force at a world point: also turns the body.
    void addForceAtPosition(const Vec3& force, const Vec3& worldPoint, ForceMode mode = ForceMode::Force);
    /// World torque (N·m in Force mode).
    void addTorque(const Vec3& torque, ForceMode mode = ForceMode::Force);
    void addRelativeTorque(const Vec3& torque, ForceMode mode = ForceMode::Force);

    /// The wheels on this body (valid until the next structural change).
    [[nodiscard]] const std::vector<WheelCollider*>& wheels() const { return wheels_; }

    void onEnable() override;
    void onDisable() override;

private:
    friend class PhysicsWorld;
    friend class WheelCollider;
    friend class VehicleSimulation;

    bool accept(const char* what, float value, bool ok);
    bool acceptVector(const char* what, const Vec3& v);
    [[nodiscard]] bool simulated() const;

    PhysicsWorld* world_ = nullptr;
    std::unique_ptr<btRigidBody> body_;
    std::unique_ptr<btCompoundShape> compound_;
    std::vector<Collider*> colliders_;
    std::vector<WheelCollider*> wheels_;

    float mass_ = 1;
    float drag_ = 0;
    float angularDrag_ = 0.05f;
    float maxAngularVelocity_ = 7;
    float maxDepenetrationVelocity_ = 1e10f;
    Vec3 centerOfMass_{0};
    Vec3 inertia_{1};
    bool customCenterOfMass_ = false;
    bool customInertia_ = false;
    bool useGravity_ = true;
    bool kinematic_ = false;
    RigidbodyInterpolation interpolation_ = RigidbodyInterpolation::None;
    CollisionDetectionMode ccd_ = CollisionDetectionMode::Discrete;
    bool refusedLogged_ = false;

    // World bookkeeping.
    bool shapeDirty_ = true;
    bool sprungDirty_ = true;
    bool interpolatedShown_ = false;
    bool hasPendingMove_ = false;
    std::uint32_t layerBits_ = 0;
    std::uint32_t syncedChange_ = 0;
    std::int32_t worldIndex_ = -1;
    PhysicsLink link_;
    Vec3 previousPosition_{0}, currentPosition_{0};
    Quat previousRotation_{1, 0, 0, 0}, currentRotation_{1, 0, 0, 0};
    Vec3 pendingPosition_{0};
    Quat pendingRotation_{1, 0, 0, 0};
    Vec3 stepStartVelocity_{0}, stepStartAngularVelocity_{0};
    Vec3 stepStartCenter_{0};
    float sweptRadius_ = 0;  // continuous detection ball, m
    // Sub-stepping of the wheels on this body.
    float substepSpeedThreshold_ = 5;
    int substepsBelow_ = 10;
    int substepsAbove_ = 5;
};

}  // namespace taxi
