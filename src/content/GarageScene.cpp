// The garage's showroom: a tiled floor, walls, a round stand with the taxi
// model turning slowly, lights and the camera.
#include "content/GarageScene.h"

#include <memory>

#include "content/GarageUi.h"
#include "content/SceneParts.h"
#include "content/Taxi.h"
#include "platform/core/Runtime.h"
#include "platform/render/Camera.h"
#include "platform/render/Light.h"
#include "platform/render/Material.h"
#include "platform/render/Primitives.h"
#include "platform/render/RenderSettings.h"
#include "platform/render/Texture.h"
#include "round/Rotate.h"
#include "vehicle/TaxiWear.h"

namespace taxi {

namespace {

constexpr float kStandHeight = 0.12f;
constexpr float kTurnDegreesPerSecond = 18;

std::shared_ptr<Texture> floorTexture() {
    constexpr int kSize = 64;
    auto t = std::make_shared<Texture>(kSize, kSize, rgb(0x3b4048));
    for (int y = 0; y < kSize; ++y)
        for (int x = 0; x < kSize; ++x) {
            // Polished tiles with dark joints and a faint grain.
            const bool joint = x % 32 < 1 || y % 32 < 1;
            const float grain = static_cast<float>((x * 37 + y * 91) % 13) / 13.0f * 0.05f;
            const Color base = joint ? rgb(0x23272d) : rgb(0x454b54);
            t->setPixel(x, y, Color(Vec3(base) * (1 - grain), 1));
        }
    t->apply();
    return t;
}

std::shared_ptr<Texture> wallTexture() {
    constexpr int kSize = 64;
    auto t = std::make_shared<Texture>(kSize, kSize, rgb(0x59626f));
    for (int y = 0; y < kSize; ++y)
        for (int x = 0; x < kSize; ++x) {
            // Corrugated panels with a yellow and black safety band low down.
            const float rib = (x % 8 < 2) ? 0.86f : 1.0f;
            Color c = Color(Vec3(rgb(0x5e6774)) * rib, 1);
            if (y >= 52 && y < 58) c = ((x + y) / 6) % 2 == 0 ? rgb(0xf2c230) : rgb(0x202020);
            t->setPixel(x, y, c);
        }
    t->apply();
    return t;
}

void buildShowroom(Runtime& rt) {
    RenderSettings& look = rt.createObject("RenderSettings").addComponent<RenderSettings>();
    look.ambient = rgb(0x7a8494);
    look.fogMode = FogMode::Linear;
    look.fogColor = rgb(0x2a3038);
    look.fogStart = 25;
    look.fogEnd = 70;
    look.skyTop = rgb(0x1c2129);

    GameObject& key = rt.createObject("KeyLight");
    key.transform().setEulerAngles({50, -30, 0});
    key.addComponent<Light>().setIntensity(1.1f);

    auto floor = std::make_shared<Material>();
    floor->setMainTexture(floorTexture());
    floor->setMainTextureScale({12, 12});
    meshObject(rt, "Floor", primitives::plane(40, 40), floor);

    auto wall = std::make_shared<Material>();
    wall->setMainTexture(wallTexture());
    // Tall enough that an upright phone's wider view stays inside the room.
    wall->setMainTextureScale({10, 2.5f});
    GameObject& back = meshObject(rt, "Wall_Back", primitives::box({40, 20, 0.3f}), wall);
    back.transform().setPosition({0, 10, 9});
    GameObject& side = meshObject(rt, "Wall_Side", primitives::box({0.3f, 20, 40}), wall);
    side.transform().setPosition({-11, 10, 0});

    GameObject& stand =
        meshObject(rt, "Stand", primitives::cylinder(3.1f, kStandHeight, 48), colourMaterial(rgb(0x5a6370)));
    stand.transform().setPosition({0, kStandHeight * 0.5f, 0});
    GameObject& rim =
        meshObject(rt, "StandRim", primitives::cylinder(3.2f, kStandHeight * 0.6f, 48), colourMaterial(rgb(0xc99a1e)));
    rim.transform().setPosition({0, kStandHeight * 0.3f, 0});
}

}  // namespace

void buildGarageScene(Runtime& rt) {
    buildShowroom(rt);

    // The taxi on its stand, turning; the garage dresses it in the chosen paint and tyres.
    GameObject& car = buildTaxiModel(rt, {0, kStandHeight, 0}, math::euler(0, 150, 0));
    car.addComponent<Rotate>().degreesPerSecond = kTurnDegreesPerSecond;
    car.addComponent<TaxiWear>();  // the damage of the last rounds shows on the stand too

    GameObject& cameraObject = rt.createObject("Main Camera");
    cameraObject.setTag("MainCamera");
    // The car stands left of the middle: the option panels open on the right.
    cameraObject.transform().setPosition({0.6f, 2.8f, -9.2f});
    cameraObject.transform().lookAt({0.7f, 0.8f, 0});
    Camera& camera = cameraObject.addComponent<Camera>();
    camera.setFieldOfView(50);
    camera.setFarClipPlane(120);

    buildGarageUi(rt);
}

}  // namespace taxi
