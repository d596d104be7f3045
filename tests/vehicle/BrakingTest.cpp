// The brake and the coasting taxi: braked to rest and let go, the taxi stays
// at rest; a brake held at rest engages reverse only a moment later; a
// reversing taxi that is let go stops; a taxi with no pedal slows to rest.
#include <cmath>

#include "vehicle/VehicleFixture.h"

namespace taxi::test {
namespace {

struct Braking : VehicleFixture {
    /// Speed along the taxi's heading, m/s: negative when rolling backward.
    [[nodiscard]] float forwardSpeed() const {
        return glm::dot(controller->body()->velocity(), car->transform().forward());
    }
    /// Holds the brake until the taxi is at rest.
    void brakeToRest() {
        S::isBrakePressed = true;
        for (int i = 0; i < 60 * 15 && mph() > 0.2f; ++i) frames(1);
        ASSERT_LT(mph(), 0.2f) << "the brake brings it to rest";
    }
    /// The highest speed over the time, mph.
    float worstSpeed(float time) {
        float worst = 0;
        for (int i = 0; i < static_cast<int>(time / kFrame); ++i) {
            frames(1);
            worst = std::max(worst, mph());
        }
        return worst;
    }
};

// Braked to rest from a speed and let go at once: it stays at rest.
TEST_F(Braking, BrakedToRestAndReleasedItStaysAtRest) {
    for (const float from : {8.0f, 20.0f, 45.0f}) {
        SCOPED_TRACE(from);
        spawnTaxi({0, 0, 0});
        seconds(1);
        ASSERT_TRUE(accelerateTo(from, 20));
        brakeToRest();
        S::isBrakePressed = false;
        EXPECT_LT(worstSpeed(3), 1.0f) << "let go, it stays under 1 mph";
        EXPECT_GE(controller->currentGear, 0) << "no reverse";
        rt.destroy(*car);
        frames(1);
    }
}

// Reverse engages when the brake is still held a moment after the taxi came to rest.
TEST_F(Braking, BrakeHeldAtRestEngagesReverseAfterTheDelay) {
    spawnTaxi();
    seconds(1);
    ASSERT_TRUE(accelerateTo(25, 20));
    brakeToRest();
    // Half the delay at rest: still a forward gear, standing.
    seconds(VehicleController::kReverseDelay * 0.5f);
    EXPECT_GT(controller->currentGear, 0);
    EXPECT_LT(mph(), 0.5f);
    // Held on past the delay: reverse, and it backs away.
    seconds(VehicleController::kReverseDelay + 1.5f);
    EXPECT_EQ(controller->currentGear, -1);
    EXPECT_LT(forwardSpeed(), -1.0f);
}

// Reversing on the brake and letting go: the taxi comes to rest and stays.
TEST_F(Braking, ReleasedWhileReversingItStops) {
    spawnTaxi();
    seconds(1);
    S::isBrakePressed = true;
    seconds(VehicleController::kReverseDelay + 2.5f);
    ASSERT_LT(forwardSpeed(), -2.0f) << "reversing";
    S::isBrakePressed = false;
    seconds(3);
    EXPECT_LT(mph(), 1.0f) << "3 s after letting go";
    EXPECT_LT(worstSpeed(3), 1.0f) << "and it stays at rest";
}

// With no pedal the taxi slows, through the gears, to rest.
TEST_F(Braking, CoastingSlowsToRest) {
    const struct {
        float from;
        float after5s;
    } kCases[] = {{15, 10}, {40, 33}};
    for (const auto& c : kCases) {
        SCOPED_TRACE(c.from);
        spawnTaxi();
        seconds(1);
        ASSERT_TRUE(accelerateTo(c.from, 20));
        seconds(5);
        EXPECT_LT(mph(), c.after5s) << "5 s coasting from " << c.from << " mph";
        rt.destroy(*car);
        frames(1);
    }
    spawnTaxi();
    seconds(1);
    ASSERT_TRUE(accelerateTo(15, 20));
    seconds(15);
    EXPECT_LT(mph(), 0.5f) << "from 15 mph it rolls to rest";
}

}  // namespace
}  // namespace taxi::test
