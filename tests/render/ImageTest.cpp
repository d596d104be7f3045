// Picture decoding, the size limit and PNG round trips; textures keep their
// pixels in memory and count their changes for the renderer.
#include <gtest/gtest.h>

#include <string>

#include "common/Log.h"
#include "platform/render/PngCodec.h"
#include "platform/render/Texture.h"
#include "support/PngBytes.h"

namespace taxi {
namespace {

// Feeds pictures built in memory to the PNG decoder and to textures, and checks both what comes
// through and what is refused. Good pictures must keep their pixels; broken, foreign or oversized
// ones must end in a blank texture and a single log line that names the source. Small helpers join
// byte vectors, while those of the test namespace assemble PNG files chunk by chunk, so that one
// part at a time can be wrong. The later tests cover the decoder's memory allowance, 16-bit and
// interlaced input, and the version number by which a texture reports a change.
std::vector<std::uint8_t> png(int w, int h, Rgba8 fill) {
    Image img(w, h, fill);
    return img.encodePng();
}

TEST(Image, PngRoundTripKeepsEveryPixel) {
    // Width and height differ, so a mix-up of the two would show in the size checks.
    Image img(3, 2, {10, 20, 30, 255});
    // A half-clear pixel in the last corner: its colour must come back as it was, not multiplied
    // by its alpha.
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
    huge[16] = 0;
    huge[17] = 0;
    // The four bytes read 0x00001001, and 0x10 * 256 + 1 = 4097.
    huge[18] = 0x10;
    huge[19] = 0x01;  // 4097
    const std::vector<std::uint8_t> garbage = {'n', 'o', 't', ' ', 'a', 'n', ' ', 'i', 'm', 'a', 'g', 'e'};
    std::vector<std::uint8_t> truncated = png(8, 8, {1, 2, 3, 4});
    // The signature takes 8 bytes and the IHDR chunk 25, so 40 bytes keep the whole header and 7
    // bytes of what follows it.
    truncated.resize(40);
    struct Case {
        const char* what;
        std::vector<std::uint8_t> bytes;
    };
    const Case cases[] = {{"empty", {}}, {"garbage", garbage}, {"huge", huge}, {"truncated", truncated}};
    for (const Case& c : cases) {
        // A new log for each case, so the count of one line cannot include lines from the case
        // before.
        Log log;
        LogCapture capture(log);
        // A refused picture still yields a texture object, only a blank one, so callers need no
        // null check for bad bytes. The name passed last must turn up in the log line.
        auto tex = Texture::fromMemory(c.bytes, log, c.what);
        EXPECT_TRUE(tex->blank()) << c.what;
        EXPECT_EQ(capture.lines().size(), 1u) << c.what;
        EXPECT_TRUE(capture.contains(c.what)) << c.what;
    }
}

std::vector<std::uint8_t> bytesOf(std::string_view text) { return {text.begin(), text.end()}; }

// The left side is taken by value, grown and returned, so several pieces can be chained in one
// expression without changing the sources.
std::vector<std::uint8_t> operator+(std::vector<std::uint8_t> a, const std::vector<std::uint8_t>& b) {
    a.insert(a.end(), b.begin(), b.end());
    return a;
}

// Every other format the image library can read, each a small valid file of
// its kind, and damaged or hostile PNGs: all are refused with one line.
TEST(Image, HostilePicturesAreRefusedWithOneLine) {
    const std::vector<std::uint8_t> bmp = {'B',  'M',  58,  0, 0, 0, 0, 0, 0, 0, 54,   0,    0, 0,  // file header
                                           40,   0,    0,   0, 1, 0, 0, 0, 1, 0, 0,    0,    1, 0,
                                           24,   0,    0,   0, 0, 0, 4, 0, 0, 0, 0x13, 0x0b, 0, 0,
                                           0x13, 0x0b, 0,   0, 0, 0, 0, 0, 0, 0, 0,    0,  // info header
                                           0,    0,    255, 0};
    const std::vector<std::uint8_t> gif = {'G', 'I', 'F', '8', '9', 'a', 1, 0, 1, 0, 0x80, 0, 0, 255,  255,  255, 0,  0,
                                           0,   ',', 0,   0,   0,   0,   1, 0, 1, 0, 0,    2, 2, 0x44, 0x01, 0,   ';'};
    const std::vector<std::uint8_t> jpeg = {0xff, 0xd8, 0xff, 0xe0, 0, 16, 'J', 'F',  'I',  'F',  0,   1,
                                            1,    0,    0,    1,    0, 1,  0,   0,    0xff, 0xc0, 0,   11,
                                            8,    0,    1,    0,    1, 1,  1,   0x11, 0,    0xff, 0xd9};
    const std::vector<std::uint8_t> psd = {'8', 'B', 'P', 'S', 0, 1, 0, 0, 0, 0, 0, 0, 0, 3, 0, 0, 0, 1, 0, 0, 0, 1,
                                           0,   8,   0,   3,   0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 9, 9, 9};
    const std::vector<std::uint8_t> tga = {0, 0, 2, 0, 0, 0, 0, 0, 0, 0, 0, 0, 1, 0, 1, 0, 24, 0, 9, 9, 9};
    std::vector<std::uint8_t> pic = {0x53, 0x80, 0xf6, 0x34};
    // Zeros fill the space up to offset 88, where this format has its second mark, the PICT
    // appended next.
    pic.resize(88, 0);
    pic = pic + bytesOf("PICT") +
          std::vector<std::uint8_t>{0, 1, 0, 1, 0x3f, 0x80, 0, 0, 0, 3, 0, 0, 0, 8, 0, 0xf0, 9, 9, 9, 9};
    const auto hdr =
        bytesOf("#?RADIANCE\nFORMAT=32-bit_rle_rgbe\n\n-Y 1 +X 1\n") + std::vector<std::uint8_t>{9, 9, 9, 128};
    const auto ppm = bytesOf("P6 1 1 255\n") + std::vector<std::uint8_t>{9, 9, 9};
    // Six bytes a pixel promised, half of them sent.
    const auto ppm16 = bytesOf("P6 1024 1024 65535\n") + std::vector<std::uint8_t>(3u << 20, 0x7f);
    const auto pgmOverflow = bytesOf("P5 99999999999999999999 1 255\n") + std::vector<std::uint8_t>(64, 1);

    // One past the limit, which pins the boundary itself and not just some huge size.
    const auto tooWide = test::blackPng(Image::kMaxSide + 1, 1);
    // 46341 squared is 2,147,488,281, just above the largest signed 32-bit number, 2,147,483,647.
    // A pixel count kept in an int would overflow here, so the sides have to be checked before
    // they are multiplied.
    const auto gigapixels = test::pngFile(46341, 46341, 8, 6, test::deflatedZeros(1000));
    const auto noWidth = test::pngFile(0, 8, 8, 6, test::deflatedZeros(8));
    // PNG knows the depths 1, 2, 4, 8 and 16 only.
    const auto oddDepth = test::pngFile(8, 8, 3, 0, test::deflatedZeros(72));
    // Colour type 2 is RGB, which PNG allows at 8 or 16 bits a sample. One bit is a valid depth by
    // itself, so the pair has to be checked, not the two values apart.
    const auto rgbOfOneBit = test::pngFile(8, 8, 1, 2, test::deflatedZeros(72));
    const auto small = test::blackPng(8, 8);
    // Only the 8-byte signature is copied first; the end chunk goes in next, and the real header
    // follows it.
    std::vector<std::uint8_t> endFirst(small.begin(), small.begin() + 8);
    test::putChunk(endFirst, "IEND", {});
    endFirst.insert(endFirst.end(), small.begin() + 8, small.end());
    // Chunks the decoder does not know and names in its reason: the name is the file's.
    auto namedChunk = [&](std::string_view name) {
        // 33 bytes are the signature and the whole IHDR chunk, so the extra chunk lands directly
        // behind the header, where the order of chunks is still valid.
        std::vector<std::uint8_t> out(small.begin(), small.begin() + 33);
        test::putChunk(out, name, std::vector<std::uint8_t>{1, 2});
        out.insert(out.end(), small.begin() + 33, small.end());
        return out;
    };
    // The length is given because a string_view made from the literal alone would stop at the
    // first zero and be empty.
    const auto nameless = namedChunk(std::string_view("\0\0\0\0", 4));
    // The expected reason shows a question mark for each of these four bytes: control characters
    // from a file must not reach the log as they are.
    const auto controlName = namedChunk("\x01\x02\x1b\x04");
    std::vector<std::uint8_t> emptyFirstData(small.begin(), small.begin() + 33);
    // An empty data chunk ahead of the real one, which stays intact behind it.
    test::putChunk(emptyFirstData, "IDAT", {});
    emptyFirstData.insert(emptyFirstData.end(), small.begin() + 33, small.end());
    auto headerOnly = png(8, 8, {1, 2, 3, 4});
    headerOnly.resize(40);
    // A row is one filter byte and 64 pixels of 4 bytes, 257 in all. The picture needs 64 * 257 =
    // 16,448 bytes and gets 8,224.
    auto halfPixels = test::pngFile(64, 64, 8, 6, test::deflatedZeros(64 * (1 + 64 * 4) / 2));
    // 64 MB of zeros for a picture that needs 16 KB: the interlaced reader
    // takes as much as it is given.
    const auto bomb = test::pngFile(64, 64, 8, 6, test::deflatedZeros(std::size_t{64} << 20), 1);

    struct Case {
        const char* what;
        std::vector<std::uint8_t> bytes;
        const char* why;
    };
    // The last field is a part of the log line, so a case passes only when the picture is refused
    // for the intended reason and not by some other check.
    const Case cases[] = {
        {"bmp", bmp, "not a PNG"},
        {"gif", gif, "not a PNG"},
        {"jpeg", jpeg, "not a PNG"},
        {"psd", psd, "not a PNG"},
        {"tga", tga, "not a PNG"},
        {"softimage pic", pic, "not a PNG"},
        {"radiance hdr", hdr, "not a PNG"},
        {"ppm", ppm, "not a PNG"},
        {"16-bit ppm cut short", ppm16, "not a PNG"},
        {"pgm with an endless width", pgmOverflow, "not a PNG"},
        {"one pixel too wide", tooWide, "is larger than"},
        {"two gigapixels", gigapixels, "is larger than"},
        {"no width", noWidth, "header is broken"},
        {"a bit depth PNG has not", oddDepth, "header is broken"},
        {"one-bit RGB", rgbOfOneBit, "header is broken"},
        {"IEND before IHDR", endFirst, "header is broken"},
        {"a chunk of no name", nameless, "cannot decode (unreadable)"},
        {"a chunk named in control bytes", controlName, "cannot decode (???? PNG chunk not known)"},
        {"an empty first IDAT", emptyFirstData, "chunks are broken"},
        {"cut after the header", headerOnly, "cut short"},
        {"half of the pixels", halfPixels, "cannot decode"},
        {"decompression bomb", bomb, "cannot decode"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Log log;
        LogCapture capture(log);
        auto tex = Texture::fromMemory(c.bytes, log, c.what);
        EXPECT_TRUE(tex->blank());
        EXPECT_EQ(capture.lines().size(), 1u);
        // Without a line there is nothing for front() to return, and the failure message below
        // would read from an empty list.
        if (capture.lines().empty()) continue;
        EXPECT_TRUE(capture.contains(c.what));
        EXPECT_TRUE(capture.contains(c.why)) << capture.lines().front();
    }
}

// The decoder holds no more memory than a picture of the header's size
// needs: a stream that inflates past it stops there, interlaced or not.
TEST(PngCodec, ADecompressionBombRunsOutOfItsAllowance) {
    for (const int interlace : {0, 1}) {
        SCOPED_TRACE(interlace);
        // The stream inflates to 67,108,864 bytes, while the header's picture needs 16,448.
        const auto bomb = test::pngFile(64, 64, 8, 6, test::deflatedZeros(std::size_t{64} << 20), interlace);
        const auto header = png::readHeader(bomb);
        ASSERT_TRUE(header);
        // The allowance comes from the header and the size of the file, before a single pixel is
        // inflated. Below 1 MB it is far less than the stream would fill.
        const std::size_t allowance = png::workingBytes(*header, bomb.size());
        EXPECT_LT(allowance, std::size_t{1} << 20);
        const png::Decoded decoded = png::decode(bomb, allowance);
        EXPECT_TRUE(decoded.pixels.empty());
        // The codec hands its reason back as text and takes no log.
        EXPECT_EQ(decoded.error, "needs more memory than a picture of its size");
        // The same picture with the pixels it promised decodes within it.
        const auto honest = test::pngFile(64, 64, 8, 6, test::deflatedZeros(64 * (1 + 64 * 4)), 0);
        // pixels has one entry for a pixel, not for a channel, so the full picture counts 64 * 64
        // = 4096.
        EXPECT_EQ(png::decode(honest, png::workingBytes(*png::readHeader(honest), honest.size())).pixels.size(),
                  64u * 64u);
    }
}

TEST(Image, SixteenBitAndInterlacedPngsDecode) {
    // Two RGBA pixels of 16 bits a sample: the high bytes remain.
    const std::vector<std::uint8_t> wide = {0,    0x12, 0x34, 0x56, 0x78, 0x9a, 0xbc, 0xff, 0xff,
                                            0x01, 0x00, 0x02, 0x00, 0x03, 0x00, 0x80, 0x00};
    Log log;
    // The row starts with its filter byte, 0. Then come two bytes a sample, high byte first:
    // 0x1234 turns into 0x12, and the low byte is dropped.
    const Image deep = Image::decode(test::pngFile(2, 1, 16, 6, test::deflated(wide)), log, "16-bit");
    ASSERT_EQ(deep.width(), 2);
    EXPECT_EQ(deep.at(0, 0), (Rgba8{0x12, 0x56, 0x9a, 0xff}));
    EXPECT_EQ(deep.at(1, 0), (Rgba8{0x01, 0x02, 0x03, 0x80}));
    // 3 x 3 grey in the seven passes: 1, -, -, 1, 2, 1+1 and 3 pixels.
    const std::vector<std::uint8_t> passes = {0, 200, 0, 200, 0, 200, 200, 0, 200, 0, 200, 0, 200, 200, 200};
    // Each pass row has its own filter byte, so the 9 pixels need 15 bytes: 2, 2, 3, 4 and 4 for
    // the five passes that are not empty. Passes two and three have no pixels at this size and
    // must take no bytes, or the rest would be read out of step.
    const Image laced = Image::decode(test::pngFile(3, 3, 8, 0, test::deflated(passes), 1), log, "interlaced");
    ASSERT_EQ(laced.width(), 3);
    for (int y = 0; y < 3; ++y)
        for (int x = 0; x < 3; ++x) EXPECT_EQ(laced.at(x, y), (Rgba8{200, 200, 200, 255})) << x << "," << y;
}

TEST(Image, LoadingIntoATextureKeepsItOnFailure) {
    Log log;
    LogCapture capture(log);
    Texture tex(32, 32, {1, 1, 1, 1});
    // Kept to compare twice: a failed load must leave the number alone, so nothing is uploaded
    // again, and a good load must raise it.
    const std::uint32_t v = tex.version();
    EXPECT_FALSE(tex.loadImage(std::vector<std::uint8_t>{1, 2, 3}, log));
    EXPECT_EQ(tex.width(), 32);
    EXPECT_EQ(tex.version(), v);
    // A successful load also replaces the size: 32 x 32 becomes 5 x 7.
    EXPECT_TRUE(tex.loadImage(png(5, 7, {9, 9, 9, 255}), log));
    EXPECT_EQ(tex.width(), 5);
    EXPECT_EQ(tex.height(), 7);
    EXPECT_GT(tex.version(), v);
}

TEST(Image, MissingFileGivesABlankTexture) {
    Log log;
    LogCapture capture(log);
    // A missing file is treated like bad bytes: a blank texture, not null, and one line.
    auto tex = Texture::fromFile("/nonexistent/picture.png", log);
    EXPECT_TRUE(tex->blank());
    EXPECT_EQ(capture.lines().size(), 1u);
}

TEST(Image, GeneratedTexturePixelsAndApply) {
    // A 32 x 32 tread texture as the skid marks build it: white with striped rows.
    Texture tex(32, 32, {1, 1, 1, 1});
    for (int y : {6, 7, 15, 16, 24, 25})
        for (int x = 0; x < 32; ++x) tex.setPixel(x, y, {1, 1, 1, 0.6f});
    // Read after the setPixel calls, so the rise checked below has to come from apply() itself.
    const std::uint32_t v = tex.version();
    tex.apply();
    EXPECT_GT(tex.version(), v);
    // 0.6 is 153 of 255, and the tolerance is one 8-bit step. Row 5 lies just outside the first
    // stripe and must keep its full alpha.
    EXPECT_NEAR(tex.pixel(3, 6).a, 0.6f, 1.0f / 255);
    EXPECT_FLOAT_EQ(tex.pixel(3, 5).a, 1.0f);
}

}  // namespace
}  // namespace taxi
