/*
 * Draws the game's 2D pictures in code and packs them into one SpriteAtlas under string names.
 * Small helpers each paint one family of pictures (cards, badges, tabs, faces, stars) into an
 * Image with fixed pixel coordinates, and buildSpriteArt calls them, adds the one-off pictures
 * inline and finishes with build(). Within a picture the order of the calls is the layering:
 * shadow first, then body, rim and symbol. Pictures that are meant to stretch are added with a
 * border for nine-slicing, which has to enclose their rounded corners.
 */
#include "content/SpriteArt.h"

#include <array>
#include <cctype>
#include <cmath>
#include <string>

#include "platform/render/Color.h"
#include "platform/ui/Font.h"
#include "platform/ui/Painter.h"
#include "platform/ui/SpriteAtlas.h"

namespace taxi {

namespace {

constexpr Color kInk{0.08f, 0.09f, 0.12f, 1};
// Translucent black, painted before a shape and a few pixels lower, so only its bottom edge shows.
constexpr Color kShadow{0, 0, 0, 0.35f};

Color shade(const Color& c, float k) { return Color(glm::clamp(Vec3(c) * k, Vec3(0), Vec3(1)), c.a); }

// A rounded card filling the picture: drop shadow, gradient body (lighter
// at the top by `relief`) and a light rim.
Image card(int w, int h, float radius, const Color& base, float relief, float rim) {
    Image img(w, h);
    Painter p(img);
    const float fw = static_cast<float>(w), fh = static_cast<float>(h);
    // The shadow ends 3 pixels below the body: at h = 72 the body covers y 1 to 68 and the shadow
    // 3 to 71. The body's middle is therefore slightly above the picture's, which is why captions
    // on 56-pixel cards are centred at y 26 instead of 28.
    p.fillRoundedRect({1, 3, fw - 2, fh - 4}, radius, kShadow);
    p.fillRoundedRect({1, 1, fw - 2, fh - 5}, radius, shade(base, 1 + relief), shade(base, 1 - relief));
    p.strokeRoundedRect({1, 1, fw - 2, fh - 5}, radius, 2, {1, 1, 1, rim});
    return img;
}

// A glossy button slab: a card with a sheen over its top half.
Image slab(int w, int h, float radius, const Color& base) {
    Image img = card(w, h, radius, base, 0.25f, 0.45f);
    // Inset by 4 pixels from the body's sides and 3 from its top. On a 96 by 72 slab the sheen is
    // 86 wide and about 28 high, fading from 0.22 to 0.04 alpha so that it has no hard lower edge.
    Painter(img).fillRoundedRect({5, 4, static_cast<float>(w) - 10, (static_cast<float>(h) - 5) * 0.42f}, radius * 0.8f,
                                 {1, 1, 1, 0.22f}, {1, 1, 1, 0.04f});
    return img;
}

// A round badge with an icon drawn by `icon` in a 0..1 box mapped onto it, and a caption below.
template <typename Icon>
Image roundIcon(const Font& bold, const Color& base, std::string_view caption, Icon&& icon) {
    // The badge and its caption share a 160-pixel square: the circle spans y 6 to 130, its shadow
    // reaches 134, and the caption pill fills 134 to 158. Changing the radius or the centre means
    // moving the pill as well.
    constexpr int kSide = 160;
    Image img(kSide, kSide);
    Painter p(img);
    const Vec2 c(80, 68);
    p.fillCircle(c + Vec2(0, 4), 62, kShadow);
    p.fillCircleGradient(c, 62, shade(base, 1.3f), shade(base, 0.7f));
    p.strokeCircle(c, 62, 4, {1, 1, 1, 0.8f});
    // Angles run in degrees clockwise from the top, so a highlight across the top is drawn as two
    // 60-degree arcs that meet at 0.
    p.fillArc(c, 0, 54, 300, 360, {1, 1, 1, 0.12f});
    p.fillArc(c, 0, 54, 0, 60, {1, 1, 1, 0.12f});
    // The icon receives the badge's centre and a half-size of 36, and places its parts as
    // fractions of that. An offset of -s * 0.55f is about 20 pixels, well inside the radius of 62.
    icon(p, c, 36.0f);
    if (!caption.empty()) {
        // More than 8 characters drop to the smaller size: "SOUND ON" has 8 and stays at 20,
        // "SOUND OFF" has 9 and gets 17. The pill follows the measured text with 9 pixels to spare
        // on each side.
        const float size = caption.size() > 8 ? 17.0f : 20.0f;
        const float w = bold.measure(caption, size) + 18;
        p.fillRoundedRect({80 - w * 0.5f, 134, w, 24}, 12, {0.1f, 0.1f, 0.14f, 0.85f});
        p.textCentered(bold, caption, {80, 146}, size, colors::kWhite);
    }
    return img;
}

// Traces a small box on the left that widens into a cone on the right. The shape ends at 0.1 s
// right of `c`, which leaves room there for sound waves or a cross.
void speaker(Painter& p, const Vec2& c, float s, const Color& ink) {
    const std::array<Vec2, 6> body = {c + Vec2(-s * 0.9f, -s * 0.35f), c + Vec2(-s * 0.45f, -s * 0.35f),
                                      c + Vec2(s * 0.1f, -s * 0.85f),  c + Vec2(s * 0.1f, s * 0.85f),
                                      c + Vec2(-s * 0.45f, s * 0.35f), c + Vec2(-s * 0.9f, s * 0.35f)};
    p.fillPolygon(body, ink);
}

Image tab(const Font& bold, std::string_view caption, bool on) {
    Image img = card(200, 56, 16, on ? rgb(0xf2b705) : rgb(0x44506a), 0.2f, on ? 0.7f : 0.25f);
    Painter p(img);
    // "MY WORLD RANKING" has 16 characters and takes the smaller size to fit the 200-pixel tab;
    // the shorter captions use 20.
    p.textCentered(bold, caption, {100, 26}, caption.size() > 12 ? 17.0f : 20.0f,
                   on ? kInk : Color{0.85f, 0.88f, 0.95f, 1});
    return img;
}

// The own row is amber, deep enough for white text and yellow stars on it.
Image strip(bool selected) {
    // The corner radius of 14 plus the shadow margin stays inside the 20-pixel slice border this
    // picture is added with, so stretching a row does not distort its corners.
    return card(96, 64, 14, selected ? rgb(0xa8650a) : rgb(0x2d3a55), 0.15f, selected ? 0.9f : 0.3f);
}

// `n` must be at least 1, since 0 would give a negative shirt index. The same number always yields
// the same face, and stepping by 3 over 5 skins and by 7 over 4 hair colours gives each of the ten
// a different pair.
Image character(int n) {
    // Ten faces: skin, hair and shirt colours vary with the number.
    static constexpr std::array<std::uint32_t, 10> kShirts = {0xe53935, 0x1e88e5, 0x43a047, 0xfdd835, 0x8e24aa,
                                                              0xfb8c00, 0x00acc1, 0x6d4c41, 0xd81b60, 0x546e7a};
    static constexpr std::array<std::uint32_t, 5> kSkin = {0xf1c27d, 0xe0ac69, 0xc68642, 0x8d5524, 0xffdbac};
    static constexpr std::array<std::uint32_t, 4> kHair = {0x2b1b0e, 0x6a4e23, 0xd4a017, 0x111111};
    Image img(96, 96);
    Painter p(img);
    // For n = 3: shirt 2 % 10 = 2, skin 9 % 5 = 4, hair 21 % 4 = 1. Being odd it gets the flat
    // fringe, and being a multiple of 3 it wears glasses.
    const Color shirt = rgb(kShirts[static_cast<std::size_t>((n - 1) % 10)]);
    const Color skin = rgb(kSkin[static_cast<std::size_t>((n * 3) % 5)]);
    const Color hair = rgb(kHair[static_cast<std::size_t>((n * 7) % 4)]);
    p.fillCircleGradient({48, 48}, 46, rgb(0xe8eef8), rgb(0xa9b7cf));
    p.strokeCircle({48, 48}, 46, 3, colors::kWhite);
    // Reaches y 106 in a 96-pixel picture, so the lower rounded corners fall outside and the shirt
    // runs off the edge.
    p.fillRoundedRect({20, 66, 56, 40}, 20, shade(shirt, 1.1f), shade(shirt, 0.8f));  // shoulders
    p.fillCircle({48, 44}, 20, skin);
    // Hair goes on after the head so that it covers the top of it. Even numbers get a half-disc of
    // radius 22, slightly wider than the head's 20, in two quarter arcs that meet at the top.
    if (n % 2 == 0)
        p.fillArc({48, 40}, 0, 22, 270, 360, hair), p.fillArc({48, 40}, 0, 22, 0, 90, hair);
    else
        p.fillRoundedRect({27, 20, 42, 14}, 7, hair);
    p.fillCircle({41, 45}, 2.6f, kInk);
    p.fillCircle({55, 45}, 2.6f, kInk);
    // From 100 to 260 degrees the arc passes through the bottom, which turns it into a smile.
    p.fillArc({48, 50}, 5, 7.5f, 100, 260, shade(skin, 0.55f));                                  // smile
    if (n % 3 == 0) p.strokeCircle({41, 45}, 6, 2, kInk), p.strokeCircle({55, 45}, 6, 2, kInk);  // glasses
    return img;
}

// The filled and empty stars share one outline, so swapping one for the other does not shift
// anything on screen.
Image star(bool filled) {
    Image img(40, 40);
    Painter p(img);
    std::array<Vec2, 10> pts;
    for (int i = 0; i < 10; ++i) {
        // Points are 36 degrees apart, starting straight up because y grows downwards. Even ones
        // lie on the outer radius and odd ones on the inner: i = 0 lands at (20, 3) and i = 1 at
        // about (24.4, 14.9).
        const float a = static_cast<float>(i) * math::kPi / 5 - math::kPi / 2;
        const float r = i % 2 == 0 ? 18.0f : 7.5f;
        pts[static_cast<std::size_t>(i)] = Vec2(20 + std::cos(a) * r, 21 + std::sin(a) * r);
    }
    // A dark rim keeps the star readable on light strips too.
    std::array<Vec2, 10> rim = pts;
    // Scales each point away from the star's own centre, not the picture's. The tips go from 18 to
    // about 20.2 pixels, which still fits: the top one ends near y 0.8.
    for (Vec2& v : rim) v = Vec2(20, 21) + (v - Vec2(20, 21)) * 1.12f;
    p.fillPolygon(rim, {0.1f, 0.08f, 0.02f, filled ? 0.7f : 0.3f});
    p.fillPolygon(pts, filled ? rgb(0xffc107) : Color{1, 1, 1, 0.25f});
    return img;
}

Image meterTag(const Font& bold, std::string_view caption, const Color& base) {
    // The card's own rim gets alpha 0, because the inset frame drawn next takes its place.
    Image img = card(180, 56, 10, base, 0.22f, 0.0f);
    Painter p(img);
    p.strokeRoundedRect({5, 5, 170, 42}, 7, 2, {1, 1, 1, 0.7f});
    p.textCentered(bold, caption, {90, 26}, 24, colors::kWhite, {0, 0, 0, 0.5f}, 2);
    return img;
}

Image checkBox(bool ticked) {
    Image img(64, 64);
    Painter p(img);
    p.fillRoundedRect({4, 6, 56, 56}, 12, kShadow);
    p.fillRoundedRect({4, 4, 56, 56}, 12, rgb(0xffffff), rgb(0xdfe6f0));
    p.strokeRoundedRect({4, 4, 56, 56}, 12, 3, rgb(0x41507a));
    if (ticked) {
        // Both strokes share the point (28, 45), which keeps the corner of the tick closed.
        p.line({17, 33}, {28, 45}, 7, rgb(0x2e9e48));
        p.line({28, 45}, {48, 19}, 7, rgb(0x2e9e48));
    }
    return img;
}

// The promotion corner's main button: a grid of game tiles to fan the
// pictures out, a cross to fold them back in.
Image cornerButton(bool close) {
    Image img(96, 96);
    Painter p(img);
    p.fillCircle({48, 51}, 42, kShadow);
    p.fillCircleGradient({48, 48}, 42, rgb(0xff8a65), rgb(0xd84315));
    p.strokeCircle({48, 48}, 42, 3, colors::kWhite);
    if (close) {
        p.line({34, 34}, {62, 62}, 8, colors::kWhite);
        p.line({62, 34}, {34, 62}, 8, colors::kWhite);
        return img;
    }
    static constexpr std::array<std::uint32_t, 4> kTiles = {0xffffff, 0xffe082, 0xb3e5fc, 0xc8e6c9};
    // Column is i % 2 and row is i / 2, at a pitch of 22 for tiles of 19, leaving gaps of 3. Tile
    // 2 sits at (27, 49), and the whole grid spans 27 to 68, about the middle of the circle.
    for (int i = 0; i < 4; ++i)
        p.fillRoundedRect(
            {27.0f + 22.0f * static_cast<float>(i % 2), 27.0f + 22.0f * static_cast<float>(i / 2), 19, 19}, 5,
            rgb(kTiles[static_cast<std::size_t>(i)]));
    return img;
}

Image circle(int side, const Color& c) {
    Image img(side, side);
    // The radius stops one pixel short of the picture's edge.
    Painter(img).fillCircle({side * 0.5f, side * 0.5f}, side * 0.5f - 1, c);
    return img;
}

}  // namespace

// The names given to add() are the keys under which the pictures are known, so their exact
// spelling and case matter, "Achivement" and "_IN" included. `bold` is used only while drawing,
// and the finished pictures hold no reference to it.
std::shared_ptr<SpriteAtlas> buildSpriteArt(const Font& regular, const Font& bold) {
    (void)regular;
    auto atlas = std::make_shared<SpriteAtlas>();
    // Left, top, right and bottom borders for the slabs. The radius is 20 and the body starts at y
    // 1, so the top corners end at 21, inside 22; the bottom border is 26 because the shadow lies
    // there too.
    const Vec4 slice(22, 22, 22, 26);

    // Generic pieces, nine-sliced.
    atlas->add("button", slab(96, 72, 20, rgb(0x2f7de1)), slice);
    atlas->add("button_green", slab(96, 72, 20, rgb(0x2fa84f)), slice);
    atlas->add("button_red", slab(96, 72, 20, rgb(0xd8403a)), slice);
    atlas->add("button_yellow", slab(96, 72, 20, rgb(0xf2b705)), slice);
    atlas->add("button_grey", slab(96, 72, 20, rgb(0x6b7689)), slice);
    {
        Image img(96, 96);
        Painter p(img);
        p.fillRoundedRect({2, 6, 92, 88}, 24, {0, 0, 0, 0.3f});
        p.fillRoundedRect({2, 2, 92, 88}, 24, {0.13f, 0.17f, 0.27f, 0.92f}, {0.07f, 0.09f, 0.15f, 0.92f});
        p.strokeRoundedRect({2, 2, 92, 88}, 24, 3, {1, 1, 1, 0.35f});
        // The bottom border is 34 against 30 elsewhere, to take in the shadow below the body. The
        // light panel has no shadow and uses 30 all round.
        atlas->add("panel", std::move(img), Vec4(30, 30, 30, 34));
    }
    {
        Image img(96, 96);
        Painter p(img);
        p.fillRoundedRect({2, 2, 92, 92}, 24, rgb(0xfdfdfd), rgb(0xe3e8f0));
        p.strokeRoundedRect({2, 2, 92, 92}, 24, 3, rgb(0xb8c3d6));
        atlas->add("panel_light", std::move(img), Vec4(30, 30, 30, 30));
    }
    atlas->add("white", Image(8, 8, {255, 255, 255, 255}));
    {
        // Back and fill have the same size, shape and borders, so a fill laid over its back at
        // equal size matches its outline exactly.
        Image back(64, 28), fill(64, 28);
        Painter(back).fillRoundedRect({1, 1, 62, 26}, 13, {0, 0, 0, 0.55f});
        Painter pf(fill);
        pf.fillRoundedRect({1, 1, 62, 26}, 13, rgb(0x9be15d), rgb(0x00b36b));
        pf.fillRoundedRect({6, 3, 52, 9}, 4, {1, 1, 1, 0.35f});
        atlas->add("bar_back", std::move(back), Vec4(14, 13, 14, 13));
        atlas->add("bar_fill", std::move(fill), Vec4(14, 13, 14, 13));
    }
    {
        // Only the ends are protected: a border of 10 above and below and 0 at the sides lets the
        // bar grow in height while its caps keep their shape. The thumb is 16 wide on a 12-wide
        // track, both centred at x 10.
        Image track(20, 60), thumb(20, 60);
        Painter(track).fillRoundedRect({4, 2, 12, 56}, 6, {1, 1, 1, 0.3f});
        Painter(thumb).fillRoundedRect({2, 2, 16, 56}, 8, {1, 1, 1, 0.9f}, rgb(0xc7d2e6));
        atlas->add("scroll_track", std::move(track), Vec4(0, 10, 0, 10));
        atlas->add("scroll_thumb", std::move(thumb), Vec4(0, 10, 0, 10));
    }
    atlas->add("circle", circle(64, colors::kWhite));
    atlas->add("star", star(true));
    atlas->add("star_empty", star(false));

    // The taxi meter.
    atlas->add("for_hire", meterTag(bold, "FOR HIRE", rgb(0x2fa84f)));
    atlas->add("booked", meterTag(bold, "BOOKED", rgb(0xd8403a)));

    // Main menu carousel and its captions.
    const Color ink = colors::kWhite;
    atlas->add("play", roundIcon(bold, rgb(0x2fa84f), "PLAY", [&](Painter& p, Vec2 c, float s) {
                   // The triangle reaches further right than left, -0.55 s against 0.85 s, because
                   // its weight lies towards the flat side; this puts its centroid within about 3
                   // pixels of the badge's centre.
                   const std::array<Vec2, 3> tri = {c + Vec2(-s * 0.55f, -s * 0.8f), c + Vec2(s * 0.85f, 0),
                                                    c + Vec2(-s * 0.55f, s * 0.8f)};
                   p.fillPolygon(tri, ink);
               }));
    atlas->add("Sound On", roundIcon(bold, rgb(0x1e88e5), "SOUND ON", [&](Painter& p, Vec2 c, float s) {
                   // Moved left to balance the two waves, whose arcs are centred on 90 degrees and
                   // so open to the right.
                   speaker(p, c + Vec2(-s * 0.2f, 0), s, ink);
                   p.fillArc(c + Vec2(-s * 0.1f, 0), s * 0.45f, s * 0.62f, 40, 140, ink);
                   p.fillArc(c + Vec2(-s * 0.1f, 0), s * 0.78f, s * 0.95f, 45, 135, ink);
               }));
    atlas->add("no-sound", roundIcon(bold, rgb(0x78849b), "SOUND OFF", [&](Painter& p, Vec2 c, float s) {
                   // Moved further left than in "Sound On", so the red cross, which starts at 0.25
                   // s, stays clear of the cone ending at -0.2 s.
                   speaker(p, c + Vec2(-s * 0.3f, 0), s, ink);
                   p.line(c + Vec2(s * 0.25f, -s * 0.35f), c + Vec2(s * 0.85f, s * 0.35f), 7, rgb(0xff5252));
                   p.line(c + Vec2(s * 0.85f, -s * 0.35f), c + Vec2(s * 0.25f, s * 0.35f), 7, rgb(0xff5252));
               }));
    atlas->add("Achivement", roundIcon(bold, rgb(0xf2a900), "AWARDS", [&](Painter& p, Vec2 c, float s) {
                   // The lower half-disc and the rectangle above it meet at -0.3 s with equal
                   // width, forming one cup. Stem and base overlap their neighbours slightly so
                   // that no gap shows between the parts.
                   p.fillArc(c + Vec2(0, -s * 0.3f), 0, s * 0.62f, 90, 270, ink);  // cup
                   p.fillRoundedRect({c.x - s * 0.62f, c.y - s * 0.75f, s * 1.24f, s * 0.45f}, 4, ink);
                   p.strokeCircle(c + Vec2(-s * 0.62f, -s * 0.35f), s * 0.28f, 5, ink);
                   p.strokeCircle(c + Vec2(s * 0.62f, -s * 0.35f), s * 0.28f, 5, ink);
                   p.fillRoundedRect({c.x - s * 0.1f, c.y + s * 0.25f, s * 0.2f, s * 0.35f}, 2, ink);
                   p.fillRoundedRect({c.x - s * 0.45f, c.y + s * 0.58f, s * 0.9f, s * 0.22f}, 4, ink);
               }));
    atlas->add("Licence", roundIcon(bold, rgb(0x8e24aa), "LICENCE", [&](Painter& p, Vec2 c, float s) {
                   p.fillRoundedRect({c.x - s, c.y - s * 0.65f, s * 2, s * 1.3f}, 8, ink);
                   // The portrait uses the badge's own base colour and so looks cut out of the
                   // white card; change both together.
                   p.fillCircle(c + Vec2(-s * 0.5f, -s * 0.05f), s * 0.3f, rgb(0x8e24aa));
                   for (int i = 0; i < 3; ++i)
                       p.fillRoundedRect(
                           {c.x, c.y - s * 0.35f + s * 0.3f * static_cast<float>(i), s * 0.75f, s * 0.14f}, 3,
                           rgb(0xb39ddb));
               }));
    atlas->add("Help", roundIcon(bold, rgb(0x00897b), "HELP", [&](Painter& p, Vec2 c, float) {
                   p.textCentered(bold, "?", c + Vec2(0, 2), 84, ink);
               }));
    atlas->add("About us", roundIcon(bold, rgb(0x5c6bc0), "ABOUT", [&](Painter& p, Vec2 c, float) {
                   p.textCentered(bold, "i", c + Vec2(0, 2), 84, ink);
               }));
    {
        // The corner's about button: the "i" alone, its caption is the button's.
        Image img(96, 96);
        Painter p(img);
        // Repeats the look of the "About us" badge, colour included, in a smaller picture without
        // a caption pill.
        const Vec2 c(48, 46);
        p.fillCircle(c + Vec2(0, 3), 44, kShadow);
        p.fillCircleGradient(c, 44, shade(rgb(0x5c6bc0), 1.3f), shade(rgb(0x5c6bc0), 0.7f));
        p.strokeCircle(c, 44, 3, {1, 1, 1, 0.8f});
        p.textCentered(bold, "i", c + Vec2(0, 2), 60, ink);
        atlas->add("info", std::move(img));
    }
    // Under the current button (Detail_1 .. Detail_6): what its option does;
    // the option's name is on its icon.
    const std::array<std::string_view, 6> details = {"Who made the game",          "Upgrade your taxi and drive",
                                                     "Music and sounds on or off", "Sixteen badges to earn",
                                                     "Nine licences to earn",      "How to play"};
    // Keys count from 1 while the array counts from 0: details[0], "Who made the game", becomes
    // "detail_1". Reordering the texts therefore changes which key shows which text.
    for (std::size_t i = 0; i < details.size(); ++i) {
        Image img(440, 52);
        Painter p(img);
        p.fillRoundedRect({2, 4, 436, 46}, 23, kShadow);
        p.fillRoundedRect({2, 2, 436, 44}, 22, {0.1f, 0.12f, 0.2f, 0.85f});
        p.textCentered(bold, details[i], {220, 24}, 24, rgb(0xfde7c4));
        atlas->add("detail_" + std::to_string(i + 1), std::move(img));
    }

    // Privacy consent box.
    atlas->add("check_sign", checkBox(false));
    // The names do not tell the states apart: "check_bar" is the ticked box and "check_sign" the
    // empty one.
    atlas->add("check_bar", checkBox(true));

    // Leaderboard tabs, strips and characters.
    atlas->add("My_world_ranking_on", tab(bold, "MY WORLD RANKING", true));
    atlas->add("My_world_ranking_off", tab(bold, "MY WORLD RANKING", false));
    atlas->add("top_ten_on", tab(bold, "TOP TEN", true));
    atlas->add("top_ten_off", tab(bold, "TOP TEN", false));
    for (const char* period : {"today", "week", "month"}) {
        std::string caption = period;
        // The cast to unsigned char is required, since std::toupper is undefined for negative
        // values other than EOF. The key keeps the lower-case word, so "today" gives
        // "today_selected" with the caption "TODAY".
        for (char& ch : caption) ch = static_cast<char>(std::toupper(static_cast<unsigned char>(ch)));
        atlas->add(std::string(period) + "_selected", tab(bold, caption, true));
        atlas->add(std::string(period) + "_unselected", tab(bold, caption, false));
    }
    atlas->add("strip_selected", strip(true), Vec4(20, 20, 20, 20));
    atlas->add("strip_unselected", strip(false), Vec4(20, 20, 20, 20));
    // Counts from 1 to suit both the key and character(), which needs n of at least 1.
    for (int n = 1; n <= 10; ++n) atlas->add("character_" + std::to_string(n), character(n));

    // Cross-promotion corner button.
    atlas->add("_IN", cornerButton(true));
    // "_Out" holds the tiles that fan the pictures out, and "_IN" the cross that folds them in.
    atlas->add("_Out", cornerButton(false));
    {
        // The ring behind the fanned-out pictures; the main button shows through its hole.
        Image ring(256, 256);
        Painter p(ring);
        // The hole has a radius of 38, and the two thin circles at 125 and 39 trace the outer and
        // inner edges of the band.
        p.fillArc({128, 128}, 38, 126, 0, 360, {0.07f, 0.09f, 0.16f, 0.78f});
        p.strokeCircle({128, 128}, 125, 3, {1, 1, 1, 0.5f});
        p.strokeCircle({128, 128}, 39, 2, {1, 1, 1, 0.35f});
        atlas->add("round_strip", std::move(ring));
    }

    // Small icons.
    {
        Image lock(64, 64);
        Painter p(lock);
        p.strokeCircle({32, 26}, 16, 7, rgb(0xcfd8dc));
        // Drawn after the shackle, so the body hides the ring's lower half and leaves only the
        // arch above y 26.
        p.fillRoundedRect({12, 26, 40, 32}, 8, rgb(0xffc107), rgb(0xff8f00));
        p.fillCircle({32, 40}, 5, kInk);
        atlas->add("lock", std::move(lock));
        Image tick(64, 64);
        Painter t(tick);
        t.fillCircle({32, 32}, 30, rgb(0x2fa84f));
        t.line({18, 33}, {28, 44}, 7, colors::kWhite);
        t.line({28, 44}, {47, 21}, 7, colors::kWhite);
        atlas->add("tick", std::move(tick));
        Image coin(64, 64);
        Painter c(coin);
        c.fillCircleGradient({32, 32}, 30, rgb(0xffe082), rgb(0xffa000));
        c.strokeCircle({32, 32}, 24, 3, {1, 1, 1, 0.6f});
        c.textCentered(bold, "$", {32, 33}, 36, rgb(0x8d5a00));
        atlas->add("coin", std::move(coin));
        for (int dir : {-1, 1}) {
            Image arrow(80, 80);
            Painter a(arrow);
            a.fillCircleGradient({40, 40}, 37, rgb(0x42a5f5), rgb(0x1565c0));
            a.strokeCircle({40, 40}, 37, 3, colors::kWhite);
            const float d = static_cast<float>(dir);
            // `d` mirrors the arrowhead about x 40: for -1 the tip is at 24 and the base at 50,
            // for 1 the tip is at 56 and the base at 30.
            const std::array<Vec2, 3> head = {Vec2(40 + 16 * d, 40), Vec2(40 - 10 * d, 22), Vec2(40 - 10 * d, 58)};
            a.fillPolygon(head, colors::kWhite);
            atlas->add(dir < 0 ? "arrow_left" : "arrow_right", std::move(arrow));
        }
        Image pause(80, 80);
        Painter pp(pause);
        pp.fillCircleGradient({40, 40}, 37, rgb(0x78909c), rgb(0x37474f));
        pp.strokeCircle({40, 40}, 37, 3, colors::kWhite);
        pp.fillRoundedRect({26, 24, 10, 32}, 3, colors::kWhite);
        pp.fillRoundedRect({44, 24, 10, 32}, 3, colors::kWhite);
        atlas->add("pause", std::move(pause));
    }
    // Comes after the last add(), so new pictures belong above this line.
    atlas->build();
    return atlas;
}

}  // namespace taxi
