/*
 * Each shape is described by a distance function, negative inside and positive outside, and by a
 * function giving the colour at a point. coverage() hands both to raster::fill together with a box
 * that limits the pixels visited; polygons call raster::fill themselves. Text goes to the font
 * instead. Coordinates are in pixels with y growing downwards.
 */
#include "platform/ui/Painter.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "common/Raster.h"
#include "platform/ui/Font.h"

namespace taxi {

namespace {

raster::Paint paint(const Color& c) { return {c.r, c.g, c.b, c.a}; }
// Rect holds a corner and a size, whereas Box takes the two opposite corners.
raster::Box box(const Rect& r) { return {r.x, r.y, r.xMax(), r.yMax()}; }
raster::Point point(const Vec2& p) { return {p.x, p.y}; }

}  // namespace

// The box must enclose the whole shape, since anything outside it is not drawn.
template <typename Sdf, typename Shade>
void Painter::coverage(const Rect& bounds, Sdf&& sdf, Shade&& shade) {
    raster::fill(
        image_.target(), box(bounds), [&](float x, float y) { return sdf(Vec2(x, y)); },
        [&](float x, float y) { return paint(shade(Vec2(x, y))); });
}

void Painter::fillRoundedRect(const Rect& r, float radius, const Color& top, const Color& bottom) {
    coverage(
        r, [&](const Vec2& p) { return raster::roundedBoxDistance(p.x, p.y, box(r), radius); },
        [&](const Vec2& p) {
            // At r.y = 10 and height 20, a pixel at y = 15 is a quarter of the way to the bottom
            // colour. The floor of 1 avoids dividing by zero for a flat rectangle.
            return glm::mix(top, bottom, std::clamp((p.y - r.y) / std::max(1.0f, r.height), 0.0f, 1.0f));
        });
}

void Painter::strokeRoundedRect(const Rect& r, float radius, float width, const Color& c) {
    coverage(
        r,
        [&](const Vec2& p) {
            const float d = raster::roundedBoxDistance(p.x, p.y, box(r), radius);
            // Cuts the inner part away: with width 3, d = -1 gives -1, inside the outline, while d
            // = -5 gives 2, outside it.
            return std::max(d, -d - width);
        },
        [&](const Vec2&) { return c; });
}

void Painter::fillCircle(const Vec2& centre, float radius, const Color& c) { fillCircleGradient(centre, radius, c, c); }

void Painter::fillCircleGradient(const Vec2& centre, float radius, const Color& top, const Color& bottom) {
    const Rect b{centre.x - radius, centre.y - radius, radius * 2, radius * 2};
    coverage(
        b, [&](const Vec2& p) { return glm::length(p - centre) - radius; },
        [&](const Vec2& p) {
            return glm::mix(top, bottom, std::clamp((p.y - b.y) / std::max(1.0f, b.height), 0.0f, 1.0f));
        });
}

void Painter::strokeCircle(const Vec2& centre, float radius, float width, const Color& c) {
    const Rect b{centre.x - radius, centre.y - radius, radius * 2, radius * 2};
    // The ring's middle line lies half a width inside the radius, so radius 10 and width 2 cover 8
    // to 10 and the box of the full circle is enough.
    coverage(
        b, [&](const Vec2& p) { return std::abs(glm::length(p - centre) - (radius - width * 0.5f)) - width * 0.5f; },
        [&](const Vec2&) { return c; });
}

void Painter::line(const Vec2& a, const Vec2& b, float width, const Color& c) {
    const float h = width * 0.5f;
    // Grown by half the width on every side, which leaves room for the round ends.
    const Rect bounds{std::min(a.x, b.x) - h, std::min(a.y, b.y) - h, std::abs(a.x - b.x) + width,
                      std::abs(a.y - b.y) + width};
    coverage(
        bounds, [&](const Vec2& p) { return raster::segmentDistance(p.x, p.y, point(a), point(b)) - h; },
        [&](const Vec2&) { return c; });
}

void Painter::fillPolygon(std::span<const Vec2> pts, const Color& c) {
    // Fewer than three corners enclose no area, so nothing is drawn.
    if (pts.size() < 3) return;
    std::vector<raster::Point> corners;
    corners.reserve(pts.size());
    for (const Vec2& p : pts) corners.push_back(point(p));
    raster::fill(
        image_.target(), raster::boundsOf(corners),
        [&](float x, float y) { return raster::polygonDistance(x, y, corners); },
        [&](float, float) { return paint(c); });
}

// Angles are compared without wrapping, so pass 0 <= fromDeg <= toDeg <= 360 and draw a sector
// that crosses straight up as two.
void Painter::fillArc(const Vec2& centre, float inner, float outer, float fromDeg, float toDeg, const Color& c) {
    const Rect b{centre.x - outer, centre.y - outer, outer * 2, outer * 2};
    coverage(
        b,
        [&](const Vec2& p) {
            const Vec2 d = p - centre;
            const float r = glm::length(d);
            // Negative only between the two radii; with inner 0 just the outer edge counts.
            float radial = std::max(r - outer, inner - r);
            // Angle from straight up, clockwise on screen (y down).
            float a = std::atan2(d.x, -d.y) * math::kRad2Deg;
            // atan2 gives -180 to 180; a point straight left comes out as -90 and becomes 270.
            if (a < 0) a += 360;
            const bool inAngle = a >= fromDeg && a <= toDeg;
            if (!inAngle) {
                // Distance to the nearer edge ray, approximated along the circle.
                const float da = std::min(std::abs(math::deltaAngle(a, fromDeg)), std::abs(math::deltaAngle(a, toDeg)));
                // Turns the angle into an arc length in pixels: 2 degrees past an edge at r = 50
                // is about 1.7 pixels outside.
                radial = std::max(radial, da * math::kDeg2Rad * r);
            }
            return radial;
        },
        [&](const Vec2&) { return c; });
}

void Painter::text(const Font& font, std::string_view s, Vec2 pen, float size, const Color& c) {
    font.rasterize(image_, s, pen, size, c);
}

void Painter::textCentered(const Font& font, std::string_view s, Vec2 centre, float size, const Color& c,
                           const Color& shadow, float shadowOffset) {
    const float w = font.measure(s, size);
    // Cap height is about 0.72 of the pixel size for DejaVu; centre on it.
    const Vec2 pen(centre.x - w * 0.5f, centre.y + size * 0.36f);
    // The shadow goes first so the text lies over it; a clear shadow colour, the default, skips
    // it.
    if (shadow.a > 0) font.rasterize(image_, s, pen + Vec2(0, shadowOffset), size, shadow);
    font.rasterize(image_, s, pen, size, c);
}

}  // namespace taxi
