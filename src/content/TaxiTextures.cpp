// The taxi's textures, drawn in code. "Texture/car_1".."car_4" hold a paint
// in their upper half (the body's sides from sill to belt, then its top; door
// seams and handles where the doors are, see TaxiBody.h) and a wheel in the
// lower half: a rim inside a tyre disc, the tread along the bottom rows. The
// paint level picks the texture of the body, the tyre level that of the
// wheels. Beside them: the glass (clean and cracked), the roof sign and the
// number plate.
#include <algorithm>
#include <array>
#include <cmath>
#include <memory>
#include <string>

#include "content/Taxi.h"
#include "content/TaxiBody.h"
#include "platform/core/Runtime.h"
#include "platform/render/Texture.h"

namespace taxi {

namespace {

constexpr int kW = 128, kH = 256;

struct Paint {
    Color body;
    Color lower;  // below the band (two-tone), or the body colour
    Color roof;   // the roof panel
    Color band;   // the checks' dark squares
    Color pinstripe;
};

enum class RimStyle { Steel, Chrome, Sport, Gold };

struct Wheel {
    Color rim;
    Color accent;  // sidewall ring, lip
    RimStyle style;
    int spokes;
};

Color scaled(const Color& c, float k) { return Color(glm::clamp(Vec3(c) * k, Vec3(0), Vec3(1)), 1); }
Color mixed(const Color& a, const Color& b, float t) { return Color(glm::mix(Vec3(a), Vec3(b), t), 1); }
float smooth(float e0, float e1, float x) {
    const float t = std::clamp((x - e0) / (e1 - e0), 0.0f, 1.0f);
    return t * t * (3 - 2 * t);
}
// Texture v of a row (row 0 is the top of the picture, v = 1).
float rowV(int row) { return 1.0f - (static_cast<float>(row) + 0.5f) / kH; }

void drawPaint(Texture& t, const Paint& p) {
    using namespace taxibody;
    for (int row = 0; row < kH / 2; ++row) {
        const float v = rowV(row);
        for (int x = 0; x < kW; ++x) {
            const float u = (static_cast<float>(x) + 0.5f) / kW;
            const float z = kNoseZ - u * (kNoseZ - kTailZ);
            Color c = p.body;
            if (v >= 0.81f) {
                // The top: the roof panel between the pillars, the bonnet and boot lid.
                const bool roof = z < kRoofFront - 0.02f && z > kRoofBack + 0.02f;
                c = roof ? p.roof : scaled(p.body, 1.04f);
            } else {
                const float f = std::clamp((v - 0.52f) / 0.28f, 0.0f, 1.0f);  // sill 0 .. belt 1
                const float y = kSill + f * (kBelt - kSill);
                c = y < 0.78f ? p.lower : p.body;
                if (y < 0.37f)
                    c = rgb(0x24272b);  // rocker
                else if (y < 0.40f)
                    c = mixed(rgb(0x24272b), c, smooth(0.37f, 0.40f, y));
                if (y >= 0.79f && y < 0.865f) {  // two rows of checks
                    const int col = static_cast<int>(std::floor(z / 0.075f));
                    const int rowK = y < 0.8275f ? 0 : 1;
                    c = ((col + rowK) & 1) != 0 ? p.band : rgb(0xf2f1ea);
                }
                if (std::fabs(y - 0.75f) < 0.008f) c = p.pinstripe;
                const bool cabin = z < 0.88f && z > kRoofBack - 0.05f;
                if (y > 0.975f && cabin) c = rgb(0x15181c);  // the window's seal
                // Door seams and handles.
                if (y > 0.40f && y < 0.975f && cabin)
                    for (const float seam : kDoorSeams)
                        if (std::fabs(z - seam) < 0.012f) c = scaled(c, 0.35f);
                if (y > 0.905f && y < 0.94f)
                    for (const float h : kHandles)
                        if (z < h + 0.08f && z > h - 0.08f) c = y > 0.93f ? rgb(0xf4f6f8) : rgb(0xaeb6bf);
                // A soft shade low on the doors.
                c = scaled(c, 0.86f + 0.14f * smooth(0.38f, 0.7f, y));
            }
            t.setPixel(x, row, c);
        }
    }
}

void drawWheel(Texture& t, const Wheel& w) {
    const float cx = 64, cy = kH - 64, radius = 57.6f;
    for (int row = kH / 2; row < kH; ++row)
        for (int x = 0; x < kW; ++x) {
            const float dx = (static_cast<float>(x) + 0.5f - cx) / radius;
            const float dy = (static_cast<float>(row) + 0.5f - cy) / radius;
            const float d = std::sqrt(dx * dx + dy * dy), a = std::atan2(dy, dx);
            Color c = rgb(0x1b1c1e);
            if (d >= 0.64f) {
                // Sidewall: a moulded lip near the rim, the level's ring or lettering.
                c = rgb(0x202124);
                if (d < 0.68f) c = rgb(0x2c2d30);
                if (w.style == RimStyle::Sport && d > 0.76f && d < 0.8f) c = w.accent;
                if (w.style == RimStyle::Gold && d > 0.78f && d < 0.86f) {
                    const float letter = std::fmod(a * 9.0f / math::kPi + 20.0f, 2.0f);
                    if (letter < 1.3f && std::fmod(a * 40.0f + 100.0f, 1.0f) < 0.6f) c = rgb(0xe9e6dc);
                }
                if (w.style == RimStyle::Chrome && d > 0.9f && d < 0.93f) c = rgb(0x3a3c40);
            } else {
                const float spoke = std::cos(a * static_cast<float>(w.spokes));
                const Color dark = rgb(0x2a2b2e);  // the brake disc behind the spokes
                switch (w.style) {
                    case RimStyle::Steel: {
                        c = scaled(w.rim, 0.92f + 0.1f * dy);
                        // Round holes in the dish, a hub cap in the middle.
                        const float ha = std::round(a / (2 * math::kPi / w.spokes)) * (2 * math::kPi / w.spokes);
                        const Vec2 hole(0.4f * std::cos(ha), 0.4f * std::sin(ha));
                        if (glm::distance(Vec2(dx, dy), hole) < 0.085f) c = dark;
                        if (d < 0.24f) c = rgb(0xd9dde2);
                        if (d > 0.56f) c = scaled(w.rim, 0.75f);
                        break;
                    }
                    case RimStyle::Chrome:
                        c = spoke > 0.35f || d < 0.2f || d > 0.55f ? scaled(w.rim, 1.0f - 0.25f * dy) : dark;
                        if (d > 0.58f) c = rgb(0xf4f7fa);
                        break;
                    case RimStyle::Sport:
                        c = spoke > 0.1f || d < 0.22f || d > 0.54f ? rgb(0x232427) : dark;
                        if (d > 0.56f) c = w.accent;
                        if (d > 0.3f && d < 0.44f && spoke < 0.1f && std::cos(a) > 0.7f) c = w.accent;  // calliper
                        break;
                    case RimStyle::Gold: {
                        const float twin = std::cos(a * static_cast<float>(w.spokes) * 2);
                        c = (spoke > 0.2f && twin < 0.6f) || d < 0.2f || d > 0.55f ? scaled(w.rim, 1.0f - 0.2f * dy)
                                                                                   : dark;
                        if (d > 0.58f) c = scaled(w.rim, 0.85f);
                        break;
                    }
                }
                if (d < 0.08f) c = rgb(0x3a3b3e);  // the wheel nut cap
                if (d > 0.61f) c = scaled(c, 0.7f);
            }
            t.setPixel(x, row, c);
        }
    // The tread along the bottom rows: a pattern per level.
    for (int row = kH - 6; row < kH; ++row)
        for (int x = 0; x < kW; ++x) {
            const int r = row - (kH - 6);
            bool groove = false;
            switch (w.style) {
                case RimStyle::Steel:
                    groove = x % 4 == 0 || r == 3;
                    break;
                case RimStyle::Chrome:
                    groove = r == 2 || r == 4 || (x % 6 == 0 && (r < 2 || r > 4));
                    break;
                case RimStyle::Sport:
                    groove = (x + std::abs(r - 3)) % 5 == 0;
                    break;
                case RimStyle::Gold:
                    groove = (x % 5 < 2 && (r + x / 5) % 2 == 0) || r == 3;
                    break;
            }
            t.setPixel(x, row, groove ? rgb(0x0c0c0d) : rgb(0x2a2b2d));
        }
}

std::shared_ptr<Texture> carTexture(const Paint& p, const Wheel& w, const std::string& name) {
    auto t = std::make_shared<Texture>(kW, kH, p.body);
    t->setName(name);
    drawPaint(*t, p);
    drawWheel(*t, w);
    t->setWrap(WrapMode::Clamp);
    t->apply();
    return t;
}

// Glass: the windscreen on the left half, the other windows on the right; a
// band of sky at the top and a soft diagonal sheen. Cracked: crooked cracks
// spreading from a stone's hit on the windscreen, joined by broken rings.
constexpr int kGW = 256, kGH = 128;

void crackLine(Texture& t, Vec2 a, Vec2 b, const Color& c) {
    const int steps = static_cast<int>(std::ceil(glm::length(b - a))) + 1;
    for (int i = 0; i <= steps; ++i) {
        const Vec2 p = glm::mix(a, b, static_cast<float>(i) / static_cast<float>(steps));
        const int x = static_cast<int>(p.x), y = static_cast<int>(p.y);
        if (x >= 0 && x < kGW / 2 && y >= 0 && y < kGH) t.setPixel(x, y, c);
    }
}

void drawCracks(Texture& t) {
    std::uint32_t seed = 0x9e3779b9u;
    auto next = [&seed] {
        seed = seed * 1664525u + 1013904223u;
        return static_cast<float>(seed >> 8) / static_cast<float>(1u << 24);
    };
    const Vec2 hit(0.30f * (kGW / 2), (1 - 0.42f) * kGH);
    const Color crack = rgb(0xdce6ee), fine = rgb(0x9fb0bf);
    constexpr int kRays = 11, kSteps = 9;
    std::array<std::array<Vec2, kSteps + 1>, kRays> rays{};
    for (int r = 0; r < kRays; ++r) {
        float angle = 2 * math::kPi * (static_cast<float>(r) + 0.4f * next()) / kRays;
        Vec2 p = hit;
        rays[static_cast<std::size_t>(r)][0] = p;
        const float reach = 5.0f + 6.0f * next();
        for (int s = 1; s <= kSteps; ++s) {
            angle += (next() - 0.5f) * 0.6f;
            const Vec2 q = p + reach * Vec2(std::cos(angle), std::sin(angle));
            crackLine(t, p, q, s < 4 ? crack : fine);
            rays[static_cast<std::size_t>(r)][static_cast<std::size_t>(s)] = p = q;
        }
    }
    // Rings: cracks from ray to ray at two distances, some left out.
    for (const int s : {2, 5})
        for (int r = 0; r < kRays; ++r)
            if (next() > 0.3f)
                crackLine(t, rays[static_cast<std::size_t>(r)][static_cast<std::size_t>(s)],
                          rays[static_cast<std::size_t>((r + 1) % kRays)][static_cast<std::size_t>(s)], fine);
    for (int y = -2; y <= 2; ++y)
        for (int x = -2; x <= 2; ++x)
            if (x * x + y * y <= 5) t.setPixel(static_cast<int>(hit.x) + x, static_cast<int>(hit.y) + y, crack);
}

std::shared_ptr<Texture> glassTexture(bool cracked, const std::string& name) {
    auto t = std::make_shared<Texture>(kGW, kGH, rgb(0x1d2835));
    t->setName(name);
    for (int y = 0; y < kGH; ++y)
        for (int x = 0; x < kGW; ++x) {
            const float v = 1.0f - (static_cast<float>(y) + 0.5f) / kGH;
            const float u = std::fmod((static_cast<float>(x) + 0.5f) / (kGW / 2.0f), 1.0f);
            Color c = mixed(rgb(0x16202b), rgb(0x3d546c), smooth(0.35f, 1.0f, v));
            const float sheen = std::fabs(u * 0.8f + v - 1.05f);
            if (sheen < 0.06f) c = mixed(c, rgb(0x8ea4b8), 0.35f * (1 - sheen / 0.06f));
            t->setPixel(x, y, c);
        }
    if (cracked) drawCracks(*t);
    t->setWrap(WrapMode::Clamp);
    t->apply();
    return t;
}

// A 5 × 7 picture of each of the sign's letters, one row a byte (bit 4 on the left).
constexpr std::array<std::array<std::uint8_t, 7>, 4> kLetters = {{
    {0x1f, 0x04, 0x04, 0x04, 0x04, 0x04, 0x04},  // T
    {0x0e, 0x11, 0x11, 0x1f, 0x11, 0x11, 0x11},  // A
    {0x11, 0x11, 0x0a, 0x04, 0x0a, 0x11, 0x11},  // X
    {0x0e, 0x04, 0x04, 0x04, 0x04, 0x04, 0x0e},  // I
}};

std::shared_ptr<Texture> signTexture() {
    constexpr int kSW = 64, kSH = 24, kScale = 2;
    auto t = std::make_shared<Texture>(kSW, kSH, rgb(0xfff3c4));
    t->setName("Texture/taxi_sign");
    for (int y = 0; y < kSH; ++y)
        for (int x = 0; x < kSW; ++x) {
            Color c = mixed(rgb(0xfff7d6), rgb(0xf2d27a), static_cast<float>(y) / kSH);
            if (y < 2 || y >= kSH - 2 || x < 2 || x >= kSW - 2) c = rgb(0x1e1e20);
            t->setPixel(x, y, c);
        }
    const int left = (kSW - 4 * 6 * kScale + kScale) / 2, top = (kSH - 7 * kScale) / 2;
    for (int l = 0; l < 4; ++l)
        for (int ry = 0; ry < 7; ++ry)
            for (int rx = 0; rx < 5; ++rx)
                if ((kLetters[static_cast<std::size_t>(l)][static_cast<std::size_t>(ry)] >> (4 - rx)) & 1)
                    for (int sy = 0; sy < kScale; ++sy)
                        for (int sx = 0; sx < kScale; ++sx)
                            t->setPixel(left + (l * 6 + rx) * kScale + sx, top + ry * kScale + sy, rgb(0x17181a));
    t->setWrap(WrapMode::Clamp);
    t->apply();
    return t;
}

std::shared_ptr<Texture> plateTexture() {
    constexpr int kPW = 64, kPH = 16;
    auto t = std::make_shared<Texture>(kPW, kPH, rgb(0xf3f1e6));
    t->setName("Texture/taxi_plate");
    // A border and six characters' worth of strokes.
    for (int y = 0; y < kPH; ++y)
        for (int x = 0; x < kPW; ++x) {
            const bool border = y == 0 || y == kPH - 1 || x == 0 || x == kPW - 1;
            const int ch = (x - 6) / 9, cx = (x - 6) % 9;
            const bool glyph = x >= 6 && ch < 6 && cx < 6 && y >= 4 && y < 12 &&
                               (cx == 0 || cx == 5 || y == 4 || y == 11 || (y == 8 && ch % 2 == 0));
            t->setPixel(x, y, border ? rgb(0x2a2a2a) : glyph ? rgb(0x1b1d22) : rgb(0xf3f1e6));
        }
    t->setWrap(WrapMode::Clamp);
    t->apply();
    return t;
}

}  // namespace

void registerTaxiTextures(Runtime& runtime) {
    if (runtime.resources().contains("Texture/car_1")) return;
    // Paint and tyre level 0, owned from the start, is "Texture/car_1": the yellow cab on steel wheels.
    const Paint paints[] = {
        {rgb(0xf6c313), rgb(0xf6c313), rgb(0xf6c313), rgb(0x1a1a1a), rgb(0xf6c313)},  // classic yellow cab
        {rgb(0xf0f0ec), rgb(0x1f4fa8), rgb(0xf0f0ec), rgb(0x1f4fa8), rgb(0xf0f0ec)},  // white over blue
        {rgb(0x2f8f4e), rgb(0x2f8f4e), rgb(0xf2f2ea), rgb(0xf2d21b), rgb(0xf2d21b)},  // green, white roof
        {rgb(0xc0392b), rgb(0xc0392b), rgb(0x141518), rgb(0x111111), rgb(0xe8b923)},  // red, black roof, gold line
    };
    const Wheel wheels[] = {
        {rgb(0x9aa0a8), rgb(0x9aa0a8), RimStyle::Steel, 6},
        {rgb(0xe6ebf0), rgb(0xe6ebf0), RimStyle::Chrome, 10},
        {rgb(0x232427), rgb(0xd63a2f), RimStyle::Sport, 5},
        {rgb(0xe8b923), rgb(0xe8b923), RimStyle::Gold, 8},
    };
    for (int i = 0; i < 4; ++i) {
        const std::string path = "Texture/car_" + std::to_string(i + 1);
        runtime.resources().add<Texture>(path, carTexture(paints[i], wheels[i], path));
    }
    runtime.resources().add<Texture>("Texture/taxi_glass", glassTexture(false, "Texture/taxi_glass"));
    runtime.resources().add<Texture>("Texture/taxi_glass_cracked", glassTexture(true, "Texture/taxi_glass_cracked"));
    runtime.resources().add<Texture>("Texture/taxi_sign", signTexture());
    runtime.resources().add<Texture>("Texture/taxi_plate", plateTexture());
}

}  // namespace taxi
