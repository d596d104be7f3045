/*
 * Computes small textures pixel by pixel instead of loading images. Each public function gives
 * painted() a formula for the colour at (x, y), and grain() adds noise that depends on nothing but
 * its inputs, so the pictures come out the same in every run.
 */
#include "content/CityTextures.h"

#include "platform/render/Texture.h"

namespace taxi::cityTextures {

namespace {

// Cheap repeatable noise for grain.
float grain(int x, int y, int salt) {
    // Unsigned products may wrap without undefined behaviour. The low byte of the mixed value
    // becomes a number from 0 to 1, and a different salt for each texture keeps their patterns
    // apart.
    unsigned h = static_cast<unsigned>(x) * 374761393u + static_cast<unsigned>(y) * 668265263u +
                 static_cast<unsigned>(salt) * 2246822519u;
    h = (h ^ (h >> 13)) * 1274126177u;
    return static_cast<float>(h & 0xffu) / 255.0f;
}

std::shared_ptr<Texture> painted(int size, auto&& pixel) {
    auto t = std::make_shared<Texture>(size, size);
    for (int y = 0; y < size; ++y)
        for (int x = 0; x < size; ++x) t->setPixel(x, y, pixel(x, y));
    t->setFilter(FilterMode::Trilinear);
    t->setMipmaps(true);
    t->apply();
    return t;
}

}  // namespace

std::shared_ptr<Texture> asphalt() {
    return painted(64, [](int x, int y) {
        const float g = 0.9f + 0.2f * grain(x, y, 1);
        return Color(g, g, g, 1);
    });
}

std::shared_ptr<Texture> paving() {
    return painted(64, [](int x, int y) {
        const bool joint = x % 32 == 0 || y % 32 == 0;
        // Halving x and y gives each 2 × 2 pixels one grain value, coarser than the asphalt's.
        const float g = joint ? 0.72f : 0.92f + 0.08f * grain(x / 2, y / 2, 2);
        return Color(g, g, g, 1);
    });
}

std::shared_ptr<Texture> grass() {
    return painted(64, [](int x, int y) {
        const float n = grain(x, y, 3);
        return Color(0.85f + 0.15f * n, 0.9f + 0.1f * n, 0.8f + 0.2f * n, 1);
    });
}

std::shared_ptr<Texture> windows() {
    return painted(32, [](int x, int y) {
        // y = 0 is the top row: a window from a sill at 26 up to a lintel at 6.
        const bool glass = x >= 6 && x < 26 && y >= 6 && y < 24;
        // This range includes the glass, so the glass has to be tested first; what is left is a
        // border one pixel wide.
        const bool frame = x >= 5 && x < 27 && y >= 5 && y < 25;
        if (glass) {
            // Runs from 0.31 at x + y = 12 to 0.49 at 48, so the pane brightens along its
            // diagonal.
            const float shine = 0.25f + 0.25f * static_cast<float>(x + y) / 50.0f;
            return Color(0.18f + shine * 0.3f, 0.26f + shine * 0.35f, 0.38f + shine * 0.4f, 1);
        }
        if (frame) return Color(0.55f, 0.55f, 0.58f, 1);
        const float g = 0.93f + 0.07f * grain(x, y, 4);
        return Color(g, g, g, 1);
    });
}

std::shared_ptr<Texture> outfit(int which) {
    const Color a = which == 1 ? rgb(0xc0392b) : rgb(0x2e86c1);
    const Color b = which == 1 ? rgb(0xf5b041) : rgb(0xf4f6f7);
    return painted(32, [&](int x, int y) { return ((x / 4 + y / 4) % 2 == 0) ? a : b; });
}

}  // namespace taxi::cityTextures
