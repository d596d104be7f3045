// The building fronts drawn in code: the picture's layout, the night lights'
// share of lit windows, and the signs that light up.
#include <gtest/gtest.h>

#include "common/Log.h"
#include "content/CityFacadeArt.h"
#include "platform/ui/Font.h"

namespace taxi {
namespace {

using namespace facadeArt;

constexpr int kCell = kSide / kBays;

bool dark(Rgba8 p) { return p.r < 8 && p.g < 8 && p.b < 8; }

// A window counts as lit when the middle of its cell glows.
int litWindows(const Image& lights, int row) {
    const int cell = lights.width() / kBays;
    int lit = 0;
    for (int bay = 0; bay < kBays; ++bay) {
        bool any = false;
        for (int y = row * cell + cell / 4; y < row * cell + 3 * cell / 4 && !any; ++y)
            for (int x = bay * cell + cell / 4; x < bay * cell + 3 * cell / 4 && !any; ++x)
                any = !dark(lights.at(x, y));
        lit += any ? 1 : 0;
    }
    return lit;
}

class FacadeStyles : public ::testing::TestWithParam<int> {};

TEST_P(FacadeStyles, PicturesHaveTheFacadeSizes) {
    EXPECT_EQ(facade(GetParam()).width(), kSide);
    EXPECT_EQ(facade(GetParam()).height(), kSide);
    EXPECT_EQ(facadeLights(GetParam()).width(), kSide / 2);
    EXPECT_EQ(facadeLights(GetParam()).height(), kSide / 2);
}

TEST_P(FacadeStyles, SomeWindowsAreLitAtNightButNotAll) {
    const Image lights = facadeLights(GetParam());
    int lit = 0;
    for (int row = 0; row < kShopRow; ++row) lit += litWindows(lights, row);
    const int windows = kShopRow * kBays;
    EXPECT_GT(lit, 0);
    EXPECT_LT(lit, windows);
}

TEST_P(FacadeStyles, WallsBetweenWindowsStayDarkAtNight) {
    const Image lights = facadeLights(GetParam());
    // The cell's left edge is wall (or a curtain wall's frame) in every style.
    for (int row = 0; row < kShopRow; ++row)
        for (int bay = 0; bay < kBays; ++bay) {
            const int cell = lights.width() / kBays;
            EXPECT_TRUE(dark(lights.at(bay * cell, row * cell + cell / 2))) << "row " << row << " bay " << bay;
        }
}

TEST_P(FacadeStyles, ShopSignsAndWindowsLightUp) {
    const Image lights = facadeLights(GetParam());
    const int cell = lights.width() / kBays;
    const int top = kShopRow * cell;
    // The middle of each shop's sign band and of its display window glow.
    for (int shop = 0; shop < 2; ++shop) {
        const int x = shop * 2 * cell + cell / 2;
        EXPECT_FALSE(dark(lights.at(x, top + cell * 17 / 128))) << "sign " << shop;
        EXPECT_FALSE(dark(lights.at(x + cell / 2, top + cell * 90 / 128))) << "window " << shop;
    }
}

TEST_P(FacadeStyles, DayPictureHasGlassDarkerThanWall) {
    const Image day = facade(GetParam());
    // Glass in the middle of a storey cell, wall at its left edge.
    const Rgba8 glass = day.at(kCell / 2 + 4, kCell / 2 + 6);
    const Rgba8 wall = day.at(1, kCell / 2);
    EXPECT_LT(glass.r + glass.g + glass.b, wall.r + wall.g + wall.b);
}

INSTANTIATE_TEST_SUITE_P(Styles, FacadeStyles, ::testing::Range(0, kStyles));

// Each shop's sign carries its trade's word in the game's own font, light on
// the board by day and lit at night; without a font the boards are plain.
TEST_P(FacadeStyles, ShopSignsCarryWordsInTheFont) {
    Log log;
    const auto font = Font::load("/usr/share/fonts/truetype/dejavu/DejaVuSans-Bold.ttf", log);
    ASSERT_TRUE(font->valid());
    const Image plain = facade(GetParam()), day = facade(GetParam(), font.get());
    const Image night = facadeLights(GetParam(), font.get());
    const int top = kShopRow * kCell;
    for (int shop = 0; shop < 2; ++shop) {
        const std::string_view word = shopWord(shop, GetParam());
        ASSERT_GE(word.size(), 4u);
        for (const char c : word) EXPECT_TRUE(c >= 'A' && c <= 'Z') << word;
        int letters = 0, bare = 0, lit = 0;
        for (int y = top + 6; y < top + 28; ++y)
            for (int x = shop * 2 * kCell + 8; x < (shop + 1) * 2 * kCell - 8; ++x) {
                auto white = [](Rgba8 p) { return p.r > 200 && p.g > 200 && p.b > 180; };
                letters += white(day.at(x, y)) ? 1 : 0;
                bare += white(plain.at(x, y)) ? 1 : 0;
                lit += white(night.at(x / 2, y / 2)) ? 1 : 0;
            }
        EXPECT_GT(letters, 40 * static_cast<int>(word.size())) << word;
        EXPECT_EQ(bare, 0) << "a plain board without a font";
        EXPECT_GT(lit, 6 * static_cast<int>(word.size())) << word << " at night";
    }
}

TEST(FacadeArt, StylesDiffer) {
    const Image a = facade(0), b = facade(1);
    int differing = 0;
    for (int y = 0; y < kSide; y += 7)
        for (int x = 0; x < kSide; x += 7) differing += a.at(x, y) == b.at(x, y) ? 0 : 1;
    EXPECT_GT(differing, 1000);
}

}  // namespace
}  // namespace taxi
