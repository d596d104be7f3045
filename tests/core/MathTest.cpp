// Math helpers and keyframed curves.
#include <gtest/gtest.h>

#include <cmath>

#include "platform/core/AnimationCurve.h"
#include "platform/core/Math.h"

namespace taxi {
namespace {

// The table pins the edge values as well as the plain ones. `sign(0)` counts as positive,
// `inverseLerp` with equal ends gives 0 instead of dividing by zero, and angles take the short way
// round: from 350 to 10 is 10 - 350 = -340, plus 360 = 20.
TEST(Math, ScalarHelpers) {
    struct Case {
        float got, want;
    };
    const Case cases[] = {
        {math::moveTowards(0, 10, 3), 3},
        {math::moveTowards(9, 10, 3), 10},
        {math::moveTowards(0, -10, 4), -4},
        {math::lerp(2, 4, 0.5f), 3},
        {math::lerp(2, 4, 2), 4},
        {math::lerpUnclamped(2, 4, 2), 6},
        {math::inverseLerp(10, 20, 15), 0.5f},
        {math::inverseLerp(10, 20, 30), 1},
        {math::inverseLerp(5, 5, 5), 0},
        {math::clamp(5.0f, 0.0f, 1.0f), 1},
        {math::sign(0), 1},
        {math::sign(-0.1f), -1},
        {math::deltaAngle(350, 10), 20},
        {math::deltaAngle(10, 350), -20},
        {math::normalizeAngle(270), -90},
        {math::moveTowardsAngle(350, 10, 5), 355},
        {math::repeat(-1, 360), 359},
    };
    // The rows have no names, so a failure prints the index of its row.
    for (std::size_t i = 0; i < std::size(cases); ++i) EXPECT_NEAR(cases[i].got, cases[i].want, 1e-4f) << "case " << i;
}

TEST(AnimationCurve, HermiteBetweenKeysFlatOutside) {
    // Tangents 0: smoothstep shape between the keys.
    const AnimationCurve c{{0, 1.5f}, {10, 2}, {30, 0}};
    EXPECT_FLOAT_EQ(c.evaluate(-5), 1.5f);
    EXPECT_FLOAT_EQ(c.evaluate(0), 1.5f);
    EXPECT_FLOAT_EQ(c.evaluate(5), 1.75f);
    EXPECT_FLOAT_EQ(c.evaluate(10), 2.0f);
    EXPECT_FLOAT_EQ(c.evaluate(20), 1.0f);
    // From the keys at 10 and 30, s = (25 - 10) / 20. The smoothstep weight is 1.6875 - 0.84375 =
    // 0.84375, which leaves 2 * 0.15625 = 0.3125.
    EXPECT_NEAR(c.evaluate(25), 2.0f * (1 - (3 * 0.5625f - 2 * 0.421875f)), 1e-5f);  // s = 0.75
    EXPECT_FLOAT_EQ(c.evaluate(100), 0.0f);

    // A straight line when the tangents follow the slope.
    const AnimationCurve line{{0, 0, 1, 1}, {2, 2, 1, 1}};
    EXPECT_NEAR(line.evaluate(0.5f), 0.5f, 1e-6f);
    EXPECT_NEAR(line.evaluate(1.7f), 1.7f, 1e-6f);
    // A curve without keys evaluates to 0.
    EXPECT_FLOAT_EQ(AnimationCurve{}.evaluate(3), 0.0f);
}

TEST(AnimationCurve, KeysStaySortedWhenAdded) {
    AnimationCurve c;
    c.addKey(500, 0.8f);
    // The later call has the earlier time, so its key goes in front and the returned index is 0.
    EXPECT_EQ(c.addKey(0, 1), 0);
    EXPECT_EQ(c.length(), 2);
    // 250 is halfway from 1 at time 0 to 0.8 at time 500.
    EXPECT_FLOAT_EQ(c.evaluate(250), 0.9f);
}

TEST(Math, Rotations) {
    const Quat q = math::lookRotation({1, 0, 0});
    const Vec3 f = q * math::kForward;
    EXPECT_NEAR(f.x, 1, 1e-5f);
    const Quat r = math::fromToRotation({0, 0, 1}, {0, 1, 0});
    const Vec3 u = r * math::kForward;
    EXPECT_NEAR(u.y, 1, 1e-5f);
    // The quaternion takes w first, so (1, 0, 0, 0) is no rotation; angles are in degrees.
    EXPECT_NEAR(math::angle(Quat(1, 0, 0, 0), math::euler(0, 90, 0)), 90, 1e-3f);
    // The sign depends on the axis: turning from +z to +x about up counts as positive.
    EXPECT_NEAR(math::signedAngle({0, 0, 1}, {1, 0, 0}, math::kUp), 90, 1e-3f);
}

}  // namespace
}  // namespace taxi
