#include "content/CityFacadeArt.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <string_view>

#include "platform/ui/Font.h"

namespace taxi::facadeArt {

namespace {

constexpr int kCell = kSide / kBays;  // one bay by one storey

unsigned hash(int a, int b, int c) {
    unsigned h = static_cast<unsigned>(a) * 374761393u + static_cast<unsigned>(b) * 668265263u +
                 static_cast<unsigned>(c) * 2246822519u + 0x9e3779b9u;
    h = (h ^ (h >> 13)) * 1274126177u;
    return h ^ (h >> 16);
}
float noise(int x, int y, int salt) { return static_cast<float>(hash(x, y, salt) & 0xffu) / 255.0f; }

struct Rect {
    int x0, y0, x1, y1;
    [[nodiscard]] bool has(int x, int y) const { return x >= x0 && x < x1 && y >= y0 && y < y1; }
};

// Where each style puts its window in a cell, its frame width and mullions.
struct Style {
    Rect window;
    int frame;
    int mullionsX, mullionsY;
    float frameShade;
    bool shutters, sill, lintel;
};
constexpr std::array<Style, kStyles> kLook = {{
    {{30, 20, 98, 98}, 4, 1, 1, 0.97f, false, true, true},     // brick with stone sills and lintels
    {{34, 26, 94, 96}, 3, 1, 2, 0.30f, true, true, false},     // plaster with shutters
    {{12, 30, 116, 92}, 4, 2, 0, 0.62f, false, false, false},  // concrete with ribbon windows
    {{3, 4, 125, 106}, 3, 1, 0, 0.80f, false, false, false},   // glass curtain wall
}};

constexpr std::array<Color, 6> kPanes = {Color(0.30f, 0.40f, 0.52f, 1), Color(0.24f, 0.36f, 0.40f, 1),
                                         Color(0.40f, 0.44f, 0.48f, 1), Color(0.18f, 0.22f, 0.29f, 1),
                                         Color(0.44f, 0.39f, 0.31f, 1), Color(0.28f, 0.33f, 0.44f, 1)};
constexpr std::array<Color, 6> kSigns = {Color(0.72f, 0.12f, 0.12f, 1), Color(0.10f, 0.45f, 0.25f, 1),
                                         Color(0.12f, 0.28f, 0.62f, 1), Color(0.15f, 0.15f, 0.17f, 1),
                                         Color(0.85f, 0.45f, 0.08f, 1), Color(0.45f, 0.16f, 0.50f, 1)};

Color grey(float g) { return {g, g, g, 1}; }

// The bare wall of a style at a pixel of a storey cell (x, y inside the cell).
Color wall(int style, int x, int y, int gx, int gy) {
    const float n = noise(gx, gy, 7 + style);
    switch (style) {
        case 0: {  // brick courses 8 px high, bricks 16 px long, offset every course
            const int course = gy / 8;
            const int bx = (gx + (course % 2) * 8) / 16;
            if (gy % 8 == 7 || (gx + (course % 2) * 8) % 16 == 15) return grey(0.98f);
            const float b = 0.74f + 0.16f * noise(bx, course, 11) + 0.05f * n;
            return {b, b * 0.97f, b * 0.95f, 1};
        }
        case 1: {  // plaster with a string course at the floor line
            if (y >= kCell - 6) return grey(0.80f + 0.04f * n);
            return grey(0.91f + 0.06f * noise(gx / 2, gy / 2, 13));
        }
        case 2: {  // concrete panels, joints at the cell's edges and middle
            if (x == 0 || y == kCell - 1 || x == kCell / 2) return grey(0.62f);
            const float stain = 0.04f * std::sin(static_cast<float>(gx) * 0.05f + static_cast<float>(gy) * 0.11f);
            return grey(0.84f + 0.06f * n + stain);
        }
        default: {  // spandrel panel between the glass floors
            if (x < 3 || x >= kCell - 3) return grey(0.86f);
            return grey(0.70f + 0.05f * n);
        }
    }
}

// Glass at a pixel of a pane: a tint, the sky's brighter reflection at the
// top and a faint diagonal streak; some windows have curtains or blinds.
Color pane(const Color& tint, int px, int py, int w, int h, unsigned pick) {
    const float fy = static_cast<float>(py) / static_cast<float>(std::max(h, 1));
    const float fx = static_cast<float>(px) / static_cast<float>(std::max(w, 1));
    float sky = 0.22f * (1 - fy);
    const float streak = fx * 0.8f + fy;
    if (std::fabs(streak - 0.65f) < 0.06f) sky += 0.12f;
    Color c = tint + Color(sky, sky * 1.05f, sky * 1.1f, 0);
    if (pick % 5 == 0 && fy < 0.3f)
        c = Color(0.86f, 0.80f, 0.68f, 1) * (0.9f + 0.1f * fx);  // curtain
    else if (pick % 7 == 1 && py % 4 == 0)
        c = c * 1.35f;  // blinds
    c.a = 1;
    return glm::clamp(c, 0.0f, 1.0f);
}

bool lit(int style, int bay, int row, int part) {
    return static_cast<float>(hash(bay * 7 + part, row, 31 + style) % 1000u) / 1000.0f < kLitShare;
}

// A storey cell at (bay, row): colour (night = false) or the lit windows (night = true).
Color storey(int style, int bay, int row, int x, int y, bool night) {
    const Style& s = kLook[static_cast<std::size_t>(style)];
    const int gx = bay * kCell + x, gy = row * kCell + y;
    const Rect& w = s.window;
    const Rect glass{w.x0 + s.frame, w.y0 + s.frame, w.x1 - s.frame, w.y1 - s.frame};
    const int panesX = s.mullionsX + 1, panesY = s.mullionsY + 1;
    const int pw = (glass.x1 - glass.x0) / panesX, ph = (glass.y1 - glass.y0) / panesY;
    if (glass.has(x, y)) {
        const int lx = x - glass.x0, ly = y - glass.y0;
        const int ix = std::min(lx / std::max(pw, 1), panesX - 1), iy = std::min(ly / std::max(ph, 1), panesY - 1);
        const bool mullion = (s.mullionsX > 0 && lx % pw < 2 && ix > 0) || (s.mullionsY > 0 && ly % ph < 2 && iy > 0);
        // Curtain walls light by storey and half bay, the others by window.
        const int part = style == 3 ? ix : 0;
        const unsigned pick = hash(bay, row, style * 5 + part);
        if (night) {
            if (mullion || !lit(style, bay, row, part)) return colors::kBlack;
            const float warm = 0.75f + 0.25f * noise(bay, row, 41 + part);
            const float glow = 0.55f + 0.35f * (1 - static_cast<float>(ly) / static_cast<float>(glass.y1 - glass.y0));
            return Color(1.0f * glow, 0.82f * glow * warm, 0.55f * glow * warm, 1);
        }
        if (mullion) return grey(s.frameShade);
        const Color& tint = kPanes[pick % kPanes.size()];
        return pane(tint, lx, ly, glass.x1 - glass.x0, glass.y1 - glass.y0, pick >> 4);
    }
    if (night) return colors::kBlack;
    if (w.has(x, y)) {  // frame, lit from above: its lower inner edge is darker
        const bool innerBottom = y >= glass.y1 && y < w.y1;
        return grey(s.frameShade * (innerBottom ? 0.85f : 1.0f));
    }
    if (s.sill && x >= w.x0 - 4 && x < w.x1 + 4) {
        if (y >= w.y1 && y < w.y1 + 6) return grey(0.96f - 0.03f * static_cast<float>(y - w.y1));
        if (y >= w.y1 + 6 && y < w.y1 + 9) return grey(0.45f);  // the sill's shadow
    }
    if (s.lintel && x >= w.x0 - 3 && x < w.x1 + 3 && y >= w.y0 - 7 && y < w.y0)
        return grey(0.88f + 0.05f * noise(gx, gy, 3));
    if (s.shutters && y >= w.y0 && y < w.y1 && ((x >= w.x0 - 16 && x < w.x0 - 2) || (x >= w.x1 + 2 && x < w.x1 + 16))) {
        const float slat = (y % 5 == 0) ? 0.7f : 1.0f;
        return Color(0.30f, 0.46f, 0.40f, 1) * slat + Color(0, 0, 0, 1 - slat);
    }
    // A soft shade under the window's head where the wall is recessed.
    Color c = wall(style, x, y, gx, gy);
    if (style != 3 && x >= w.x0 && x < w.x1 && y >= w.y1 + 9 && y < w.y1 + 13) c *= 0.92f;
    c.a = 1;
    return c;
}

// What the shops are: the word on each sign.
constexpr std::array<std::string_view, 16> kTrades = {"BAKERY",  "CAFE",   "PIZZA",    "BOOKS", "FLOWERS", "DELI",
                                                      "MARKET",  "SHOES",  "PHARMACY", "DINER", "TAILOR",  "HARDWARE",
                                                      "NOODLES", "BARBER", "FRUIT",    "GIFTS"};
// The sign band of the shop row, in pixels of a cell.
constexpr int kSignTop = 6, kSignBottom = 28;

unsigned shopPick(int shopIndex, int style) { return hash(shopIndex, style, 77); }

// The shop row: two shops of two bays, a sign band, a display window and a door each.
Color shop(int style, int x, int y, bool night) {
    const int shopIndex = x / (2 * kCell);
    const int sx = x % (2 * kCell);
    const int width = 2 * kCell;
    const unsigned pick = shopPick(shopIndex, style);
    const Color sign = kSigns[(pick + static_cast<unsigned>(style)) % kSigns.size()];
    const float n = noise(x, y, 91 + style);
    // Pillars between the shops.
    if (sx < 8 || sx >= width - 8) return night ? colors::kBlack : grey(0.80f + 0.08f * n);
    if (y < 4) return night ? colors::kBlack : grey(0.55f);  // cornice
    if (y < 30) {                                            // the sign band (its word is drawn over it)
        if (night) return sign * 0.45f + Color(0, 0, 0, 0.55f);
        if (y < kSignTop || y >= kSignBottom) return grey(0.35f);
        return sign * (0.9f + 0.1f * n) + Color(0, 0, 0, 0.1f);
    }
    if (y < 34) return night ? colors::kBlack : grey(0.40f);
    if (y >= kCell - 10) return night ? colors::kBlack : grey(0.42f + 0.08f * n);  // stone plinth
    // Door at one end of the shop, the display window along the rest.
    const bool doorLeft = pick % 2 == 0;
    const int d0 = doorLeft ? 16 : width - 64, d1 = d0 + 46;
    const bool door = sx >= d0 && sx < d1;
    const bool frame =
        door ? (sx < d0 + 4 || sx >= d1 - 4 || y < 38)
             : (sx < 12 || sx >= width - 12 || y < 38 || y >= kCell - 16 || (sx >= d0 - 4 && sx < d1 + 4));
    if (frame) return night ? colors::kBlack : grey(0.25f);
    const float fy = static_cast<float>(y - 38) / static_cast<float>(kCell - 54);
    if (night) {
        const float glow = door ? 0.6f : 0.85f - 0.25f * fy;
        return Color(glow, glow * 0.86f, glow * 0.66f, 1);
    }
    // Goods on shelves low in the window, the shop's lit depth above.
    Color c(0.22f + 0.20f * (1 - fy), 0.24f + 0.18f * (1 - fy), 0.27f + 0.16f * (1 - fy), 1);
    if (!door && fy > 0.62f) {
        const unsigned item = hash(sx / 14, shopIndex, style + 5);
        if (fy > 0.62f + 0.04f * static_cast<float>(item % 5u)) c = kSigns[item % kSigns.size()] * 0.8f + grey(0.15f);
    }
    c.a = 1;
    return c;
}

// The trade's word on each shop's sign, centred, in the font's own letters:
// white by day, a warm lamp white at night.
void letterSigns(Image& image, int style, const Font& font, bool night) {
    const int top = kShopRow * kCell;
    const float band = static_cast<float>(kSignBottom - kSignTop);
    for (int shopIndex = 0; shopIndex < kSide / (2 * kCell); ++shopIndex) {
        const std::string_view word = shopWord(shopIndex, style);
        const float room = static_cast<float>(2 * kCell - 48);
        float size = band * 0.86f;
        if (const float w = font.measure(word, size); w > room) size *= room / w;
        const float w = font.measure(word, size);
        const float x = static_cast<float>(shopIndex * 2 * kCell + kCell) - w * 0.5f;
        // Capitals stand about 0.73 of the size above the baseline: centre them in the band.
        const float baseline = static_cast<float>(top + kSignTop) + (band + 0.73f * size) * 0.5f;
        font.rasterize(image, word, {x, baseline}, size, night ? Color(1, 0.97f, 0.85f, 1) : grey(0.97f));
    }
}

Image paint(int style, bool night, const Font* font) {
    Image image(kSide, kSide);
    for (int y = 0; y < kSide; ++y)
        for (int x = 0; x < kSide; ++x) {
            const int row = y / kCell;
            const Color c = row == kShopRow ? shop(style, x, y % kCell, night)
                                            : storey(style, x / kCell, row, x % kCell, y % kCell, night);
            image.set(x, y, toRgba8(c));
        }
    if (font && font->valid()) letterSigns(image, style, *font, night);
    return image;
}

}  // namespace

std::string_view shopWord(int shopIndex, int style) {
    return kTrades[(shopPick(shopIndex, style) >> 8) % kTrades.size()];
}

Image facade(int style, const Font* font) { return paint(std::clamp(style, 0, kStyles - 1), false, font); }

Image facadeLights(int style, const Font* font) {
    const Image full = paint(std::clamp(style, 0, kStyles - 1), true, font);
    // Half size: lamps behind glass glow softly anyway.
    Image half(kSide / 2, kSide / 2);
    for (int y = 0; y < kSide / 2; ++y)
        for (int x = 0; x < kSide / 2; ++x) {
            Color sum(0);
            for (int k = 0; k < 4; ++k) sum += toColor(full.at(2 * x + k % 2, 2 * y + k / 2));
            half.set(x, y, toRgba8(sum * 0.25f));
        }
    return half;
}

}  // namespace taxi::facadeArt
