/*
 * Builds shapes as a distance function plus a bounding box, and paints them and text into one RGBA
 * byte buffer. The shape builders capture their numbers by value, so a shape does not depend on
 * its inputs and can be nested through intersect. Each fill or text call hands the same buffer to
 * the raster code, so the order of calls matters. png() encodes the buffer as it stands, so it
 * belongs after the drawing.
 */
#include "Canvas.h"

#include <algorithm>
#include <cmath>
#include <fstream>
#include <iterator>

#include "common/Raster.h"

namespace taxi::server {

Rgba rgb(uint32_t hex) {
    return {((hex >> 16) & 0xFF) / 255.0f, ((hex >> 8) & 0xFF) / 255.0f, (hex & 0xFF) / 255.0f, 1};
}

Rgba mix(Rgba a, Rgba b, float t) {
    return {a.r + (b.r - a.r) * t, a.g + (b.g - a.g) * t, a.b + (b.b - a.b) * t, a.a + (b.a - a.a) * t};
}

Shape roundedBox(float cx, float cy, float halfW, float halfH, float radius) {
    const raster::Box box{cx - halfW, cy - halfH, cx + halfW, cy + halfH};
    return {[=](float x, float y) { return raster::roundedBoxDistance(x, y, box, radius); }, box.left, box.top,
            box.right, box.bottom};
}

Shape circle(float cx, float cy, float radius) {
    return {[=](float x, float y) { return std::hypot(x - cx, y - cy) - radius; }, cx - radius, cy - radius,
            cx + radius, cy + radius};
}

Shape polygon(std::vector<std::pair<float, float>> pts) {
    std::vector<raster::Point> corners;
    corners.reserve(pts.size());
    for (const auto& [x, y] : pts) corners.push_back({x, y});
    // Taken before the corners move into the lambda, because the move empties this vector.
    const raster::Box box = raster::boundsOf(corners);
    return {[corners = std::move(corners)](float x, float y) { return raster::polygonDistance(x, y, corners); },
            box.left, box.top, box.right, box.bottom};
}

Shape intersect(Shape a, Shape b) {
    // The overlap of both boxes: lefts 0 and 10 with rights 20 and 30 give 10 to 20. The distance
    // stays null until the lambda below is set.
    Shape both{nullptr, std::max(a.left, b.left), std::max(a.top, b.top), std::min(a.right, b.right),
               std::min(a.bottom, b.bottom)};
    both.distance = [a = std::move(a.distance), b = std::move(b.distance)](float x, float y) {
        // The larger distance is negative only where both are: -3 and 2 give 2, a point outside
        // the overlap.
        return std::max(a(x, y), b(x, y));
    };
    return both;
}

Font::Font(std::unique_ptr<raster::GlyphRaster> glyphs) : glyphs_(std::move(glyphs)) {}
Font::~Font() = default;

Result<std::unique_ptr<Font>> Font::load(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in) return fail("font not readable: " + path);
    std::vector<unsigned char> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    auto glyphs = raster::GlyphRaster::fromBytes(std::move(bytes));
    if (!glyphs) return fail("not a TrueType font: " + path);
    // The constructor is private, so std::make_unique could not reach it.
    return std::unique_ptr<Font>(new Font(std::move(glyphs)));
}

Canvas::Canvas(int width, int height)
    : width_(width), height_(height), pixels_(static_cast<std::size_t>(width * height) * 4, 255) {
    // Transparent white.
    for (std::size_t i = 3; i < pixels_.size(); i += 4) pixels_[i] = 0;
}

void Canvas::fill(const Shape& shape, const std::function<Rgba(float, float)>& paint) {
    // The lambda holds paint by reference, so it is valid only while this call runs.
    raster::fill({pixels_, width_, height_}, {shape.left, shape.top, shape.right, shape.bottom}, shape.distance,
                 [&paint](float x, float y) {
                     const Rgba c = paint(x, y);
                     return raster::Paint{c.r, c.g, c.b, c.a};
                 });
}

void Canvas::fill(const Shape& shape, Rgba colour) {
    fill(shape, [colour](float, float) { return colour; });
}

void Canvas::text(const Font& font, const std::string& text, float cx, float baseline, float pixelHeight,
                  float maxWidth, Rgba colour) {
    const raster::GlyphRaster& glyphs = *font.glyphs_;
    float width = glyphs.measure(text, pixelHeight);
    // A measured width of 200 against a maxWidth of 100 halves a pixel height of 20 to 10, and the
    // text then starts at cx - 50.
    if (width > maxWidth && width > 0) {
        // The scale is linear in the pixel height: shrink both alike.
        pixelHeight *= maxWidth / width;
        width = maxWidth;
    }
    glyphs.draw({pixels_, width_, height_}, text, cx - width / 2, baseline, pixelHeight,
                {colour.r, colour.g, colour.b, colour.a});
}

Result<std::string> Canvas::png() const {
    const std::vector<uint8_t> bytes = raster::encodePng(pixels_, width_, height_);
    // An empty result is taken as the encoder's failure.
    if (bytes.empty()) return fail("png encoding failed");
    return std::string(bytes.begin(), bytes.end());
}

}  // namespace taxi::server
