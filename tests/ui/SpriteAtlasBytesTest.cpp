// A built sprite atlas survives the trip through bytes (the art cache), and
// bytes that are not a whole atlas give none.
#include <gtest/gtest.h>

#include "platform/ui/SpriteAtlas.h"

namespace taxi {
namespace {

// Builds a small two-sprite atlas, which the tests turn into bytes and read back. One sprite has a
// border and the other is half transparent, so that both properties are put to the test. The first
// test compares the copy with its source; the second damages the bytes and expects a null result.
SpriteAtlas sample() {
    SpriteAtlas atlas;
    atlas.add("button", Image(30, 12, {200, 10, 10, 255}), Vec4(4, 4, 4, 4));
    atlas.add("dot", Image(5, 5, {0, 0, 255, 128}));
    atlas.build();
    return atlas;
}

TEST(SpriteAtlasBytes, ABuiltAtlasComesBackWithItsSpritesAndSheet) {
    const SpriteAtlas atlas = sample();
    const auto back = SpriteAtlas::fromBytes(atlas.toBytes());
    ASSERT_NE(back, nullptr);
    EXPECT_EQ(back->names(), atlas.names());
    for (const char* name : {"button", "dot"}) {
        const SpriteInfo* a = atlas.find(name);
        const SpriteInfo* b = back->find(name);
        ASSERT_NE(b, nullptr) << name;
        // Compared without a tolerance: these values must come back exactly.
        EXPECT_EQ(b->uv.x, a->uv.x);
        EXPECT_EQ(b->uv.width, a->uv.width);
        EXPECT_EQ(b->size, a->size);
        EXPECT_EQ(b->border, a->border);
    }
    const Image& sa = atlas.texture()->image();
    const Image& sb = back->texture()->image();
    // The sizes must match before the pixels are compared, since std::equal reads as many pixels
    // from the copy as the source has.
    ASSERT_EQ(sb.width(), sa.width());
    ASSERT_EQ(sb.height(), sa.height());
    EXPECT_TRUE(std::equal(
        sa.pixels().begin(), sa.pixels().end(), sb.pixels().begin(),
        [](const Rgba8& x, const Rgba8& y) { return x.r == y.r && x.g == y.g && x.b == y.b && x.a == y.a; }));
}

// Refusal means a null pointer; an exception would fail the test too.
TEST(SpriteAtlasBytes, PartsOfAnAtlasOrOtherBytesGiveNone) {
    const auto bytes = sample().toBytes();
    // Cuts range from nothing at all to a single missing byte.
    for (const std::size_t keep : {std::size_t{0}, std::size_t{7}, bytes.size() / 2, bytes.size() - 1})
        EXPECT_EQ(SpriteAtlas::fromBytes(std::span(bytes.data(), keep)), nullptr) << keep;
    // One byte too many is refused as well, so the length must match exactly.
    auto longer = bytes;
    longer.push_back(0);
    EXPECT_EQ(SpriteAtlas::fromBytes(longer), nullptr);
    std::vector<std::uint8_t> huge(16, 0xff);  // sides far beyond a picture's
    EXPECT_EQ(SpriteAtlas::fromBytes(huge), nullptr);
}

}  // namespace
}  // namespace taxi
