// The taxi's paint textures, drawn in code: a body colour with a darker sill,
// a chequered band along the middle and a light roof line.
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
};

std::shared_ptr<Texture> paintTexture(const Paint& paint, const std::string& name) {
    constexpr int kSize = 64;
    auto t = std::make_shared<Texture>(kSize, kSize, paint.body);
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
    t->setWrap(WrapMode::Clamp);
    t->apply();
    return t;
}

}  // namespace

void registerTaxiTextures(Runtime& runtime) {
    if (runtime.resources().contains("Texture/car_1")) return;
    // Paint level 0, owned from the start, is "Texture/car_1": the yellow cab.
    const Paint paints[] = {
        {rgb(0xf6c313), rgb(0x1a1a1a)},  // classic yellow cab
        {rgb(0xe8e8e4), rgb(0x1f4fa8)},  // white with blue checks
        {rgb(0x2f8f4e), rgb(0xf2d21b)},  // green with yellow checks
        {rgb(0xc0392b), rgb(0x111111)},  // red with black checks
    };
    for (int i = 0; i < 4; ++i) {
        const std::string path = "Texture/car_" + std::to_string(i + 1);
        runtime.resources().add<Texture>(path, paintTexture(paints[i], path));
    }
}

}  // namespace taxi
