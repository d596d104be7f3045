// The desktop icon: a square of the asked side with clear corners, a yellow
// tile and the dark taxi on it, the same drawing at every size.
#include <gtest/gtest.h>

#include "app/AppIcon.h"

namespace taxi {
namespace {

bool yellow(Rgba8 p) { return p.a == 255 && p.r > 230 && p.g > 150 && p.b < 90; }
bool dark(Rgba8 p) { return p.a == 255 && p.r < 60 && p.g < 60 && p.b < 70; }

TEST(AppIcon, IsASquareOfTheAskedSideWithinBounds) {
    const struct { int asked, side; } cases[] = {{256, 256}, {48, 48}, {8, 16}, {4096, 1024}};
    for (const auto& c : cases) {
        const Image icon = appIcon(c.asked);
        EXPECT_EQ(icon.width(), c.side) << c.asked;
        EXPECT_EQ(icon.height(), c.side) << c.asked;
    }
}

TEST(AppIcon, AYellowTileWithClearCornersAndADarkTaxi) {
    for (const int side : {48, 128, 256}) {
        const Image icon = appIcon(side);
        const auto at = [&](float fx, float fy) {
            return icon.at(static_cast<int>(fx * static_cast<float>(side)),
                           static_cast<int>(fy * static_cast<float>(side)));
        };
        EXPECT_EQ(at(0, 0).a, 0) << side;
        EXPECT_EQ(at(0.99f, 0.99f).a, 0) << side;
        EXPECT_TRUE(yellow(at(0.5f, 0.12f))) << side << ": the sky above the car";
        EXPECT_TRUE(yellow(at(0.5f, 0.9f))) << side << ": below the road";
        EXPECT_TRUE(dark(at(0.5f, 0.66f))) << side << ": the body under the band";
        EXPECT_TRUE(dark(at(0.29f, 0.77f))) << side << ": a tyre below its hub";
    }
}

}  // namespace
}  // namespace taxi
