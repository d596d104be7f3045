// A headless world for the taxi: physics, stored settings in memory, input
// without devices, flat ground (and an optional slope), the taxi at the origin.
#pragma once

#include <gtest/gtest.h>

#include "content/Taxi.h"
#include "platform/core/Runtime.h"
#include "platform/input/Input.h"
#include "platform/physics/BoxCollider.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/physics/Rigidbody.h"
#include "platform/physics/WheelCollider.h"
#include "platform/settings/SettingsStore.h"
#include "state/Controller_StaticValues.h"
#include "vehicle/VehicleController.h"

namespace taxi::test {

using S = Controller_StaticValues;

constexpr float kFrame = 1.0f / 60.0f;
constexpr float kMph = 2.237f;

struct VehicleFixture : ::testing::Test {
    Runtime rt;
    Input* input = nullptr;
    GameObject* car = nullptr;
    PlayerCarController* controller = nullptr;

    void SetUp() override {
        S::ResetStatics();
        S::currentGameState = S::GAME_PLAY;
        S::currentControl = 2;
        rt.addService(SettingsStore::inMemory(rt.log()));
        input = &rt.addService(std::make_unique<Input>(false));
        rt.addService(std::make_unique<PhysicsWorld>());
        ground(Vec3(0), 0);
    }
    void TearDown() override { S::ResetStatics(); }

    /// A large flat slab whose top passes through `top`, pitched about x.
    void ground(const Vec3& top, float pitchDegrees) {
        GameObject& g = rt.createObject("Ground");
        const Quat tilt = math::euler(pitchDegrees, 0, 0);
        g.transform().setPositionAndRotation(top + tilt * Vec3(0, -0.5f, 0), tilt);
        g.addComponent<BoxCollider>().setSize({400, 1, 2000});
    }

    void spawnTaxi(const Vec3& at = Vec3(0), const Quat& rotation = Quat(1, 0, 0, 0)) {
        car = &buildTaxi(rt, at, rotation);
        controller = car->getComponent<PlayerCarController>();
        ASSERT_NE(controller, nullptr);
    }

    /// The steer-angle curve of the settings' defaults instead of the garage's steering level.
    void useDefaultSteerCurve() {
        controller->_vehicleSettings.angle_x_Velocity = VehicleAdjustmentClassFree{}.angle_x_Velocity;
    }

    void frames(int n) {
        for (int i = 0; i < n; ++i) rt.frame(kFrame);
    }
    void seconds(float s) { frames(static_cast<int>(s / kFrame + 0.5f)); }
    [[nodiscard]] float mph() const { return glm::length(controller->body()->velocity()) * kMph; }
    [[nodiscard]] WheelCollider& wheel(int i) {
        return *controller->wheels()[static_cast<std::size_t>(i)]->wheelCollider;
    }

    /// Accelerates with the pedal until the speed is reached (or time runs out).
    bool accelerateTo(float targetMph, float maxSeconds = 30) {
        S::isAccPressed = true;
        for (int i = 0; i < static_cast<int>(maxSeconds / kFrame) && mph() < targetMph; ++i) rt.frame(kFrame);
        S::isAccPressed = false;
        return mph() >= targetMph;
    }
};

}  // namespace taxi::test
