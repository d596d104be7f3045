// GlyphRaster: a TrueType font (stb_truetype) drawn exactly into a raster at
// any size, for pictures made in code. Text is UTF-8; characters beyond
// Latin-1 draw as "?".
#pragma once

#include <memory>
#include <span>
#include <string_view>
#include <vector>

#include "common/Raster.h"

namespace taxi::raster {

class GlyphRaster {
public:
    /// The font in the bytes of a TrueType file; null when they are not one.
    [[nodiscard]] static std::unique_ptr<GlyphRaster> fromBytes(std::vector<unsigned char> bytes);
    ~GlyphRaster();
    GlyphRaster(const GlyphRaster&) = delete;
    GlyphRaster& operator=(const GlyphRaster&) = delete;

    /// Advance width of one line at a pixel height (the em height).
    [[nodiscard]] float measure(std::string_view text, float pixelHeight) const;
    /// Draws one line with the left end of its baseline at (x, baseline).
    void draw(Target target, std::string_view text, float x, float baseline, float pixelHeight,
              const Paint& colour) const;

    /// Decodes the next character of UTF-8 text (Latin-1 range or '?').
    static char32_t nextChar(std::string_view text, std::size_t& i);

private:
    struct Face;
    explicit GlyphRaster(std::unique_ptr<Face> face);
    std::unique_ptr<Face> face_;
};

}  // namespace taxi::raster
