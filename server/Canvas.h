// Canvas: a small RGBA raster for the feed's icons, on the shared raster
// code (common/Raster.h). Shapes are signed distance functions, so edges
// come out anti-aliased without supersampling.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "Result.h"
#include "common/GlyphRaster.h"

namespace taxi::server {

/// Straight (not premultiplied) colour, components 0..1.
struct Rgba {
    float r = 0, g = 0, b = 0, a = 1;
};

/// 0xRRGGBB as an opaque colour.
Rgba rgb(uint32_t hex);
/// a blended toward b by t (0..1).
Rgba mix(Rgba a, Rgba b, float t);

/// A shape: distance in pixels from a point to its edge (negative inside)
/// and the box it lies in, so filling only visits pixels it can touch.
struct Shape {
    std::function<float(float x, float y)> distance;
    float left, top, right, bottom;
};

Shape roundedBox(float cx, float cy, float halfW, float halfH, float radius);
Shape circle(float cx, float cy, float radius);
/// A convex polygon, points in either winding order.
Shape polygon(std::vector<std::pair<float, float>> points);
/// Points inside both shapes.
Shape intersect(Shape a, Shape b);

/// A TrueType font loaded from a file.
class Font {
public:
    /// Reads and checks the font file.
    [[nodiscard]] static Result<std::unique_ptr<Font>> load(const std::string& path);
    ~Font();

private:
    explicit Font(std::unique_ptr<raster::GlyphRaster> glyphs);
    std::unique_ptr<raster::GlyphRaster> glyphs_;
    friend class Canvas;
};

class Canvas {
public:
    /// A transparent white canvas (transparent pixels stay white when a
    /// reader drops the alpha channel).
    Canvas(int width, int height);

    /// Fills a shape with a colour from `paint(x, y)`.
    void fill(const Shape& shape, const std::function<Rgba(float x, float y)>& paint);
    /// Fills a shape with one colour.
    void fill(const Shape& shape, Rgba colour);
    /// Draws ASCII text centred on `cx` with its baseline at `baseline`,
    /// shrunk to fit `maxWidth`.
    void text(const Font& font, const std::string& text, float cx, float baseline, float pixelHeight, float maxWidth,
              Rgba colour);

    /// The image as PNG bytes (RGBA, 8 bits per channel).
    [[nodiscard]] Result<std::string> png() const;

    int width() const { return width_; }
    int height() const { return height_; }

private:
    int width_, height_;
    std::vector<uint8_t> pixels_;  // r, g, b, a bytes
};

}  // namespace taxi::server
