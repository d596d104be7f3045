/*
 * Paints a small street scene with a vehicle for each row of a colour table and wraps each image
 * in a texture. The order of the table is the order of the returned pictures, so moving a row
 * changes which picture stands at which index.
 */
#include "content/PromoArt.h"

#include <array>

#include "platform/render/Image.h"
#include "platform/render/Texture.h"
#include "platform/ui/Painter.h"

namespace taxi {

namespace {

struct Game {
    const char* caption;
    std::uint32_t top, bottom, paint;
};

constexpr std::array<Game, 4> kGames{{
    {"CARGO", 0xf97316, 0x9a3412, 0x1f2937},
    {"BUS 9", 0x22c55e, 0x14532d, 0xfacc15},
    {"NIGHT", 0x6366f1, 0x1e1b4b, 0xef4444},
    {"TOW", 0x06b6d4, 0x164e63, 0xf59e0b},
}};

// Paints from back to front: the window has to follow the cab and the wheels the body, or they
// would be covered.
Image picture(const Game& g, const Font* bold) {
    Image img(100, 100);
    Painter p(img);
    p.fillRoundedRect({0, 0, 100, 100}, 18, rgb(g.top), rgb(g.bottom));
    p.fillRoundedRect({0, 62, 100, 20}, 0, rgb(0x2b2f36));  // the road
    // Five dashes start at x = 6, 28, 50, 72 and 94, near the middle of the road band that spans y
    // 62 to 82.
    for (float x = 6; x < 100; x += 22) p.fillRoundedRect({x, 71, 12, 3}, 1, rgb(0xf5f5f5));
    p.fillRoundedRect({24, 44, 52, 20}, 6, rgb(g.paint));  // the vehicle
    p.fillRoundedRect({32, 36, 26, 12}, 4, rgb(g.paint));
    p.fillRoundedRect({35, 39, 20, 7}, 2, rgb(0xbfe3ff));
    p.fillCircle({36, 65}, 7, rgb(0x111111));
    p.fillCircle({66, 65}, 7, rgb(0x111111));
    if (bold) p.textCentered(*bold, g.caption, {50, 20}, 22, colors::kWhite, rgb(0x000000, 0.5f), 2);
    return img;
}

}  // namespace

std::vector<std::shared_ptr<Texture>> builtInPromoPictures(const Font* bold) {
    std::vector<std::shared_ptr<Texture>> out;
    for (const Game& g : kGames) out.push_back(std::make_shared<Texture>(picture(g, bold)));
    return out;
}

}  // namespace taxi
