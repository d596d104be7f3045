/*
 * Paints the garage screen's pictures in code and collects them in a sprite atlas. Each icon
 * function starts from a coloured round badge or a transparent canvas, draws shapes over it in
 * order, later ones covering earlier ones, and returns the image. garageAtlas adds them under
 * fixed names to the game screen's art, so one atlas serves both sets.
 */
#include "content/GarageArt.h"

#include <array>
#include <cmath>

#include "content/GameScreenArt.h"
#include "platform/render/Image.h"
#include "platform/ui/Painter.h"
#include "platform/ui/SpriteAtlas.h"

namespace taxi {

namespace {

const Color kWhite = colors::kWhite;
const Color kInk = rgb(0x20242b);
const Color kYellow = rgb(0xffc928);

Image canvas(int w, int h) { return Image(w, h, Rgba8{0, 0, 0, 0}); }

// The point at distance r from c. As image y grows downward, angles turn clockwise on screen: 0 is
// right, 90 down, 180 left and 270 up.
Vec2 polar(const Vec2& c, float r, float deg) {
    const float a = deg * math::kDeg2Rad;
    return {c.x + r * std::cos(a), c.y + r * std::sin(a)};
}

Image speedIcon() {
    Image img = circleButton(rgb(0xd2463c));
    Painter p(img);
    const Vec2 c(64, 76);
    // Image y grows downward: the dial spans the upper half, 200° to 340°.
    p.fillArc(c, 30, 40, 180, 360, kWhite);
    // Seven ticks 30° apart, from 180° at the left over 270° at the top to 360° at the right.
    for (int i = 0; i <= 6; ++i) p.line(polar(c, 22, 180 + 30.0f * i), polar(c, 30, 180 + 30.0f * i), 4, kWhite);
    p.line(c, polar(c, 34, 305), 7, kYellow);
    p.fillCircle(c, 8, kWhite);
    return img;
}

Image paintIcon() {
    Image img = circleButton(rgb(0x8e44ad));
    Painter p(img);
    // A paint drop: round bottom, pointed top.
    const std::array<Vec2, 3> tip = {Vec2(64, 24), Vec2(40, 70), Vec2(88, 70)};
    p.fillPolygon(tip, kWhite);
    // Wide enough to hide the base of the triangle: at y = 70 the circle covers about 39.7 to
    // 88.3, the triangle 40 to 88.
    p.fillCircle({64, 76}, 25, kWhite);
    p.fillArc({64, 76}, 13, 19, 100, 170, rgb(0x8e44ad, 0.6f));
    return img;
}

Image steerIcon() {
    Image img = circleButton(rgb(0x3a78d8));
    Painter p(img);
    const Vec2 c(64, 66);
    p.strokeCircle(c, 36, 10, kWhite);
    p.fillCircle(c, 11, kWhite);
    for (const float deg : {180.0f, 0.0f, 90.0f}) p.line(c, polar(c, 34, deg), 9, kWhite);
    return img;
}

Image repairIcon() {
    Image img = circleButton(rgb(0x2fae5c));
    Painter p(img);
    // A spanner across the badge: handle, open jaw at the top right.
    p.line({40, 92}, {80, 52}, 14, kWhite);
    p.fillCircle({86, 46}, 20, kWhite);
    const std::array<Vec2, 4> jaw = {Vec2(86, 46), Vec2(96, 20), Vec2(112, 36), Vec2(86, 46)};
    // Painted in the badge's own colour, so it looks like a gap in the white head. Change both
    // colours together.
    p.fillPolygon(jaw, rgb(0x2fae5c));
    p.fillCircle({40, 92}, 8, kWhite);
    return img;
}

Image tyreIcon() {
    Image img = circleButton(rgb(0xe67e22));
    Painter p(img);
    const Vec2 c(64, 66);
    p.fillCircle(c, 40, kInk);
    // The treads end at radius 41, one beyond the tyre's 40, which roughens its outline.
    for (int i = 0; i < 16; ++i) p.line(polar(c, 34, 22.5f * i), polar(c, 41, 22.5f * i), 5, rgb(0x000000));
    p.fillCircle(c, 22, rgb(0xc9ced6));
    p.strokeCircle(c, 22, 3, kWhite);
    for (int i = 0; i < 5; ++i) p.fillCircle(polar(c, 12, 72.0f * i - 90), 3.5f, rgb(0x6b7380));
    p.fillCircle(c, 5, rgb(0x6b7380));
    return img;
}

Image lockBadge() {
    Image img = canvas(96, 96);
    Painter p(img);
    p.fillCircle({48, 50}, 44, rgb(0x000000, 0.55f));
    p.strokeCircle({48, 36}, 14, 7, rgb(0xdfe4ea));
    // Drawn after the shackle so that it covers the lower part of the ring.
    p.fillRoundedRect({26, 38, 44, 34}, 7, rgb(0xffd24a), rgb(0xe09a00));
    p.fillCircle({48, 52}, 5, kInk);
    p.line({48, 54}, {48, 63}, 4, kInk);
    return img;
}

// Four segments; the filled sprite's fill amount shows (level + 1) of them.
Image meter(bool filled) {
    // Four steps of 50 make up the 200 width, with 3 free on each side of a segment. A fill of 2/4
    // cuts at x = 100, in the gap between 97 and 103, so no segment is shown in part.
    Image img = canvas(200, 28);
    Painter p(img);
    for (int i = 0; i < 4; ++i) {
        const Rect r{3.0f + 50.0f * static_cast<float>(i), 4, 44, 20};
        if (filled)
            p.fillRoundedRect(r, 6, rgb(0x7dff9a), rgb(0x2fae5c));
        else
            p.fillRoundedRect(r, 6, rgb(0x000000, 0.45f));
        p.strokeRoundedRect(r, 6, 2, rgb(0xffffff, filled ? 0.7f : 0.2f));
    }
    return img;
}

Image card() {
    Image img = canvas(64, 64);
    Painter p(img);
    p.fillRoundedRect({1, 1, 62, 62}, 14, rgb(0x2a3546, 0.96f), rgb(0x161d28, 0.96f));
    p.strokeRoundedRect({1, 1, 62, 62}, 14, 2, rgb(0xffffff, 0.3f));
    return img;
}

}  // namespace

std::shared_ptr<SpriteAtlas> garageAtlas(const Font* font) {
    auto atlas = std::make_shared<SpriteAtlas>();
    addGameScreenArt(*atlas, font);
    atlas->add("icon_speed", speedIcon());
    atlas->add("icon_paint", paintIcon());
    atlas->add("icon_steer", steerIcon());
    atlas->add("icon_repair", repairIcon());
    atlas->add("icon_tyre", tyreIcon());
    atlas->add("lock", lockBadge());
    atlas->add("meter_back", meter(false));
    atlas->add("meter_fill", meter(true));
    // The border of 18 is larger than the corners, which end at 15, so they keep their shape when
    // the card is stretched.
    atlas->add("garage_card", card(), Vec4(18, 18, 18, 18));
    atlas->build();
    return atlas;
}

}  // namespace taxi
