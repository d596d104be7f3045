// The taxi's four textures, drawn in code. The upper half is a paint: a body
// colour with a darker sill, a chequered band along the middle and a light
// roof line. The lower half is a wheel: a rim in the middle of a tyre disc,
// and tread along its bottom rows. The body's meshes map onto the upper half,
// the wheels' onto the lower half (see Taxi.cpp).
#include <cmath>
#include <memory>
#include <string>

#include "content/Taxi.h"
#include "platform/core/Runtime.h"
#include "platform/render/Texture.h"

namespace taxi {

namespace {

struct Paint {
    Color body;
    Color band;
    Color rim;
    int spokes;
};

// The wheel's square below the paint: rubber all round, the rim inside.
void drawWheel(Texture& t, const Paint& paint, int top, int size) {
    const float half = static_cast<float>(size) * 0.5f;
    for (int y = 0; y < size; ++y)
        for (int x = 0; x < size; ++x) {
            const float dx = (static_cast<float>(x) + 0.5f - half) / half;
            const float dy = (static_cast<float>(y) + 0.5f - half) / half;
            const float r = std::sqrt(dx * dx + dy * dy);
            const float angle = std::atan2(dy, dx);
            Color c = rgb(0x171717);
            if (y >= size - 4) c = (x / 3) % 2 == 0 ? rgb(0x262626) : rgb(0x101010);  // tread
            if (r < 0.9f && r >= 0.64f) c = rgb(0x1f1f1f);                         // sidewall
            if (r < 0.64f) {
                // Spokes in the rim colour over a darker dish, a hub in the middle.
                const float spoke = std::cos(angle * static_cast<float>(paint.spokes));
                c = spoke > 0.55f || r < 0.2f || r > 0.56f ? paint.rim : Color(Vec3(paint.rim) * 0.45f, 1);
                if (r < 0.09f) c = rgb(0x3a3a3a);
            }
            t.setPixel(x, top + y, c);
        }
}

std::shared_ptr<Texture> paintTexture(const Paint& paint, const std::string& name) {
    constexpr int kSize = 64;
    auto t = std::make_shared<Texture>(kSize, 2 * kSize, paint.body);
    t->setName(name);
    for (int y = 0; y < kSize; ++y) {
        for (int x = 0; x < kSize; ++x) {
            Color c = paint.body;
            // Soft vertical shading: lighter toward the top.
            const float shade = 0.85f + 0.25f * (1.0f - static_cast<float>(y) / kSize);
            c = Color(glm::min(Vec3(c) * shade, Vec3(1)), 1);
            if (y >= 28 && y < 36) {  // the chequered band
                const bool dark = ((x / 4) + (y / 4)) % 2 == 0;
                c = dark ? paint.band : Color(0.95f, 0.95f, 0.92f, 1);
            }
            if (y >= 56) c = Color(Vec3(paint.body) * 0.45f, 1);  // sill
            if (y < 3) c = Color(glm::min(Vec3(paint.body) * 1.3f, Vec3(1)), 1);  // roof line
            t->setPixel(x, y, c);
        }
    }
    drawWheel(*t, paint, kSize, kSize);
    t->setWrap(WrapMode::Clamp);
    t->apply();
    return t;
}

}  // namespace

void registerTaxiTextures(Runtime& runtime) {
    if (runtime.resources().contains("Texture/car_1")) return;
    // Paint level 0, owned from the start, is "Texture/car_1": the yellow cab.
    const Paint paints[] = {
        {rgb(0xf6c313), rgb(0x1a1a1a), rgb(0x9aa0a8), 4},  // classic yellow cab; steel wheels
        {rgb(0xe8e8e4), rgb(0x1f4fa8), rgb(0xe6ebf0), 5},  // white with blue checks; chrome
        {rgb(0x2f8f4e), rgb(0xf2d21b), rgb(0xd63a2f), 6},  // green with yellow checks; red sport
        {rgb(0xc0392b), rgb(0x111111), rgb(0xe8b923), 8},  // red with black checks; gold
    };
    for (int i = 0; i < 4; ++i) {
        const std::string path = "Texture/car_" + std::to_string(i + 1);
        runtime.resources().add<Texture>(path, paintTexture(paints[i], path));
    }
}

}  // namespace taxi
