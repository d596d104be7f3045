/*
 * Draws shapes by measuring, for each pixel near them, a signed distance to the outline: negative
 * inside, positive outside. The shape methods build a bounding box, a distance function and a
 * colour function, and coverage() turns these into blended pixels. Text skips that path and goes
 * straight to the font's rasterizer. All of it lands in the one image the painter refers to, so
 * later calls draw over earlier ones.
 */
#include "platform/ui/Painter.h"

#include <algorithm>
#include <cmath>

#include "platform/ui/Font.h"

namespace taxi {

namespace {

// The radius is capped at half the shorter side, so a 20 by 10 box asked for radius 8 gets 5.
// Folding p into one quadrant with abs() lets a single corner stand for all four; the min() term
// supplies the negative distance inside.
float roundedBoxSdf(const Vec2& p, const Rect& r, float radius) {
    const Vec2 c = r.center();
    const Vec2 half(r.width * 0.5f, r.height * 0.5f);
    radius = std::min({radius, half.x, half.y});
    const Vec2 q = glm::abs(p - c) - half + Vec2(radius);
    return glm::length(glm::max(q, Vec2(0))) + std::min(std::max(q.x, q.y), 0.0f) - radius;
}

// Projects p onto the segment and clamps to its ends, which gives lines their round caps. When a
// equals b the dot product is 0, so t stays 0 and the result is the distance to that point, with
// no division by zero.
float segmentDistance(const Vec2& p, const Vec2& a, const Vec2& b) {
    const Vec2 ab = b - a;
    const float t = glm::dot(ab, ab) > 0 ? std::clamp(glm::dot(p - a, ab) / glm::dot(ab, ab), 0.0f, 1.0f) : 0.0f;
    return glm::length(p - (a + ab * t));
}

}  // namespace

// Bounds must enclose the whole shape, since pixels outside them are not tested. They grow by a
// pixel to catch the soft edge, then are cut to the image, so a shape wholly outside it runs no
// iterations.
template <typename Sdf, typename Shade>
void Painter::coverage(const Rect& bounds, Sdf&& sdf, Shade&& shade) {
    const int x0 = std::max(0, static_cast<int>(std::floor(bounds.x - 1)));
    const int y0 = std::max(0, static_cast<int>(std::floor(bounds.y - 1)));
    const int x1 = std::min(image_.width(), static_cast<int>(std::ceil(bounds.xMax() + 1)));
    const int y1 = std::min(image_.height(), static_cast<int>(std::ceil(bounds.yMax() + 1)));
    for (int y = y0; y < y1; ++y)
        for (int x = x0; x < x1; ++x) {
            const Vec2 p(static_cast<float>(x) + 0.5f, static_cast<float>(y) + 0.5f);
            // The edge ramp is one pixel wide: distance -0.5 gives full cover, 0 gives half and
            // 0.5 gives none.
            const float cov = std::clamp(0.5f - sdf(p), 0.0f, 1.0f);
            if (cov > 0) image_.blend(x, y, shade(p), cov);
        }
}

void Painter::fillRoundedRect(const Rect& r, float radius, const Color& top, const Color& bottom) {
    // The divisor is at least 1, so a rectangle of zero height does not divide by zero.
    coverage(
        r, [&](const Vec2& p) { return roundedBoxSdf(p, r, radius); },
        [&](const Vec2& p) { return glm::mix(top, bottom, std::clamp((p.y - r.y) / std::max(1.0f, r.height), 0.0f, 1.0f)); });
}

void Painter::strokeRoundedRect(const Rect& r, float radius, float width, const Color& c) {
    // Intersects the box with everything less than width inside its edge. With width 2, d = -1
    // gives -1 (in the band), while d = -3 gives 1 (in the hollow middle).
    coverage(
        r, [&](const Vec2& p) { const float d = roundedBoxSdf(p, r, radius); return std::max(d, -d - width); },
        [&](const Vec2&) { return c; });
}

void Painter::fillCircle(const Vec2& centre, float radius, const Color& c) { fillCircleGradient(centre, radius, c, c); }

void Painter::fillCircleGradient(const Vec2& centre, float radius, const Color& top, const Color& bottom) {
    const Rect b{centre.x - radius, centre.y - radius, radius * 2, radius * 2};
    coverage(
        b, [&](const Vec2& p) { return glm::length(p - centre) - radius; },
        [&](const Vec2& p) { return glm::mix(top, bottom, std::clamp((p.y - b.y) / std::max(1.0f, b.height), 0.0f, 1.0f)); });
}

void Painter::strokeCircle(const Vec2& centre, float radius, float width, const Color& c) {
    const Rect b{centre.x - radius, centre.y - radius, radius * 2, radius * 2};
    // The band is centred half a width inside the radius, so the stroke never passes it: radius 10
    // and width 2 cover distances 8 to 10.
    coverage(
        b, [&](const Vec2& p) { return std::abs(glm::length(p - centre) - (radius - width * 0.5f)) - width * 0.5f; },
        [&](const Vec2&) { return c; });
}

void Painter::line(const Vec2& a, const Vec2& b, float width, const Color& c) {
    const float h = width * 0.5f;
    // Half the width is added on every side so the round caps fit in the box.
    const Rect box{std::min(a.x, b.x) - h, std::min(a.y, b.y) - h, std::abs(a.x - b.x) + width, std::abs(a.y - b.y) + width};
    coverage(
        box, [&](const Vec2& p) { return segmentDistance(p, a, b) - h; }, [&](const Vec2&) { return c; });
}

void Painter::fillPolygon(std::span<const Vec2> pts, const Color& c) {
    if (pts.size() < 3) return;
    Vec2 lo = pts[0], hi = pts[0];
    for (const Vec2& p : pts) {
        lo = glm::min(lo, p);
        hi = glm::max(hi, p);
    }
    coverage(
        {lo.x, lo.y, hi.x - lo.x, hi.y - lo.y},
        [&](const Vec2& p) {
            float d = 1e9f;
            bool inside = false;
            // j trails i and starts at the last point, so the closing edge is included without
            // repeating the first point.
            for (std::size_t i = 0, j = pts.size() - 1; i < pts.size(); j = i++) {
                d = std::min(d, segmentDistance(p, pts[j], pts[i]));
                // Each edge that crosses p's row to the right of p flips the parity. A horizontal
                // edge has both ends on the same side, so the division below is not reached with a
                // zero height.
                if ((pts[i].y > p.y) != (pts[j].y > p.y) &&
                    p.x < (pts[j].x - pts[i].x) * (p.y - pts[i].y) / (pts[j].y - pts[i].y) + pts[i].x)
                    inside = !inside;
            }
            return inside ? -d : d;
        },
        [&](const Vec2&) { return c; });
}

void Painter::fillArc(const Vec2& centre, float inner, float outer, float fromDeg, float toDeg, const Color& c) {
    const Rect b{centre.x - outer, centre.y - outer, outer * 2, outer * 2};
    coverage(
        b,
        [&](const Vec2& p) {
            const Vec2 d = p - centre;
            const float r = glm::length(d);
            float radial = std::max(r - outer, inner - r);
            // Angle from straight up, clockwise on screen (y down).
            float a = std::atan2(d.x, -d.y) * math::kRad2Deg;
            // Moves the left half from negative angles to 180..360: straight left is 270, not -90.
            if (a < 0) a += 360;
            const bool inAngle = a >= fromDeg && a <= toDeg;
            if (!inAngle) {
                // Distance to the nearer edge ray, approximated along the circle.
                const float da = std::min(std::abs(math::deltaAngle(a, fromDeg)), std::abs(math::deltaAngle(a, toDeg)));
                // Turns the angle past the edge into pixels so the side edges soften too: 10
                // degrees at r = 50 is about 8.7 pixels.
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
    // The shadow goes first so the text covers it; zero alpha skips it.
    if (shadow.a > 0) font.rasterize(image_, s, pen + Vec2(0, shadowOffset), size, shadow);
    font.rasterize(image_, s, pen, size, c);
}

}  // namespace taxi
