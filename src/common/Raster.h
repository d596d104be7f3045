// Raster: straight-alpha RGBA8 drawing for pictures made in code, the game's
// generated art and the services' icons alike. Shapes are filled by their
// signed distance (negative inside), so edges get one pixel of smooth
// coverage without supersampling.
#pragma once

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <span>
#include <vector>

namespace taxi::raster {

/// A colour with components 0..1, not premultiplied.
struct Paint {
    float r = 0, g = 0, b = 0, a = 1;
};

/// Pixels as r, g, b, a bytes, rows top to bottom.
struct Target {
    std::span<std::uint8_t> bytes;
    int width = 0;
    int height = 0;
};

/// An axis-aligned box in pixels.
struct Box {
    float left = 0, top = 0, right = 0, bottom = 0;
};

using Point = std::array<float, 2>;

/// Blends a colour "over" one pixel; `coverage` (0..1) scales its alpha.
/// Pixels outside the target are left alone.
void blend(Target target, int x, int y, const Paint& colour, float coverage);

/// Fills the pixels of `bounds` (and one pixel around, for the soft edge)
/// whose centres lie inside `distance`, coloured by `shade(x, y)`.
template <typename Distance, typename Shade>
void fill(Target target, const Box& bounds, Distance&& distance, Shade&& shade) {
    const int x0 = std::max(0, static_cast<int>(std::floor(bounds.left)) - 1);
    const int y0 = std::max(0, static_cast<int>(std::floor(bounds.top)) - 1);
    const int x1 = std::min(target.width, static_cast<int>(std::ceil(bounds.right)) + 1);
    const int y1 = std::min(target.height, static_cast<int>(std::ceil(bounds.bottom)) + 1);
    for (int y = y0; y < y1; ++y)
        for (int x = x0; x < x1; ++x) {
            const float px = static_cast<float>(x) + 0.5f, py = static_cast<float>(y) + 0.5f;
            const float coverage = std::clamp(0.5f - distance(px, py), 0.0f, 1.0f);
            if (coverage > 0) blend(target, x, y, shade(px, py), coverage);
        }
}

/// Signed distances to common shapes.
[[nodiscard]] float roundedBoxDistance(float x, float y, const Box& box, float radius);
[[nodiscard]] float segmentDistance(float x, float y, Point a, Point b);
/// Any simple polygon, by the even-odd rule.
[[nodiscard]] float polygonDistance(float x, float y, std::span<const Point> points);
/// The box around some points.
[[nodiscard]] Box boundsOf(std::span<const Point> points);

/// The pixels as a PNG file (RGBA, 8 bits a channel); empty on failure.
[[nodiscard]] std::vector<std::uint8_t> encodePng(std::span<const std::uint8_t> bytes, int width, int height);

}  // namespace taxi::raster
