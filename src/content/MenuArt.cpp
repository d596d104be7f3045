/*
 * Paints the dusk city in code and hands it out as a shared texture, and registers the exit
 * prompt's skin. menuBackdrop tries the runtime's resources first, then goes through backdropImage
 * and the asset cache to drawBackdrop. The variation comes from a hash of fixed seeds, so a
 * repainted picture matches a cached one.
 */
#include "content/MenuArt.h"

#include <array>
#include <cmath>
#include <string_view>

#include "content/ArtCache.h"
#include "platform/core/AssetCache.h"
#include "platform/core/Runtime.h"
#include "platform/render/Image.h"
#include "platform/render/Texture.h"
#include "platform/ui/Font.h"
#include "platform/ui/GuiStyle.h"
#include "platform/ui/Painter.h"

namespace taxi {

namespace {

constexpr const char* kBackdrop = "Texture/menu_backdrop";

// k is not clamped: 0 gives a, 1 gives b, and callers keep it between them.
Color mix(const Color& a, const Color& b, float k) { return a + (b - a) * k; }

// A deterministic hash for window lights and roof heights.
float hash(int x, int y) {
    // Unsigned arithmetic makes the overflow wrap. Negative inputs are valid too: the first
    // building has x = -10, which with seed 7 gives -3.
    std::uint32_t h = static_cast<std::uint32_t>(x) * 374761393u + static_cast<std::uint32_t>(y) * 668265263u;
    h = (h ^ (h >> 13)) * 1274126177u;
    // The low 16 bits divided by 65535 give a value from 0 to 1, both included.
    return static_cast<float>((h ^ (h >> 16)) & 0xffff) / 65535.0f;
}

void skyline(Painter& p, int w, float base, float minH, float maxH, float blockW, const Color& body, float lit,
             int seed) {
    for (float x = -10; x < static_cast<float>(w);) {
        const int i = static_cast<int>(x) + seed;
        // Widths run from 0.7 to 1.5 times blockW, 49 to 105 pixels for 70, so x always advances
        // and the loop ends. Swapping the hash arguments below keeps height from following width.
        const float bw = blockW * (0.7f + hash(i, seed) * 0.8f);
        const float bh = minH + (maxH - minH) * hash(seed, i);
        p.fillRoundedRect({x, base - bh, bw - 4, bh + 2}, 2, body, body * Color(0.8f, 0.8f, 0.85f, 1));
        for (float wy = base - bh + 10; wy < base - 12; wy += 16)
            for (float wx = x + 7; wx < x + bw - 14; wx += 13)
                if (hash(static_cast<int>(wx), static_cast<int>(wy) + seed) < lit)
                    p.fillRoundedRect({wx, wy, 6, 8}, 1, rgb(0xffd77a, 0.85f));
        x += bw;
    }
}

Image drawBackdrop() {
    constexpr int kW = 1024, kH = 512;
    Image img(kW, kH);
    const Color top = rgb(0x141d3b), middle = rgb(0x6a3f7a), low = rgb(0xf08a4b);
    for (int y = 0; y < kH; ++y) {
        // t reaches 1 at 72% of the height, about row 369. The middle colour falls at t = 0.6,
        // about row 221, and the rows below 369 keep the low colour.
        const float t = static_cast<float>(y) / (kH * 0.72f);
        const Color c = t < 0.6f ? mix(top, middle, t / 0.6f) : mix(middle, low, std::min(1.0f, (t - 0.6f) / 0.4f));
        for (int x = 0; x < kW; ++x) img.set(x, y, toRgba8(c));
    }
    Painter p(img);
    p.fillCircleGradient({760, 300}, 70, rgb(0xffe6a0, 0.9f), rgb(0xff9a50, 0.6f));
    for (int i = 0; i < 60; ++i)
        p.fillCircle({hash(i, 1) * kW, hash(1, i) * 180}, 0.8f + hash(i, i) * 1.2f, rgb(0xffffff, 0.6f));
    // The far row goes first, so that the darker near row covers its foot. Near buildings end at y
    // = 402, and the kerb, drawn later from 398, hides that edge.
    skyline(p, kW, 380, 90, 210, 70, rgb(0x3a3150), 0.12f, 7);
    skyline(p, kW, 400, 60, 160, 58, rgb(0x241d36), 0.22f, 31);
    // The street: kerb, asphalt and lane marks.
    p.fillRoundedRect({-4, 398, kW + 8.0f, 12}, 0, rgb(0x4b4658));
    p.fillRoundedRect({-4, 410, kW + 8.0f, 102}, 0, rgb(0x22222b), rgb(0x15151b));
    for (float x = 10; x < kW; x += 90) p.fillRoundedRect({x, 452, 48, 6}, 3, rgb(0xf2d04b, 0.8f));
    return img;
}

}  // namespace

Image backdropImage(AssetCache* cache) { return cachedImage(cache, "menu-backdrop", drawBackdrop); }

std::shared_ptr<Texture> menuBackdrop(Runtime& runtime) {
    if (auto cached = runtime.resources().load<Texture>(kBackdrop)) return cached;
    auto texture = std::make_shared<Texture>(backdropImage(runtime.service<AssetCache>()));
    texture->applyAndRelease();  // only drawn
    runtime.resources().add(kBackdrop, texture);
    return texture;
}

void registerExitPromptSkin(Runtime& runtime) {
    auto skin = std::make_shared<GuiSkin>();
    // Idle and pressed backgrounds both go, so a press draws no frame either. Zero padding leaves
    // the picture the whole rectangle.
    skin->button.normal.background.reset();
    skin->button.active.background.reset();
    skin->button.padding = Vec4(0);
    runtime.resources().add<GuiSkin>("New GUISkin", std::move(skin));
}

}  // namespace taxi
