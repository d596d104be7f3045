/*
 * Draws the game screen's pictures in code: each helper paints one sprite on a clear canvas, and
 * addGameScreenArt files them in an atlas under the names by which they are looked up. One
 * gameScreenAtlas overload builds a fresh atlas, and the other wraps it in the runtime's art
 * cache. The mini-map's pictures are separate textures, drawn from the same city plan that the
 * scene is built from. Coordinates are pixels with y running down, and a null font leaves out
 * captions while the shapes stay.
 */
#include "content/GameScreenArt.h"

#include <cmath>
#include <vector>

#include "content/ArtCache.h"
#include "content/CityPlan.h"
#include "platform/core/AssetCache.h"
#include "platform/core/Runtime.h"
#include "platform/render/Image.h"
#include "platform/render/Texture.h"
#include "platform/ui/Painter.h"
#include "platform/ui/SpriteAtlas.h"

namespace taxi {

namespace {

const Color kWhite = colors::kWhite;
const Color kDark = rgb(0x1b2330, 0.82f);
const Color kYellow = rgb(0xffc928);
const Color kInk = rgb(0x20242b);

Image canvas(int w, int h) { return Image(w, h, Rgba8{0, 0, 0, 0}); }

// Paints a 64-pixel card with one clear pixel around it. An edge colour with zero alpha skips the
// outline, which is how the veils get none.
Image roundedPanel(const Color& top, const Color& bottom, const Color& edge) {
    Image img = canvas(64, 64);
    Painter p(img);
    p.fillRoundedRect({1, 1, 62, 62}, 18, top, bottom);
    if (edge.a > 0) p.strokeRoundedRect({1, 1, 62, 62}, 18, 3, edge);
    return img;
}

}  // namespace

Image circleButton(const Color& fill) {
    Image img = canvas(128, 128);
    Painter p(img);
    // The multiplier darkens red, green and blue to three quarters toward the gradient's end and
    // leaves alpha alone, so a translucent button stays equally translucent throughout.
    p.fillCircleGradient({64, 64}, 60, fill, fill * Color(0.75f, 0.75f, 0.75f, 1));
    p.strokeCircle({64, 64}, 60, 4, rgb(0xffffff, 0.8f));
    return img;
}

namespace {

Image arrow(bool left) {
    Image img = circleButton(rgb(0x2d3a4f, 0.85f));
    Painter p(img);
    // The sign mirrors the triangle about x = 64: the left arrow has its tip at 30 and its base at
    // 80, the right one its tip at 98 and its base at 48.
    const float s = left ? -1.0f : 1.0f;
    const Vec2 pts[] = {{64 + s * 34, 64}, {64 - s * 16, 30}, {64 - s * 16, 98}};
    p.fillPolygon(pts, kWhite);
    return img;
}

Image pedal(int w, int h, const Color& c) {
    Image img = canvas(w, h);
    Painter p(img);
    const float fw = static_cast<float>(w), fh = static_cast<float>(h);
    p.fillRoundedRect({2, 2, fw - 4, fh - 4}, 16, c, c * Color(0.6f, 0.6f, 0.6f, 1));
    p.strokeRoundedRect({2, 2, fw - 4, fh - 4}, 16, 4, rgb(0x111111, 0.8f));
    // Grooves start at 18 and repeat each 16 pixels while they stay above the bottom 14. A height
    // of 170 gives nine, the last at 146; a height of 120 gives six, the last at 98.
    for (float y = 18; y < fh - 14; y += 16) p.line({16, y}, {fw - 16, y}, 5, rgb(0x000000, 0.35f));
    return img;
}

Image sign(const Font* font, const char* text, const Color& c) {
    Image img = canvas(220, 70);
    Painter p(img);
    p.fillRoundedRect({2, 2, 216, 66}, 14, c, c * Color(0.7f, 0.7f, 0.7f, 1));
    p.strokeRoundedRect({2, 2, 216, 66}, 14, 4, kWhite);
    if (font) p.textCentered(*font, text, {110, 36}, 34, kWhite, rgb(0x000000, 0.5f), 2);
    return img;
}

// Puts a short caption on a round button; without a font the result is the plain button face.
Image glyphButton(const Font* font, const char* text, const Color& fill) {
    Image img = circleButton(fill);
    Painter p(img);
    if (font) p.textCentered(*font, text, {64, 66}, 46, kWhite, rgb(0x000000, 0.5f), 2);
    return img;
}

Image pauseIcon() {
    Image img = circleButton(rgb(0x2d3a4f, 0.85f));
    Painter p(img);
    // The bars cover x from 42 to 58 and from 70 to 86, which leaves a gap of 12 centred on the
    // 128-pixel face.
    p.fillRoundedRect({42, 34, 16, 60}, 4, kWhite);
    p.fillRoundedRect({70, 34, 16, 60}, 4, kWhite);
    return img;
}

Image tick() {
    Image img = canvas(64, 64);
    Painter p(img);
    p.line({12, 34}, {26, 48}, 9, rgb(0x4cd964));
    p.line({26, 48}, {54, 14}, 9, rgb(0x4cd964));
    return img;
}

Image tickBox() {
    Image img = canvas(64, 64);
    Painter p(img);
    p.fillRoundedRect({4, 4, 56, 56}, 10, rgb(0xffffff, 0.95f));
    p.strokeRoundedRect({4, 4, 56, 56}, 10, 4, kInk);
    return img;
}

Image clock() {
    Image img = canvas(64, 64);
    Painter p(img);
    p.fillCircle({32, 32}, 28, kWhite);
    p.strokeCircle({32, 32}, 28, 5, kInk);
    // The long hand, 18 pixels, points straight up, and the short one, about 14, points a little
    // below the right.
    p.line({32, 32}, {32, 14}, 5, kInk);
    p.line({32, 32}, {45, 38}, 5, kInk);
    return img;
}

Image coin(const Font* font) {
    Image img = canvas(64, 64);
    Painter p(img);
    p.fillCircleGradient({32, 32}, 28, rgb(0xffe066), rgb(0xe0a000));
    p.strokeCircle({32, 32}, 28, 3, rgb(0xa06800));
    if (font) p.textCentered(*font, "$", {32, 34}, 34, rgb(0x8a5a00));
    return img;
}

Image star() {
    Image img = canvas(64, 64);
    Painter p(img);
    std::vector<Vec2> pts;
    for (int i = 0; i < 10; ++i) {
        // Ten corners lie 36 degrees apart, alternating between radius 29 and 12. Starting at -90
        // degrees puts the first tip at the top, (32, 4), because y runs down; the sixth corner is
        // the notch at (32, 45).
        const float a = static_cast<float>(i) * 3.14159265f / 5 - 3.14159265f / 2;
        const float r = i % 2 == 0 ? 29.0f : 12.0f;
        pts.push_back({32 + r * std::cos(a), 33 + r * std::sin(a)});
    }
    p.fillPolygon(pts, rgb(0xffd23f));
    return img;
}

// A spanner lying across the icon, its open jaw at the top right.
Image spanner() {
    Image img = canvas(64, 64);
    Painter p(img);
    p.line({13, 51}, {36, 28}, 9, kWhite);
    p.fillCircle({13, 51}, 6, kWhite);
    const Vec2 head(43, 21);
    // The jaw is a ring with 15 to 75 degrees left open. The solid part crosses the 360-degree
    // mark, so it is drawn as two arcs, 75 to 360 and 0 to 15.
    p.fillArc(head, 6, 15, 75, 360, kWhite);
    p.fillArc(head, 6, 15, 0, 15, kWhite);
    return img;
}

Image tiltIcon() {
    Image img = canvas(128, 128);
    Painter p(img);
    // A phone turned a little, with curved arrows.
    const Vec2 c(64, 64);
    const float a = 0.35f;
    // Turns a point given relative to the centre by 0.35 radians, about 20 degrees, then moves it
    // to the centre. The corner (44, 24) lands near (97, 102). Screen and body use the same turn,
    // so they stay aligned.
    auto rot = [&](float x, float y) {
        return Vec2(c.x + x * std::cos(a) - y * std::sin(a), c.y + x * std::sin(a) + y * std::cos(a));
    };
    const Vec2 body[] = {rot(-44, -24), rot(44, -24), rot(44, 24), rot(-44, 24)};
    p.fillPolygon(body, kWhite);
    const Vec2 glass[] = {rot(-34, -16), rot(34, -16), rot(34, 16), rot(-34, 16)};
    p.fillPolygon(glass, rgb(0x3d6fb6));
    // The two arcs lie 180 degrees apart. Their inner radius of 52 just clears the phone, whose
    // corners are about 50 from the centre.
    p.fillArc(c, 52, 58, 300, 340, kYellow);
    p.fillArc(c, 52, 58, 120, 160, kYellow);
    return img;
}

Image buttonsIcon() {
    Image img = canvas(128, 128);
    Painter p(img);
    // The discs span x from 6 to 62 and from 66 to 122, so they stay 4 pixels apart, and the
    // triangles on them point outward.
    p.fillCircle({34, 64}, 28, kWhite);
    p.fillCircle({94, 64}, 28, kWhite);
    const Vec2 l[] = {{18, 64}, {42, 48}, {42, 80}};
    const Vec2 r[] = {{110, 64}, {86, 48}, {86, 80}};
    p.fillPolygon(l, kInk);
    p.fillPolygon(r, kInk);
    return img;
}

Image gift(const Font* font) {
    Image img = circleButton(rgb(0x2fb35b));
    Painter p(img);
    if (font) {
        p.textCentered(*font, "FREE", {64, 50}, 28, kWhite, rgb(0x000000, 0.5f), 2);
        p.textCentered(*font, "$10", {64, 84}, 32, kYellow, rgb(0x000000, 0.5f), 2);
    }
    return img;
}

std::shared_ptr<Texture> texture(Image img) {
    auto t = std::make_shared<Texture>(std::move(img));
    // Clamping keeps filtering at the border from blending in pixels of the opposite edge.
    t->setWrap(WrapMode::Clamp);
    return t;
}

}  // namespace

std::shared_ptr<SpriteAtlas> gameScreenAtlas(const Font* font) {
    auto atlas = std::make_shared<SpriteAtlas>();
    addGameScreenArt(*atlas, font);
    // Building comes after the last sprite is added; to put these sprites in a larger atlas, call
    // addGameScreenArt on it and build it afterwards.
    atlas->build();
    return atlas;
}

void addGameScreenArt(SpriteAtlas& atlas, const Font* font) {
    // The slice border of 20 must cover the rounded corners: a card's inset of 1 plus its radius
    // of 18 ends at 19. The middle 64 - 40 = 24 pixels are left to stretch. A larger radius needs
    // a larger border.
    const Vec4 slice(20, 20, 20, 20);
    atlas.add("panel", roundedPanel(kDark, rgb(0x0f141c, 0.88f), rgb(0xffffff, 0.25f)), slice);
    // The same card with nothing showing through, for prompts over other text.
    atlas.add("panel_solid", roundedPanel(rgb(0x1b2330), rgb(0x0f141c), rgb(0x5a6372)), slice);
    atlas.add("button", roundedPanel(rgb(0xffffff), rgb(0xcfd6df), rgb(0x000000, 0.3f)), slice);
    Image frame = canvas(64, 64);
    // The temporary painter draws straight into the image, so painting has to be finished before
    // the image is moved into the atlas. The same holds for the bars, the circle and the ring
    // below.
    Painter(frame).strokeRoundedRect({2, 2, 60, 60}, 16, 6, kYellow);
    atlas.add("frame", std::move(frame), slice);
    atlas.add("veil", roundedPanel(rgb(0x000000, 0.6f), rgb(0x000000, 0.6f), colors::kClear), slice);
    atlas.add("veil_deep", roundedPanel(rgb(0x000000, 0.82f), rgb(0x000000, 0.82f), colors::kClear), slice);
    Image bar = canvas(16, 128);
    Painter(bar).fillRoundedRect({1, 1, 14, 126}, 6, rgb(0xffffff));
    atlas.add("bar", std::move(bar));
    Image hbar = canvas(128, 16);
    Painter(hbar).fillRoundedRect({1, 1, 126, 14}, 6, rgb(0xffffff));
    atlas.add("hbar", std::move(hbar));
    Image circle = canvas(128, 128);
    Painter(circle).fillCircle({64, 64}, 62, kWhite);
    atlas.add("circle", std::move(circle));
    Image ring = canvas(128, 128);
    Painter(ring).strokeCircle({64, 64}, 60, 8, kYellow);
    atlas.add("ring", std::move(ring));
    atlas.add("for_hire", sign(font, "FOR HIRE", rgb(0x23a55a)));
    atlas.add("booked", sign(font, "BOOKED", rgb(0xd0342c)));
    atlas.add("pedal_acc", pedal(110, 170, rgb(0xbfc6cf)));
    atlas.add("pedal_brake", pedal(150, 120, rgb(0xbfc6cf)));
    atlas.add("arrow_left", arrow(true));
    atlas.add("arrow_right", arrow(false));
    atlas.add("handbrake", glyphButton(font, "HB", rgb(0xd0342c, 0.9f)));
    atlas.add("pause", pauseIcon());
    atlas.add("tick", tick());
    atlas.add("tickbox", tickBox());
    atlas.add("clock", clock());
    atlas.add("coin", coin(font));
    atlas.add("star", star());
    atlas.add("tilt", tiltIcon());
    atlas.add("buttons", buttonsIcon());
    atlas.add("gift", gift(font));
    atlas.add("spanner", spanner());
}

namespace miniMapArt {

std::shared_ptr<Texture> background() {
    constexpr int kSide = 256;
    Image img(kSide, kSide, Rgba8{20, 28, 38, 200});
    Painter p(img);
    // Pixels per world unit, so that the whole city fills the 256-pixel square.
    const float scale = static_cast<float>(kSide) / city::kSize;
    // The roads: light bands along the road lines, under the blocks.
    const float road = 2 * city::kRoadHalfWidth * scale;
    for (const float line : city::kRoadLines) {
        // A road line marks the middle of a road, so the band starts half a road width before it.
        // The same lines serve both directions, and the horizontal bands are measured from the
        // bottom edge because image rows run against z.
        const float at = line * scale - road / 2;
        p.fillRoundedRect({at, 0, road, kSide}, 0, rgb(0xc9d1da, 0.95f));
        p.fillRoundedRect({0, kSide - line * scale - road / 2, kSide, road}, 0, rgb(0xc9d1da, 0.95f));
    }
    // Blocks are painted after the roads, so they cover the bands wherever the two overlap. The
    // block's y holds world z: one reaching from z = 0 to half the city starts at row 128 and ends
    // at row 256.
    for (const city::Block& b : city::plan().blocks) {
        const Color c = b.use == city::BlockUse::Park    ? rgb(0x3f7a3a, 0.85f)
                        : b.use == city::BlockUse::Plaza ? rgb(0x8a8578, 0.85f)
                                                         : rgb(0x55606e, 0.85f);
        // Image rows run down the map: north (large z) at the top.
        p.fillRoundedRect({b.min.x * scale, (city::kSize - b.max.y) * scale, (b.max.x - b.min.x) * scale,
                           (b.max.y - b.min.y) * scale},
                          2, c);
    }
    p.strokeRoundedRect({0, 0, kSide, kSide}, 6, 3, rgb(0xffffff, 0.6f));
    return texture(std::move(img));
}

std::shared_ptr<Texture> player() {
    // An arrow pointing up (the way the taxi faces), white-rimmed so that it
    // reads over the roads and the blocks alike.
    Image img = canvas(64, 64);
    Painter p(img);
    const Vec2 rim[] = {{32, 1}, {61, 60}, {32, 46}, {3, 60}};
    const Vec2 body[] = {{32, 10}, {52, 52}, {32, 41}, {12, 52}};
    // The three shapes are stacked from largest to smallest, with tips at y = 1, 4 and 10. Filling
    // them in another order would bury the orange body or the white rim.
    p.fillPolygon(rim, rgb(0x101820, 0.75f));
    const Vec2 white[] = {{32, 4}, {57, 57}, {32, 44}, {7, 57}};
    p.fillPolygon(white, rgb(0xffffff));
    p.fillPolygon(body, rgb(0xff8a00));
    return texture(std::move(img));
}

std::shared_ptr<Texture> icon(bool pickUp, int layer) {
    const Color c = pickUp ? rgb(0xffd000) : rgb(0x39e66b);
    Image img = canvas(32, 32);
    Painter p(img);
    // The layers grow outward: a dot of radius 7, a ring at 11 and a fainter ring at 15. A layer
    // number other than 1 or 2 gives the outermost ring.
    if (layer == 1) {
        p.fillCircle({16, 16}, 7, c);
        p.strokeCircle({16, 16}, 7, 2, rgb(0x000000, 0.7f));
    } else if (layer == 2) {
        p.strokeCircle({16, 16}, 11, 2.5f, c);
    } else {
        p.strokeCircle({16, 16}, 15, 2, c * Color(1, 1, 1, 0.6f));
    }
    return texture(std::move(img));
}

}  // namespace miniMapArt

std::shared_ptr<SpriteAtlas> gameScreenAtlas(Runtime& runtime, const Font* font) {
    // The key records whether there was a font, so an atlas drawn without captions is not handed
    // to a caller that has one. It does not tell one font from another.
    return cachedAtlas(runtime.service<AssetCache>(), font ? "game-screen" : "game-screen-no-font",
                       [font] { return gameScreenAtlas(font); });
}

}  // namespace taxi
