/*
 * Decodes UTF-8 text character by character and lays it out along a pen position, using
 * stb_truetype for metrics and coverage bitmaps. measure() and draw() advance the pen by the same
 * kerning and advance widths, so a change to the spacing in one has to be made in the other, or
 * measured text no longer fits what is drawn.
 */
#include "common/GlyphRaster.h"

#include <cmath>

#define STB_TRUETYPE_IMPLEMENTATION
#include <stb_truetype.h>

namespace taxi::raster {

// The font info refers into the font's bytes instead of copying them, so both live together and
// the bytes must not change afterwards.
struct GlyphRaster::Face {
    std::vector<unsigned char> bytes;
    stbtt_fontinfo info{};
};

GlyphRaster::GlyphRaster(std::unique_ptr<Face> face) : face_(std::move(face)) {}
// Defined here because Face is only declared in the header, and the unique_ptr needs the complete
// type to delete it.
GlyphRaster::~GlyphRaster() = default;

std::unique_ptr<GlyphRaster> GlyphRaster::fromBytes(std::vector<unsigned char> bytes) {
    auto face = std::make_unique<Face>();
    face->bytes = std::move(bytes);
    const unsigned char* data = face->bytes.data();
    // stbtt reads the tables unchecked: ask for the first font's offset
    // only when the file is long enough to hold a table directory.
    if (face->bytes.size() < 12) return nullptr;
    const int offset = stbtt_GetFontOffsetForIndex(data, 0);
    if (offset < 0 || !stbtt_InitFont(&face->info, data, offset)) return nullptr;
    // The constructor is private, which std::make_unique could not reach.
    return std::unique_ptr<GlyphRaster>(new GlyphRaster(std::move(face)));
}

// Needs i < text.size(), and moves i past at least one byte, so the loops over a text come to an
// end.
char32_t GlyphRaster::nextChar(std::string_view text, std::size_t& i) {
    const auto c = static_cast<unsigned char>(text[i++]);
    if (c < 0x80) return c;
    // The leading bits give the number of bytes that follow: 110 means one, 1110 two and 11110
    // three. Anything else, such as a stray continuation byte, becomes one "?".
    int extra = (c >> 5) == 6 ? 1 : (c >> 4) == 14 ? 2 : (c >> 3) == 30 ? 3 : -1;
    if (extra < 0) return U'?';
    // The mask keeps the payload bits of the first byte. For C3 A9 that leaves 3, and 3 * 64 +
    // 0x29 gives 0xE9, "é".
    char32_t cp = c & (0x3f >> extra);
    for (; extra > 0; --extra) {
        // The byte that breaks the sequence is not consumed; it is decoded on its own in the next
        // call.
        if (i >= text.size() || (static_cast<unsigned char>(text[i]) & 0xc0) != 0x80) return U'?';
        cp = (cp << 6) | (static_cast<unsigned char>(text[i++]) & 0x3f);
    }
    return cp <= 0xff ? cp : U'?';
}

float GlyphRaster::measure(std::string_view text, float pixelHeight) const {
    const stbtt_fontinfo& info = face_->info;
    const float scale = stbtt_ScaleForPixelHeight(&info, pixelHeight);
    float width = 0;
    char32_t prev = 0;
    for (std::size_t i = 0; i < text.size();) {
        char32_t c = nextChar(text, i);
        if (c < 32) c = U' ';
        // Zero stands for no previous character, so the first one gets no kerning.
        if (prev)
            width +=
                static_cast<float>(stbtt_GetCodepointKernAdvance(&info, static_cast<int>(prev), static_cast<int>(c))) *
                scale;
        int advance = 0, lsb = 0;
        stbtt_GetCodepointHMetrics(&info, static_cast<int>(c), &advance, &lsb);
        width += static_cast<float>(advance) * scale;
        prev = c;
    }
    return width;
}

void GlyphRaster::draw(Target target, std::string_view text, float x, float baseline, float pixelHeight,
                       const Paint& colour) const {
    const stbtt_fontinfo& info = face_->info;
    const float scale = stbtt_ScaleForPixelHeight(&info, pixelHeight);
    std::vector<unsigned char> glyph;
    char32_t prev = 0;
    float pen = x;
    for (std::size_t i = 0; i < text.size();) {
        char32_t c = nextChar(text, i);
        if (c < 32) c = U' ';
        const int code = static_cast<int>(c);
        if (prev) pen += static_cast<float>(stbtt_GetCodepointKernAdvance(&info, static_cast<int>(prev), code)) * scale;
        int advance = 0, lsb = 0;
        stbtt_GetCodepointHMetrics(&info, code, &advance, &lsb);
        // Each glyph at its sub-pixel offset, so spacing does not jitter.
        const float shift = pen - std::floor(pen);
        int x0 = 0, y0 = 0, x1 = 0, y1 = 0;
        stbtt_GetCodepointBitmapBoxSubpixel(&info, code, scale, scale, shift, 0, &x0, &y0, &x1, &y1);
        const int w = x1 - x0, h = y1 - y0;
        // A space has an empty box: nothing is drawn, but the pen still advances.
        if (w > 0 && h > 0) {
            glyph.assign(static_cast<std::size_t>(w) * static_cast<std::size_t>(h), 0);
            stbtt_MakeCodepointBitmapSubpixel(&info, glyph.data(), w, h, w, scale, scale, shift, 0, code);
            // The whole part of the pen places the bitmap and the fraction is already rendered
            // into it: at 10.25 the glyph is shifted by 0.25 and placed from column 10. The
            // baseline is rounded to a whole row, so the glyphs of a line share it.
            const int ox = static_cast<int>(std::floor(pen)) + x0, oy = static_cast<int>(std::lround(baseline)) + y0;
            for (int gy = 0; gy < h; ++gy)
                for (int gx = 0; gx < w; ++gx)
                    if (const unsigned char a = glyph[static_cast<std::size_t>(gy * w + gx)])
                        blend(target, ox + gx, oy + gy, colour, static_cast<float>(a) / 255.0f);
        }
        pen += static_cast<float>(advance) * scale;
        prev = c;
    }
}

}  // namespace taxi::raster
