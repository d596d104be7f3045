// Scene pieces shared by the physics tests and benchmark: ground, boxes and
// a plain four-wheel test car.
#pragma once

#include <array>

#include "platform/core/GameObject.h"
#include "platform/core/Runtime.h"
#include "platform/physics/BoxCollider.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/physics/Rigidbody.h"
#include "platform/physics/SphereCollider.h"
#include "platform/physics/WheelCollider.h"

namespace taxi::test {

/// The car of the design checks: 1500 kg, four 0.34 m wheels, k 35000, c 4500.
struct CarSpec {
    float mass = 1500;
    float radius = 0.34f;
    float wheelMass = 20;
    float spring = 35000;
    float damper = 4500;
    float travel = 0.3f;
    float target = 0.5f;
    float halfTrack = 0.8f;
    float halfBase = 1.3f;
    int substeps = 10;
    /// Height of the body origin above flat ground at the spring's rest point.
    [[nodiscard]] float restHeight() const { return radius + (1 - target) * travel; }
    /// Mass the wheels' spin adds to the car's inertia along the road, kg.
    [[nodiscard]] float rollingMass() const { return 4 * 0.5f * wheelMass; }
};

struct TestCar {
    GameObject* root = nullptr;
    Rigidbody* body = nullptr;
    /// Front left, front right, rear left, rear right.
    std::array<WheelCollider*, 4> wheels{};

    [[nodiscard]] Vec3 position() const { return root->transform().position(); }
    [[nodiscard]] float forwardSpeed() const;
    void setMotor(float frontTorque, float rearTorque);
    void setBrake(float torque);
    void setSteer(float degrees);
};

/// Builds the car with its body origin at position, turned by rotation.
TestCar makeCar(Runtime& runtime, const Vec3& position, const CarSpec& spec = {},
                const Quat& rotation = Quat(1, 0, 0, 0));
/// A static box whose top face is at height topY (turned by rotation about its centre).
GameObject& makeGround(Runtime& runtime, float topY = 0, const Vec3& size = {400, 2, 400},
                       const Quat& rotation = Quat(1, 0, 0, 0));
/// A dynamic box.
Rigidbody& makeBox(Runtime& runtime, const char* name, const Vec3& position, const Vec3& size, float mass);

}  // namespace taxi::test
