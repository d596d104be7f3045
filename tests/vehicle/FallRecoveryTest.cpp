// A taxi that drives off the edge of the world comes back to the road it
// left, at rest on its wheels, instead of falling for ever.
#include "vehicle/FallRecovery.h"

#include <cmath>

#include "vehicle/VehicleFixture.h"

namespace taxi::test {
namespace {

TEST_F(VehicleFixture, DrivenOffTheEdgeItIsPutBackOnTheRoad) {
    // Eastward toward the ground's east edge at x = 200.
    spawnTaxi({160, 0, 0}, math::euler(0, 90, 0));
    seconds(1);
    S::isAccPressed = true;
    float lowest = 0;
    bool fell = false;
    for (int i = 0; i < 60 * 20; ++i) {
        frames(1);
        if (car->transform().position().x > 200) S::isAccPressed = false;
        lowest = std::min(lowest, car->transform().position().y);
        fell = fell || car->transform().position().y < -5;
    }
    S::isAccPressed = false;
    const FallRecovery* recovery = car->getComponent<FallRecovery>();
    ASSERT_NE(recovery, nullptr);
    EXPECT_TRUE(fell) << "it went over the edge";
    EXPECT_GE(recovery->recoveries(), 1);
    EXPECT_GT(lowest, recovery->fallHeight - 10) << "the fall ended";
    // Back on the ground it left, standing on its wheels, at rest.
    const Vec3 at = car->transform().position();
    EXPECT_LT(at.x, 200.0f);
    EXPECT_GT(at.x, 150.0f);
    EXPECT_NEAR(at.y, 0, 0.3f);
    EXPECT_GT(car->transform().up().y, 0.98f);
    EXPECT_LT(mph(), 0.5f);
    for (int i = 0; i < 4; ++i) EXPECT_TRUE(wheel(i).isGrounded()) << "wheel " << i;
}

}  // namespace
}  // namespace taxi::test
