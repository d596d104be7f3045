/*
 * Paints each promoted game's icon from back to front and encodes it as PNG. drawIcons loads the
 * font once and calls drawIcon for each game, which lays down the tile, gloss and road, then picks
 * a vehicle helper, then sets the caption. The helpers cut their shapes with the tile outline
 * passed as `clip`, and a later fill covers an earlier one, so the order of calls shapes the
 * picture.
 */
#include "Icons.h"

namespace taxi::server {

namespace {

// Tile, gradient and gloss scale with this, but the vehicles and the dashes use literal
// coordinates for an edge of 100 and would not follow a new kIconSize.
constexpr float S = kIconSize;
const Rgba kWindow = rgb(0xbfe3ff);
const Rgba kTyre = rgb(0x111827);
const Rgba kHub = rgb(0x9ca3af);

void wheel(Canvas& c, const Shape& clip, float x, float y) {
    c.fill(intersect(circle(x, y, 7.5f), clip), kTyre);
    c.fill(intersect(circle(x, y, 3.2f), clip), kHub);
}

// The cabin and windows come first because the body, which spans y 55 to 71, then hides their
// lower edges at 58 and 57.
void car(Canvas& c, const Shape& clip, Rgba paint) {
    const Rgba shade = mix(paint, rgb(0x000000), 0.25f);
    c.fill(intersect(polygon({{29, 58}, {71, 58}, {63, 43}, {38, 43}}), clip), shade);
    c.fill(intersect(polygon({{33, 57}, {49, 57}, {49, 46}, {40, 46}}), clip), kWindow);
    c.fill(intersect(polygon({{52, 57}, {67, 57}, {61, 46}, {52, 46}}), clip), kWindow);
    c.fill(intersect(roundedBox(50, 63, 34, 8, 5), clip), paint);
    c.fill(intersect(roundedBox(81, 61, 2.5f, 2, 1), clip), rgb(0xfef08a));  // head lamp
    wheel(c, clip, 32, 71);
    wheel(c, clip, 68, 71);
}

void bus(Canvas& c, const Shape& clip, Rgba paint) {
    c.fill(intersect(roundedBox(50, 57, 37, 15, 5), clip), paint);
    for (int i = 0; i < 4; ++i) {
        // Centres fall at x 23, 38.5, 54 and 69.5, so the last window ends at 75 and leaves room
        // for the door, which starts at 80.5.
        c.fill(intersect(roundedBox(23 + i * 15.5f, 51, 5.5f, 5, 1.5f), clip), kWindow);
    }
    c.fill(intersect(roundedBox(83, 59, 2.5f, 8, 1), clip), kWindow);  // door
    c.fill(intersect(roundedBox(50, 64, 37, 1.5f, 0.5f), clip), mix(paint, rgb(0xffffff), 0.5f));
    wheel(c, clip, 27, 72);
    wheel(c, clip, 72, 72);
}

void truck(Canvas& c, const Shape& clip, Rgba paint) {
    c.fill(intersect(roundedBox(40, 53, 26, 15, 2.5f), clip), paint);  // cargo box
    c.fill(intersect(roundedBox(40, 53, 22, 11, 1.5f), clip), mix(paint, rgb(0xffffff), 0.18f));
    c.fill(intersect(polygon({{68, 68}, {86, 68}, {86, 52}, {80, 44}, {68, 44}}), clip),
           mix(paint, rgb(0x000000), 0.2f));
    c.fill(intersect(polygon({{71, 55}, {83, 55}, {79, 47}, {71, 47}}), clip), kWindow);
    wheel(c, clip, 26, 72);
    wheel(c, clip, 50, 72);
    wheel(c, clip, 76, 72);
}

}  // namespace

Result<std::string> drawIcon(const PromotedGame& game, const Font* font) {
    Canvas c(kIconSize, kIconSize);
    // roundedBox takes a centre and half extents, so four times 50 covers 0 to 100.
    const Shape tile = roundedBox(S / 2, S / 2, S / 2, S / 2, 20);
    const Rgba top = rgb(game.top), bottom = rgb(game.bottom);
    c.fill(tile, [&](float, float y) { return mix(top, bottom, y / S); });
    // A soft gloss over the upper half reads as an app icon at small sizes.
    c.fill(intersect(circle(S / 2, -S * 0.55f, S * 0.95f), tile), Rgba{1, 1, 1, 0.16f});
    // The road, with a dashed centre line.
    c.fill(intersect(roundedBox(S / 2, 76, S, 10, 0), tile), Rgba{0.13f, 0.14f, 0.16f, 0.92f});
    // The last dash is centred at 96 and would reach 102; the tile clip trims it.
    for (int i = 0; i < 5; ++i) {
        c.fill(intersect(roundedBox(8 + i * 22.0f, 82, 6, 1.2f, 1), tile), Rgba{1, 1, 1, 0.85f});
    }
    const Rgba paint = rgb(game.accent);
    if (game.vehicle == "bus") {
        bus(c, tile, paint);
    } else if (game.vehicle == "truck") {
        truck(c, tile, paint);
    } else {
        car(c, tile, paint);
    }
    if (font) {
        c.text(*font, game.caption, S / 2 + 1, 29, 22, S - 14, Rgba{0, 0, 0, 0.45f});  // shadow
        c.text(*font, game.caption, S / 2, 28, 22, S - 14, Rgba{1, 1, 1, 1});
    }
    return c.png();
}

std::map<std::string, std::string> drawIcons(const std::vector<PromotedGame>& games, const std::string& fontPath,
                                             const Log& log) {
    auto font = Font::load(fontPath);
    if (!font) log.line("icons: " + font.error() + "; captions left out");
    // A plain pointer into `font`, which must stay alive until the loop ends.
    const Font* f = font ? font.value().get() : nullptr;
    std::map<std::string, std::string> icons;
    for (const PromotedGame& g : games) {
        auto png = drawIcon(g, f);
        if (!png) {
            log.line("icons: game " + g.id + ": " + png.error());
            continue;
        }
        // If two games share an id, the later successful drawing replaces the earlier one.
        icons[g.id] = std::move(png).value();
    }
    return icons;
}

}  // namespace taxi::server
