#include "content/TestTrackScene.h"

#include <cmath>

#include "autopilot/PathFollower.h"
#include "content/MeshShapes.h"
#include "content/SceneParts.h"
#include "content/Taxi.h"
#include "platform/core/LaunchOptions.h"
#include "platform/core/Runtime.h"
#include "platform/physics/BoxCollider.h"
#include "platform/physics/MeshCollider.h"
#include "platform/render/Light.h"
#include "platform/render/Material.h"
#include "platform/render/Primitives.h"
#include "platform/render/RenderSettings.h"
#include "state/Controller_StaticValues.h"
#include "vehicle/DrivingReport.h"
#include "vehicle/GamepadDriving.h"
#include "vehicle/KeyboardDriving.h"
#include "vehicle/VehicleController.h"

namespace taxi {

namespace {

using S = Controller_StaticValues;

// The east straight holds more than 30 s flat out at the highest top speed.
constexpr float kStraight = 900;  // half length of each straight, m
constexpr float kRadius = 55;     // curve radius, m
constexpr float kRoadWidth = 11;
constexpr float kHillZ = 10;    // hill on the west straight (driven southward)
constexpr float kRampZ = -300;  // ramp on the west straight, after the hill
// The lawn runs this far from the centre each way, and a wall rings it.
constexpr float kLawnHalf = 1100;
constexpr float kWallHeight = 2.5f;
constexpr float kWallThickness = 2;

std::shared_ptr<Texture> asphaltTexture() {
    constexpr int kSize = 64;
    auto t = std::make_shared<Texture>(kSize, kSize, rgb(0x3a3d42));
    for (int y = 0; y < kSize; ++y)
        for (int x = 0; x < kSize; ++x) {
            // Grain, white edge lines and a dashed centre line (v runs along the road).
            const float grain = static_cast<float>((x * 73 + y * 151) % 17) / 17.0f * 0.06f;
            // The grain runs from 0 to 16/17 of 0.06, about 0.056, and leaves alpha alone. The
            // marking tests below replace the colour outright, so painted lines carry no grain.
            Color c = rgb(0x3a3d42) + Color(grain, grain, grain, 0);
            if (x < 3 || x >= kSize - 3) c = rgb(0xe8e8e8);
            // Only half of the rows are painted, so each repeat along the road gives a dash and a
            // gap of equal length.
            if (x >= 31 && x < 33 && y < 32) c = rgb(0xf2d21b);
            t->setPixel(x, y, c);
        }
    t->apply();
    return t;
}

std::shared_ptr<Texture> grassTexture() {
    constexpr int kSize = 32;
    auto t = std::make_shared<Texture>(kSize, kSize, rgb(0x4f8a3a));
    for (int y = 0; y < kSize; ++y)
        for (int x = 0; x < kSize; ++x) {
            // The x * y term changes the step between neighbours from row to row, which breaks up
            // the even diagonal bands of a purely linear sum. At x = 1, y = 1 the sum is 129, and
            // 129 % 23 = 14 gives n of about 0.61.
            const float n = static_cast<float>((x * 37 + y * 91 + x * y) % 23) / 23.0f;
            t->setPixel(x, y, rgb(0x4a8436) + Color(0.05f * n, 0.08f * n, 0.02f * n, 0));
        }
    t->apply();
    return t;
}

// A wedge that is both seen and driven on.
void solidWedge(Runtime& rt, const char* name, const Vec3& at, float yaw, float width, float length, float height,
                std::shared_ptr<Material> mat) {
    auto mesh = wedge(width, length, height);
    GameObject& o = meshObject(rt, name, mesh, std::move(mat));
    o.transform().setPositionAndRotation(at, math::euler(0, yaw, 0));
    // The collider takes the vertices and triangles of the visible mesh and sits on the same
    // object, so the pose set above moves both together.
    o.addComponent<MeshCollider>().setMesh(mesh->vertices(), mesh->triangles());
}

}  // namespace

// Each of the four sections leaves out its own end point, which the next section supplies as its
// first. No point is doubled, and the last one stops a step short of the first, so users must
// close the loop themselves.
std::vector<Vec3> testTrackCentreLine() {
    std::vector<Vec3> points;
    const float step = 5;
    // East straight northward, north curve, west straight southward, south curve.
    for (float z = -kStraight; z < kStraight; z += step) points.emplace_back(kRadius, 0, z);
    // Rounding up keeps the arc spacing at or below the step: 55 * pi is about 172.8 m, which
    // gives 35 pieces of about 4.94 m.
    const int arc = static_cast<int>(std::ceil(math::kPi * kRadius / step));
    for (int i = 0; i < arc; ++i) {
        const float a = math::kPi * static_cast<float>(i) / static_cast<float>(arc);
        points.emplace_back(kRadius * std::cos(a), 0, kStraight + kRadius * std::sin(a));
    }
    for (float z = kStraight; z > -kStraight; z -= step) points.emplace_back(-kRadius, 0, z);
    for (int i = 0; i < arc; ++i) {
        // Starting at pi puts the first point at (-55, 0, -150), exactly where the west straight
        // left off.
        const float a = math::kPi + math::kPi * static_cast<float>(i) / static_cast<float>(arc);
        points.emplace_back(kRadius * std::cos(a), 0, -kStraight + kRadius * std::sin(a));
    }
    return points;
}

void buildTestTrackScene(Runtime& rt) {
    GameObject& settingsObject = rt.createObject("RenderSettings");
    RenderSettings& look = settingsObject.addComponent<RenderSettings>();
    look.ambient = rgb(0x8a96a8);
    look.fogMode = FogMode::Linear;
    look.fogStart = 150;
    look.fogEnd = 700;
    GameObject& sun = rt.createObject("Sun");
    sun.transform().setEulerAngles({48, -35, 0});
    sun.addComponent<Light>().setIntensity(1.05f);

    // Ground: a wide lawn with a flat collider whose top is y = 0.
    auto grass = std::make_shared<Material>();
    grass->setMainTexture(grassTexture());
    grass->setMainTextureScale({220, 220});
    meshObject(rt, "Ground", primitives::plane(2 * kLawnHalf, 2 * kLawnHalf), grass);
    GameObject& groundCollider = rt.createObject("GroundCollider");
    groundCollider.transform().setPosition({0, -0.5f, 0});
    groundCollider.addComponent<BoxCollider>().setSize({2 * kLawnHalf, 1, 2 * kLawnHalf});

    // The wall round the lawn: nothing drives off the edge of the world.
    auto wallPaint = colourMaterial(rgb(0xc8c2b4));
    const float span = 2 * kLawnHalf + 2 * kWallThickness;
    const struct {
        const char* name;
        Vec3 at;
        Vec3 size;
    } kWalls[] = {
        {"Wall_North", {0, kWallHeight / 2, kLawnHalf + kWallThickness / 2}, {span, kWallHeight, kWallThickness}},
        {"Wall_South", {0, kWallHeight / 2, -kLawnHalf - kWallThickness / 2}, {span, kWallHeight, kWallThickness}},
        {"Wall_East", {kLawnHalf + kWallThickness / 2, kWallHeight / 2, 0}, {kWallThickness, kWallHeight, span}},
        {"Wall_West", {-kLawnHalf - kWallThickness / 2, kWallHeight / 2, 0}, {kWallThickness, kWallHeight, span}},
    };
    for (const auto& w : kWalls) {
        GameObject& wall = meshObject(rt, w.name, primitives::box(w.size), wallPaint);
        wall.transform().setPosition(w.at);
        wall.addComponent<BoxCollider>().setSize(w.size);
    }

    auto asphalt = std::make_shared<Material>();
    asphalt->setMainTexture(asphaltTexture());
    std::vector<Vec3> line = testTrackCentreLine();
    std::vector<Vec3> raised = line;
    for (Vec3& p : raised) p.y = 0.02f;  // just above the lawn
    meshObject(rt, "Track", roadStrip(raised, kRoadWidth, true, 12), asphalt);

    // A ramp to jump from, a hill to climb and roll down.
    auto concrete = colourMaterial(rgb(0xb9b4a8));
    solidWedge(rt, "Ramp", {-kRadius, 0, kRampZ}, 180, 8, 9, 1.1f, concrete);
    const float rise = 2.0f, slopeLength = 28, plateau = 24;
    solidWedge(rt, "HillUp", {-kRadius, 0, kHillZ + plateau * 0.5f + slopeLength}, 180, kRoadWidth, slopeLength, rise,
               asphalt);
    solidWedge(rt, "HillDown", {-kRadius, 0, kHillZ - plateau * 0.5f - slopeLength}, 0, kRoadWidth, slopeLength, rise,
               asphalt);
    GameObject& top = meshObject(rt, "HillTop", primitives::box({kRoadWidth, rise, plateau}), asphalt);
    top.transform().setPosition({-kRadius, rise * 0.5f, kHillZ});
    top.addComponent<BoxCollider>().setSize({kRoadWidth, rise, plateau});

    // The taxi on the start line, facing north; the player drives it.
    S::currentGameState = S::GAME_PLAY;
    GameObject& car = buildTaxi(rt, {kRadius, 0, -kStraight + 10}, Quat(1, 0, 0, 0));
    auto* controller = car.getComponent<PlayerCarController>();
    GameObject& director = rt.createObject("TestTrack");
    director.addComponent<KeyboardDriving>();
    director.addComponent<GamepadDriving>();
    director.addComponent<DrivingReport>().setVehicle(controller);
    const LaunchOptions* launch = rt.service<LaunchOptions>();
    if (launch && launch->autopilot) {
        PathFollower& driver = director.addComponent<PathFollower>();
        driver.setVehicle(controller);
        driver.setCruiseSpeed(75);
        driver.setPath(line, true);
    }
}

}  // namespace taxi
