// Picture decoding, the size limit and PNG round trips; textures keep their
// pixels in memory and count their changes for the renderer.
#include <gtest/gtest.h>

#include <stb_image_write.h>

#include "platform/core/Log.h"
#include "platform/render/Texture.h"

namespace taxi {
namespace {

std::vector<std::uint8_t> png(int w, int h, Rgba8 fill) {
    Image img(w, h, fill);
    return img.encodePng();
}

TEST(Image, PngRoundTripKeepsEveryPixel) {
    Image img(3, 2, {10, 20, 30, 255});
    img.set(2, 1, {200, 100, 50, 128});
    Log log;
    const Image back = Image::decode(img.encodePng(), log, "roundtrip");
    ASSERT_EQ(back.width(), 3);
    ASSERT_EQ(back.height(), 2);
    EXPECT_EQ(back.at(0, 0), (Rgba8{10, 20, 30, 255}));
    EXPECT_EQ(back.at(2, 1), (Rgba8{200, 100, 50, 128}));
}

TEST(Image, BadOrOversizedPicturesAreRefusedWithOneLine) {
    // stb cannot encode 4097 wide cheaply in a test, so craft the PNG header by hand.
    std::vector<std::uint8_t> huge = png(1, 1, {});
    // IHDR width at byte 16, big-endian.
    huge[16] = 0; huge[17] = 0; huge[18] = 0x10; huge[19] = 0x01;  // 4097
    const std::vector<std::uint8_t> garbage = {'n', 'o', 't', ' ', 'a', 'n', ' ', 'i', 'm', 'a', 'g', 'e'};
    std::vector<std::uint8_t> truncated = png(8, 8, {1, 2, 3, 4});
    truncated.resize(40);
    struct Case { const char* what; std::vector<std::uint8_t> bytes; };
    const Case cases[] = {{"empty", {}}, {"garbage", garbage}, {"huge", huge}, {"truncated", truncated}};
    for (const Case& c : cases) {
        Log log;
        LogCapture capture(log);
        auto tex = Texture::fromMemory(c.bytes, log, c.what);
        EXPECT_TRUE(tex->blank()) << c.what;
        EXPECT_EQ(capture.lines().size(), 1u) << c.what;
        EXPECT_TRUE(capture.contains(c.what)) << c.what;
    }
}

TEST(Image, LoadingIntoATextureKeepsItOnFailure) {
    Log log;
    LogCapture capture(log);
    Texture tex(32, 32, {1, 1, 1, 1});
    const std::uint32_t v = tex.version();
    EXPECT_FALSE(tex.loadImage(std::vector<std::uint8_t>{1, 2, 3}, log));
    EXPECT_EQ(tex.width(), 32);
    EXPECT_EQ(tex.version(), v);
    EXPECT_TRUE(tex.loadImage(png(5, 7, {9, 9, 9, 255}), log));
    EXPECT_EQ(tex.width(), 5);
    EXPECT_EQ(tex.height(), 7);
    EXPECT_GT(tex.version(), v);
}

TEST(Image, MissingFileGivesABlankTexture) {
    Log log;
    LogCapture capture(log);
    auto tex = Texture::fromFile("/nonexistent/picture.png", log);
    EXPECT_TRUE(tex->blank());
    EXPECT_EQ(capture.lines().size(), 1u);
}

TEST(Image, GeneratedTexturePixelsAndApply) {
    // A 32 x 32 tread texture as the skid marks build it: white with striped rows.
    Texture tex(32, 32, {1, 1, 1, 1});
    for (int y : {6, 7, 15, 16, 24, 25})
        for (int x = 0; x < 32; ++x) tex.setPixel(x, y, {1, 1, 1, 0.6f});
    const std::uint32_t v = tex.version();
    tex.apply();
    EXPECT_GT(tex.version(), v);
    EXPECT_NEAR(tex.pixel(3, 6).a, 0.6f, 1.0f / 255);
    EXPECT_FLOAT_EQ(tex.pixel(3, 5).a, 1.0f);
}

}  // namespace
}  // namespace taxi
