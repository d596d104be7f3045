// Painter: anti-aliased vector drawing into a picture, for the art made at
// start-up (sprites, icons, generated textures). Shapes are filled by their
// signed distance, so edges get one pixel of smooth coverage.
#pragma once

#include <span>
#include <string_view>

#include "platform/render/Image.h"
#include "platform/render/Rect.h"

namespace taxi {

class Font;

class Painter {
public:
    explicit Painter(Image& target) : image_(target) {}

    [[nodiscard]] Image& image() { return image_; }

    /// A rounded rectangle; a vertical gradient from `top` to `bottom`.
    void fillRoundedRect(const Rect& r, float radius, const Color& top, const Color& bottom);
    void fillRoundedRect(const Rect& r, float radius, const Color& c) { fillRoundedRect(r, radius, c, c); }
    /// The outline of a rounded rectangle, `width` pixels wide, inside its edge.
    void strokeRoundedRect(const Rect& r, float radius, float width, const Color& c);
    void fillCircle(const Vec2& centre, float radius, const Color& c);
    void fillCircleGradient(const Vec2& centre, float radius, const Color& top, const Color& bottom);
    void strokeCircle(const Vec2& centre, float radius, float width, const Color& c);
    /// A thick line with round ends.
    void line(const Vec2& a, const Vec2& b, float width, const Color& c);
    /// A filled polygon (any simple polygon, even-odd rule).
    void fillPolygon(std::span<const Vec2> points, const Color& c);
    /// A ring sector (a pie slice when inner is 0); angles in degrees, 0 up, clockwise.
    void fillArc(const Vec2& centre, float inner, float outer, float fromDeg, float toDeg, const Color& c);

    /// Text with its baseline's left end at `pen`.
    void text(const Font& font, std::string_view s, Vec2 pen, float size, const Color& c);
    /// Text centred on a point (both ways), with an optional shadow offset.
    void textCentered(const Font& font, std::string_view s, Vec2 centre, float size, const Color& c,
                      const Color& shadow = colors::kClear, float shadowOffset = 0);

private:
    template <typename Sdf, typename Shade>
    void coverage(const Rect& bounds, Sdf&& sdf, Shade&& shade);

    Image& image_;
};

}  // namespace taxi
