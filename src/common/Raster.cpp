/*
 * Blends paint into RGBA rasters of four bytes per pixel, measures distances to shapes and encodes
 * finished pictures as PNG. The distance functions for boxes and polygons are signed, negative
 * inside.
 */
#include "common/Raster.h"

#define STB_IMAGE_WRITE_IMPLEMENTATION
#define STB_IMAGE_WRITE_STATIC
#define STBI_WRITE_NO_STDIO
#include <stb_image_write.h>

namespace taxi::raster {

void blend(Target target, int x, int y, const Paint& c, float coverage) {
    // Pixels outside the target are skipped, so callers may draw shapes that hang over the edge.
    if (x < 0 || y < 0 || x >= target.width || y >= target.height) return;
    const float a = std::clamp(c.a * coverage, 0.0f, 1.0f);
    if (a <= 0) return;
    std::uint8_t* d =
        target.bytes.data() +
        (static_cast<std::size_t>(y) * static_cast<std::size_t>(target.width) + static_cast<std::size_t>(x)) * 4;
    const float da = static_cast<float>(d[3]) / 255.0f;
    // Colours are stored without alpha multiplied in, so the weighted sum is divided by the
    // resulting alpha. White at 0.5 over opaque black gives alpha 1 and 0.5 per channel, stored as
    // 128; over an empty pixel the paint keeps its own colour.
    const float outA = a + da * (1 - a);
    const float src[3] = {c.r, c.g, c.b};
    for (int i = 0; i < 3; ++i) {
        const float dst = static_cast<float>(d[i]) / 255.0f;
        const float v = outA > 0 ? (src[i] * a + dst * da * (1 - a)) / outA : 0.0f;
        d[i] = static_cast<std::uint8_t>(std::lround(std::clamp(v, 0.0f, 1.0f) * 255.0f));
    }
    d[3] = static_cast<std::uint8_t>(std::lround(std::clamp(outA, 0.0f, 1.0f) * 255.0f));
}

float roundedBoxDistance(float x, float y, const Box& box, float radius) {
    const float halfW = (box.right - box.left) * 0.5f, halfH = (box.bottom - box.top) * 0.5f;
    // A radius beyond half the shorter side would make the corners overlap, so it is cut to that.
    radius = std::min({radius, halfW, halfH});
    const float qx = std::abs(x - (box.left + halfW)) - halfW + radius;
    const float qy = std::abs(y - (box.top + halfH)) - halfH + radius;
    // The first term counts outside the inner box, the second inside it. For a box from 0 to 10
    // with radius 2, the point (13, 5) has qx 5 and qy -3, giving 5 + 0 - 2 = 3; the centre gives
    // 0 - 3 - 2 = -5.
    return std::hypot(std::max(qx, 0.0f), std::max(qy, 0.0f)) + std::min(std::max(qx, qy), 0.0f) - radius;
}

float segmentDistance(float x, float y, Point a, Point b) {
    const float ex = b[0] - a[0], ey = b[1] - a[1];
    const float wx = x - a[0], wy = y - a[1];
    const float length2 = ex * ex + ey * ey;
    // Clamping t keeps the nearest point on the segment; when both ends coincide, the distance to
    // that point is used.
    const float t = length2 > 0 ? std::clamp((wx * ex + wy * ey) / length2, 0.0f, 1.0f) : 0.0f;
    return std::hypot(wx - ex * t, wy - ey * t);
}

float polygonDistance(float x, float y, std::span<const Point> pts) {
    float best = 1e9f;
    bool inside = false;
    // Starting j at the last point closes the outline. Without points the loop does not run and
    // the result is 1e9.
    for (std::size_t i = 0, j = pts.size() - 1; i < pts.size(); j = i++) {
        best = std::min(best, segmentDistance(x, y, pts[j], pts[i]));
        const auto [xi, yi] = pts[i];
        const auto [xj, yj] = pts[j];
        // Each edge crossed to the right of the point flips the flag. The first test also rules
        // out level edges, so the division never has yj equal to yi.
        if ((yi > y) != (yj > y) && x < (xj - xi) * (y - yi) / (yj - yi) + xi) inside = !inside;
    }
    return inside ? -best : best;
}

Box boundsOf(std::span<const Point> pts) {
    // Without points the box stays inside out, with left greater than right.
    Box b{1e9f, 1e9f, -1e9f, -1e9f};
    for (const auto& [x, y] : pts) {
        b.left = std::min(b.left, x);
        b.top = std::min(b.top, y);
        b.right = std::max(b.right, x);
        b.bottom = std::max(b.bottom, y);
    }
    return b;
}

std::vector<std::uint8_t> encodePng(std::span<const std::uint8_t> bytes, int width, int height) {
    std::vector<std::uint8_t> out;
    if (width <= 0 || height <= 0 ||
        bytes.size() != static_cast<std::size_t>(width) * static_cast<std::size_t>(height) * 4)
        return out;
    const int ok = stbi_write_png_to_func(
        [](void* context, void* data, int size) {
            auto* o = static_cast<std::vector<std::uint8_t>*>(context);
            const auto* p = static_cast<const std::uint8_t*>(data);
            // Data is appended, so output handed over in several calls stays in order.
            o->insert(o->end(), p, p + size);
        },
        &out, width, height, 4, bytes.data(), width * 4);
    if (!ok) out.clear();
    return out;
}

}  // namespace taxi::raster
