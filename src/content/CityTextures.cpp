/*
 * Paints the city's textures pixel by pixel from integer hash noise, so the same coordinates and
 * salt give the same picture on every run. City pictures go through cached, which passes a drawing
 * function to the art cache under a name and turns the image it gets back into a texture; the
 * outfits skip the cache and go through painted. The smooth noise wraps at the image size, so its
 * patches meet where a tile repeats. Facades are drawn by facadeArt and only cached and wrapped
 * here.
 */
#include "content/CityTextures.h"

#include <cmath>
#include <string>

#include "content/ArtCache.h"
#include "content/CityFacadeArt.h"
#include "platform/render/Texture.h"

namespace taxi::cityTextures {

namespace {

// Cheap repeatable noise for grain.
float grain(int x, int y, int salt) {
    // Unsigned arithmetic on purpose: the products overflow and wrap by definition, and negative
    // coordinates convert cleanly.
    unsigned h = static_cast<unsigned>(x) * 374761393u + static_cast<unsigned>(y) * 668265263u +
                 static_cast<unsigned>(salt) * 2246822519u;
    // The low byte of a product depends only on the low bytes of its factors, so the shift must
    // first fold higher bits down; without it the grain would show regular stripes.
    h = (h ^ (h >> 13)) * 1274126177u;
    return static_cast<float>(h & 0xffu) / 255.0f;
}

// Smooth noise: grain at a coarser cell, blended between the four corners (wraps at `period`).
float smooth(float x, float y, int cell, int period, int salt) {
    const float fx = x / static_cast<float>(cell), fy = y / static_cast<float>(cell);
    const int ix = static_cast<int>(std::floor(fx)), iy = static_cast<int>(std::floor(fy));
    const float tx = fx - static_cast<float>(ix), ty = fy - static_cast<float>(iy);
    // The period has to be a multiple of the cell for a seamless wrap. With 256 and 32 there are 8
    // cells: x = 250 lies in cell 7, and its right neighbour 8 wraps to 0.
    const int p = period / cell;
    // The second modulo brings negative cells back into 0..p-1, since % keeps the sign in C++.
    auto at = [&](int a, int b) { return grain(((a % p) + p) % p, ((b % p) + p) % p, salt); };
    // Smoothstep weights have zero slope at both ends, so the cell borders don't show as creases.
    const float sx = tx * tx * (3 - 2 * tx), sy = ty * ty * (3 - 2 * ty);
    return glm::mix(glm::mix(at(ix, iy), at(ix + 1, iy), sx), glm::mix(at(ix, iy + 1), at(ix + 1, iy + 1), sx), sy);
}

std::shared_ptr<Texture> textureOf(Image image) {
    auto t = std::make_shared<Texture>(std::move(image));
    t->setFilter(FilterMode::Trilinear);
    t->setMipmaps(true);
    // Only drawn: the renderer keeps the one copy.
    t->applyAndRelease();
    return t;
}

// Calls pixel once per texel, row by row; it must return a Color with parts as floats.
Image drawn(int size, auto&& pixel) {
    Image image(size, size);
    for (int y = 0; y < size; ++y)
        for (int x = 0; x < size; ++x) image.set(x, y, toRgba8(pixel(x, y)));
    return image;
}

std::shared_ptr<Texture> painted(int size, auto&& pixel) { return textureOf(drawn(size, pixel)); }

// The name identifies the picture in the cache, so two different drawings must not share one.
std::shared_ptr<Texture> cached(AssetCache* cache, const std::string& name, auto&& make) {
    return textureOf(cachedImage(cache, "city-" + name, make));
}

Color grey(float g, float a = 1) { return {g, g, g, a}; }

}  // namespace

std::shared_ptr<Texture> asphalt(AssetCache* cache) {
    return cached(cache, "asphalt", [] {
        return drawn(256, [](int x, int y) {
            const float patch = smooth(static_cast<float>(x), static_cast<float>(y), 32, 256, 5);
            const float stone = grain(x, y, 1);
            float g = 0.84f + 0.10f * patch + 0.14f * stone;
            // Halving the coordinates makes chips of 2 × 2 pixels. Only hash bytes 252 to 255 pass
            // 0.985, about one block in 64.
            if (grain(x / 2, y / 2, 9) > 0.985f) g += 0.18f;  // pale chips
            return grey(g);
        });
    });
}

std::shared_ptr<Texture> paving(AssetCache* cache) {
    return cached(cache, "paving", [] {
        // Slabs 64 px (a metre and a half) with a bevelled joint, each slab its own shade.
        return drawn(256, [](int x, int y) {
            const int sx = x % 64, sy = y % 64;
            const float slab = 0.90f + 0.07f * grain(x / 64, y / 64, 21);
            // The order of the tests matters: the joint wins over both bevels, so the pixel at sx
            // = 63, sy = 0 is joint and not highlight. Each 64 px slab thus has 2 px of joint, 2
            // px of dark edge and 2 px of light edge.
            if (sx < 2 || sy < 2) return grey(0.62f);
            if (sx < 4 || sy < 4) return grey(slab * 0.86f);
            if (sx > 61 || sy > 61) return grey(slab * 1.04f);
            const float g = slab + 0.06f * grain(x, y, 2) - 0.03f;
            return grey(g);
        });
    });
}

std::shared_ptr<Texture> grass(AssetCache* cache) {
    return cached(cache, "grass", [] {
        return drawn(256, [](int x, int y) {
            const float n = grain(x, y, 3);
            const float patch = smooth(static_cast<float>(x), static_cast<float>(y), 32, 256, 4);
            // Dividing only y holds the value for three rows, which stretches the grain into short
            // upright blades.
            const float blade = grain(x, y / 3, 8);
            return Color(0.78f + 0.12f * n + 0.1f * patch, 0.86f + 0.1f * blade, 0.72f + 0.14f * n, 1);
        });
    });
}

std::shared_ptr<Texture> facade(AssetCache* cache, int style, const Font* font) {
    // Style and the presence of a font are both part of the name, because a front with signs is a
    // different picture: style 2 gives city-facade-2-signs or city-facade-2.
    return cached(cache, "facade-" + std::to_string(style) + (font ? "-signs" : ""),
                  [style, font] { return facadeArt::facade(style, font); });
}

std::shared_ptr<Texture> facadeLights(AssetCache* cache, int style, const Font* font) {
    return cached(cache, "facade-lights-" + std::to_string(style) + (font ? "-signs" : ""),
                  [style, font] { return facadeArt::facadeLights(style, font); });
}

std::shared_ptr<Texture> roof(AssetCache* cache) {
    return cached(cache, "roof", [] {
        return drawn(256, [](int x, int y) {
            const float patch = smooth(static_cast<float>(x), static_cast<float>(y), 64, 256, 12);
            float g = 0.78f + 0.12f * grain(x, y, 6) + 0.1f * patch;
            if (x % 128 < 2) g *= 0.8f;  // seams of the felt
            return grey(g);
        });
    });
}

std::shared_ptr<Texture> lampPool(AssetCache* cache) {
    return cached(cache, "lamp-pool", [] {
        constexpr int kSize = 64;
        return drawn(kSize, [](int x, int y) {
            // The half pixel samples texel centres, so the pool is symmetric: columns 31 and 32
            // give -1/64 and +1/64.
            const float dx = (static_cast<float>(x) + 0.5f) / (kSize / 2.0f) - 1;
            const float dy = (static_cast<float>(y) + 0.5f) / (kSize / 2.0f) - 1;
            // Corners lie further out than 1; without the clamp the squared fall would rise again
            // there. At d = 0.5 the alpha is 0.5625 × 0.675, about 0.38.
            const float d = std::min(std::sqrt(dx * dx + dy * dy), 1.0f);
            // Bright under the lamp, a long soft fall toward the rim.
            const float fall = (1 - d * d) * (1 - d * d);
            return grey(1, fall * (0.35f + 0.65f * (1 - d)));
        });
    });
}

std::shared_ptr<Texture> leaves(AssetCache* cache) {
    return cached(cache, "leaves", [] {
        // A crown of overlapping leaf clusters inside an egg shape, each
        // cluster lit from the top left and darker towards the crown's
        // inside and bottom; clear between them.
        constexpr int kSize = 256;
        // Clear pixels still carry a leaf green, so filtering across a leaf's edge mixes in green
        // instead of black.
        Image image(kSize, kSize, Rgba8{70, 100, 50, 0});
        constexpr int kClusters = 420;
        for (int k = 0; k < kClusters; ++k) {
            // Positions from the hash, spread over the egg (denser inside).
            const float a = grain(k, 1, 31) * 2 * 3.14159265f;
            // The square root offsets the growth of area with radius: a hash value of 0.25 gives d
            // = 0.46, so a quarter of the clusters fall within half the reach.
            const float d = std::sqrt(grain(k, 2, 32)) * 0.92f;
            const float cx = 0.5f + 0.44f * d * std::cos(a);
            const float cy = 0.52f + 0.46f * d * std::sin(a);
            // Clusters shrink outwards: the factor runs from 1.1 at the middle to about 0.73 at
            // the rim, which keeps the outline fine.
            const float radius = (7 + 9 * grain(k, 3, 33)) * (1.1f - 0.4f * d);
            // Depth only darkens the colour. Clusters are painted in order of k, and a later one
            // overwrites those under it.
            const float depth = 1 - d;  // inner clusters sit behind, in shade
            const float height = 1 - cy;
            for (int y = static_cast<int>(cy * kSize - radius); y <= static_cast<int>(cy * kSize + radius); ++y)
                for (int x = static_cast<int>(cx * kSize - radius); x <= static_cast<int>(cx * kSize + radius); ++x) {
                    // Keeps a clear border one pixel wide and the writes inside the image, should
                    // the clusters be made larger; at the present sizes they reach row 253 at
                    // most.
                    if (x < 1 || y < 1 || x >= kSize - 1 || y >= kSize - 1) continue;
                    const float dx = (static_cast<float>(x) - cx * kSize) / radius;
                    const float dy = (static_cast<float>(y) - cy * kSize) / radius;
                    const float r2 = dx * dx + dy * dy;
                    // Ragged cluster edge: single leaves poke out.
                    if (r2 > 1 - 0.35f * grain(x, y, 34)) continue;
                    // Ranges from about 0.28 at a cluster's top left to -0.08 at its bottom right.
                    const float rim = 0.25f * (-dx - dy) * 0.5f + 0.1f;  // lit from the top left
                    const float fleck = 0.12f * grain(x, y, 35);
                    const float g = glm::clamp(0.55f + 0.3f * height - 0.25f * depth + rim + fleck, 0.2f, 1.0f);
                    const float hue = grain(k, 4, 36);
                    image.set(x, y, toRgba8(Color((0.36f + 0.1f * hue) * g, (0.62f + 0.08f * hue) * g, 0.26f * g, 1)));
                }
        }
        return image;
    });
}

std::shared_ptr<Texture> skyline(AssetCache* cache) {
    return cached(cache, "skyline", [] {
        return drawn(128, [](int x, int y) {
            const int bx = x % 32, by = y % 32;
            const bool glass = bx >= 8 && bx < 24 && by >= 8 && by < 22;
            if (glass) {
                // One hash value per 32 px bay gives each window a single even shade.
                const float g = 0.30f + 0.25f * grain(x / 32, y / 32, 17);
                return Color(g * 0.9f, g, g * 1.15f, 1);
            }
            return grey(0.88f + 0.08f * grain(x, y, 18));
        });
    });
}

std::shared_ptr<Texture> outfit(int which) {
    // Any value other than 1 gets the second outfit.
    const Color a = which == 1 ? rgb(0xc0392b) : rgb(0x2e86c1);
    const Color b = which == 1 ? rgb(0xf5b041) : rgb(0xf4f6f7);
    return painted(32, [&](int x, int y) { return ((x / 4 + y / 4) % 2 == 0) ? a : b; });
}

}  // namespace taxi::cityTextures
