// The seeded generator: repeatable, uniform, and the range rules callers rely on.
#include <gtest/gtest.h>

#include <array>

#include "platform/core/Random.h"

namespace taxi {
namespace {

// Checks that equal seeds give equal sequences, through the constructor or setSeed, and that
// ranges keep their bounds over many draws. The seeds are fixed, so the statistical checks see the
// same draws on each run.
TEST(Random, SameSeedSameSequence) {
    Random a(42), b(42), c(43);
    bool differs = false;
    for (int i = 0; i < 100; ++i) {
        const int x = a.range(0, 1000);
        EXPECT_EQ(x, b.range(0, 1000));
        // |= does not short-circuit, so c draws in every pass and stays in step with a and b.
        differs |= x != c.range(0, 1000);
    }
    EXPECT_TRUE(differs);
    a.setSeed(7);
    b.setSeed(7);
    EXPECT_EQ(a.value(), b.value());
}

TEST(Random, IntegerRangeExcludesTheUpperBoundAndEmptyRangesGiveTheLowerOne) {
    Random r(1);
    EXPECT_EQ(r.range(0, 0), 0);
    EXPECT_EQ(r.range(5, 5), 5);
    EXPECT_EQ(r.range(5, 2), 5);
    std::array<int, 10> seen{};
    for (int i = 0; i < 20000; ++i) {
        const int x = r.range(0, 10);
        ASSERT_GE(x, 0);
        ASSERT_LT(x, 10);
        ++seen[static_cast<std::size_t>(x)];
    }
    // 20000 draws over 10 values average 2000 each. The standard deviation is about 42, so 250
    // leaves ample room.
    for (int n : seen) EXPECT_NEAR(n, 2000, 250);
    EXPECT_EQ(r.range(-3, -2), -3);
}

TEST(Random, FloatRangeIncludesBothEnds) {
    Random r(3);
    float lo = 1, hi = 0;
    for (int i = 0; i < 50000; ++i) {
        const float v = r.range(-1.0f, 1.0f);
        ASSERT_GE(v, -1.0f);
        ASSERT_LE(v, 1.0f);
        lo = std::min(lo, v);
        hi = std::max(hi, v);
    }
    // The lowest 0.01 of a range 2 wide should get about 250 of the 50000 draws. Reaching the
    // exact ends is not demanded.
    EXPECT_LT(lo, -0.99f);
    EXPECT_GT(hi, 0.99f);
}

}  // namespace
}  // namespace taxi
