// PhysicsLabCar: the plain four-wheel car of "Scene_PhysicsLab". It drives
// its rear wheels with a constant motor torque, sets its wheel meshes from
// the wheel poses, counts the trigger and collision events it meets and
// writes its figures into the run report.
#pragma once

#include <array>

#include "platform/core/Handle.h"
#include "platform/core/ReportSource.h"
#include "platform/physics/Rigidbody.h"
#include "platform/physics/WheelCollider.h"

namespace taxi {

class PhysicsLabCar : public ReportSource {
public:
    /// Wheels front left, front right, rear left, rear right, each with the
    /// transform its visible wheel follows (may be null).
    void setup(Rigidbody& body, const std::array<WheelCollider*, 4>& wheels,
               const std::array<Transform*, 4>& wheelMeshes, float rearMotorTorque);

    void fixedUpdate() override;
    void update() override;
    void onTriggerEnter(Collider& other) override;
    void onTriggerExit(Collider& other) override;
    void onCollisionEnter(const Collision& collision) override;
    void writeReport(JsonWriter& out) const override;

    [[nodiscard]] int triggerEnters() const { return triggerEnters_; }
    [[nodiscard]] int triggerExits() const { return triggerExits_; }
    [[nodiscard]] int collisions() const { return collisions_; }
    [[nodiscard]] int groundedWheels() const;
    /// Mean rpm of the four wheels.
    [[nodiscard]] float rpm() const;

private:
    Ref<Rigidbody> body_;
    std::array<Ref<WheelCollider>, 4> wheels_;
    std::array<Transform*, 4> meshes_{};  // children of this scene, live as long as it
    float torque_ = 0;
    float topSpeed_ = 0;
    int triggerEnters_ = 0;
    int triggerExits_ = 0;
    int collisions_ = 0;
};

}  // namespace taxi
