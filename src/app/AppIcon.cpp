/*
 * Paints the icon in layers from back to front, so the order of the calls decides what covers
 * what: tile, road, roof sign, cabin, body, lights, wheels. Coordinates are written for the
 * 256-pixel design, and `at`, `box` and the factor `k` turn them into pixels of the requested
 * size.
 */
#include "app/AppIcon.h"

#include <algorithm>
#include <array>

#include "platform/render/Color.h"
#include "platform/ui/Painter.h"

namespace taxi {

namespace {

// The drawing is laid out on a 256-pixel tile and scaled.
constexpr float kDesign = 256;

const Color kInk = rgb(0x1f2937);
const Color kTyre = rgb(0x111827);
const Color kHub = rgb(0x9ca3af);
const Color kGlass = rgb(0x9bd3f5);
const Color kWhite = colors::kWhite;

}  // namespace

Image appIcon(int side) {
    // Sizes out of range are adjusted, not refused: 10 gives a 16-pixel icon.
    side = std::clamp(side, 16, 1024);
    Image image(side, side, Rgba8{0, 0, 0, 0});
    Painter p(image);
    // For a side of 64, `k` is 0.25 and the tile's corner radius of 56 becomes 14. Radii and
    // stroke widths need the factor too.
    const float k = static_cast<float>(side) / kDesign;
    const auto at = [k](float x, float y) { return Vec2(x * k, y * k); };
    const auto box = [k](float x, float y, float w, float h) { return Rect{x * k, y * k, w * k, h * k}; };

    p.fillRoundedRect(box(0, 0, 256, 256), 56 * k, rgb(0xffd23f), rgb(0xf59e0b));
    // The road under the car.
    p.fillRoundedRect(box(16, 196, 224, 10), 5 * k, rgb(0x000000, 0.18f));

    // Roof sign, cabin and windows.
    p.fillRoundedRect(box(108, 60, 44, 20), 5 * k, kWhite);
    p.strokeRoundedRect(box(108, 60, 44, 20), 5 * k, 3 * k, kInk);
    const std::array<Vec2, 4> cabin = {at(66, 124), at(94, 80), at(170, 80), at(200, 124)};
    p.fillPolygon(cabin, kInk);
    const std::array<Vec2, 4> front = {at(84, 120), at(102, 92), at(126, 92), at(126, 120)};
    const std::array<Vec2, 4> back = {at(136, 120), at(136, 92), at(162, 92), at(182, 120)};
    p.fillPolygon(front, kGlass);
    p.fillPolygon(back, kGlass);

    // Body with its checker band, then the lights.
    p.fillRoundedRect(box(24, 118, 212, 62), 20 * k, kInk);
    // Squares start at x = 36 and step by 12.5, so the last spans 211 to 223, inside the body's 24
    // to 236. Even ones sit at y = 136, odd ones at 148, which makes the checker.
    for (int i = 0; i < 15; ++i) {
        const float x = 36 + 12.5f * static_cast<float>(i);
        p.fillRoundedRect(box(x, i % 2 == 0 ? 136 : 148, 12, 12), 1 * k, kWhite);
    }
    p.fillCircle(at(226, 136), 7 * k, rgb(0xfff7cc));
    p.fillRoundedRect(box(26, 130, 8, 14), 3 * k, rgb(0xef4444));

    // Wheels.
    for (const float x : {74.0f, 186.0f}) {
        p.fillCircle(at(x, 180), 26 * k, kTyre);
        p.fillCircle(at(x, 180), 11 * k, kHub);
    }
    return image;
}

}  // namespace taxi
