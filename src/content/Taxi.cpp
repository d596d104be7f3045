// The taxi's scene objects and its tuned settings.
#include "content/Taxi.h"

#include "content/GameSounds.h"
#include "content/SceneParts.h"

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "menus/GarageCatalog.h"
#include "platform/core/Runtime.h"
#include "platform/physics/BoxCollider.h"
#include "platform/physics/Rigidbody.h"
#include "platform/physics/WheelCollider.h"
#include "platform/render/Camera.h"
#include "platform/render/Material.h"
#include "platform/render/MeshFilter.h"
#include "platform/render/MeshRenderer.h"
#include "platform/render/Primitives.h"
#include "platform/render/Texture.h"
#include "platform/settings/SettingsStore.h"
#include "round/TaxiHealth.h"
#include "round/TaxiLooks.h"
#include "state/Controller_StaticValues.h"
#include "vehicle/FallRecovery.h"
#include "vehicle/SkiddingScript.h"
#include "vehicle/TaxiWear.h"
#include "vehicle/TyreSmoke.h"
#include "vehicle/VehicleController.h"
#include "vehicle/VehicleTuning.h"

namespace taxi {

namespace {

using S = Controller_StaticValues;

// Geometry, in the car's space (origin on the ground under the body's centre).
constexpr float kWheelRadius = 0.34f;
constexpr float kWheelWidth = 0.26f;
constexpr float kTrackHalf = 0.82f;
constexpr float kFrontAxle = 1.38f;
constexpr float kRearAxle = -1.30f;
constexpr float kSuspensionDistance = 0.22f;
constexpr float kSpringTarget = 0.5f;
// The suspension top sits the rest length above the wheel centre.
constexpr float kSkidAtSlip = 0.2f;
constexpr float kSuspensionTop = kWheelRadius + (1 - kSpringTarget) * kSuspensionDistance;
// The engine's pull at the standard top speed. Faster levels pull a little
// more than in proportion to their top speed (which alone would bring each to
// its top speed in the same time as the standard car), so that each reaches
// its top speed within 25 s and gets to 60 mph sooner.
constexpr float kEngineTorque = 2.2f;
constexpr float kStandardTopSpeed = 80;
constexpr float kPullExponent = 1.25f;
// The driven tyres slip more at a higher top speed, where the air pushes back
// harder: the gearbox reaches further past it (10 % at 80 mph, 25 % at 150).
float gearboxReach(float topSpeed) { return 1.1f + 0.15f * std::max(topSpeed - kStandardTopSpeed, 0.0f) / 70; }
float enginePull(float topSpeed) { return kEngineTorque * std::pow(topSpeed / kStandardTopSpeed, kPullExponent); }
// A steering level's larger lock turns the taxi tighter at town speeds; from
// 40 mph on every level steers the standard lock, as more would only scrub the
// front tyres past their grip.
constexpr float kLockAtSpeed = 20;
constexpr float kLockEaseSpeed = 40;
// The tyres' friction acts this high above the road, a little below the
// centre of mass (0.48 m): the body leans a few degrees in a hard turn
// instead of lifting its inside wheels.
constexpr float kTyreForceHeight = 0.35f;

GameObject& part(Runtime& rt, GameObject& parent, const char* name, std::shared_ptr<Mesh> mesh,
                 std::shared_ptr<Material> material, const Vec3& position) {
    GameObject& o = meshObject(rt, name, std::move(mesh), std::move(material), &parent);
    o.transform().setLocalPosition(position);
    return o;
}

// The taxi's textures hold a paint in their upper half and a wheel in the
// lower half: the caps map onto the wheel's square, the tread onto its bottom rows.
constexpr float kTreadRows = 0.04f;

// A box whose faces show the paint half of the taxi's texture.
std::shared_ptr<Mesh> paintedBox(const Vec3& size) {
    auto mesh = primitives::box(size);
    std::vector<Vec2> uv(mesh->uv().begin(), mesh->uv().end());
    for (Vec2& t : uv) t.y = 0.5f + 0.5f * t.y;
    mesh->setUv(uv);
    return mesh;
}

// A cylinder turned so that its axis is the car's x axis: a wheel.
std::shared_ptr<Mesh> wheelMesh() {
    auto mesh = primitives::cylinder(kWheelRadius, kWheelWidth, 20);
    const Quat turn = math::angleAxis(90, math::kForward);
    std::vector<Vec3> v(mesh->vertices().begin(), mesh->vertices().end());
    std::vector<Vec3> n(mesh->normals().begin(), mesh->normals().end());
    std::vector<Vec2> uv(mesh->uv().begin(), mesh->uv().end());
    for (std::size_t i = 0; i < uv.size(); ++i) {
        const bool cap = std::fabs(n[i].y) > 0.5f;
        uv[i].y *= cap ? 0.5f : kTreadRows;
    }
    for (auto& p : v) p = turn * p;
    for (auto& p : n) p = turn * p;
    mesh->setVertices(v);
    mesh->setNormals(n);
    mesh->setUv(uv);
    mesh->recalculateBounds();
    return mesh;
}

struct WheelPlace {
    const char* mesh;
    const char* collider;
    Vec3 axle;
    bool front;
};

// Right front, left front, right rear, left rear: the controller's wheel order.
constexpr WheelPlace kWheels[4] = {
    {"FR_Wheel", "WheelCollider_FR", {kTrackHalf, 0, kFrontAxle}, true},
    {"FL_Wheel", "WheelCollider_FL", {-kTrackHalf, 0, kFrontAxle}, true},
    {"RR_Wheel", "WheelCollider_RR", {kTrackHalf, 0, kRearAxle}, false},
    {"RL_Wheel", "WheelCollider_RL", {-kTrackHalf, 0, kRearAxle}, false},
};

void wheel(Runtime& rt, GameObject& car, WheelClassFree& slot, const WheelPlace& place) {
    GameObject& wc = rt.createObject(place.collider, &car);
    wc.transform().setLocalPosition({place.axle.x, kSuspensionTop, place.axle.z});
    WheelCollider& collider = wc.addComponent<WheelCollider>();
    collider.setRadius(kWheelRadius);
    collider.setMass(22);
    collider.setSuspensionDistance(kSuspensionDistance);
    collider.setSuspensionSpring({38000, 4200, kSpringTarget});
    collider.setDampingRate(0.3f);
    collider.setForceAppPointDistance(kTyreForceHeight);
    collider.setForwardFriction({0.35f, 1.15f, 0.9f, 0.75f, 1.3f});
    collider.setSidewaysFriction({0.2f, 1.1f, 0.6f, 0.8f, 1.2f});
    slot.wheelCollider = &collider;
    slot.wheelMesh = car.findChild(place.mesh);
    slot.wheelTurn = place.front;
    // Rear-wheel drive: the front wheels steer, the rear ones push.
    slot.wheelDrive = !place.front;
    slot.wheelHandBrake = !place.front;
}

// A soft round puff: white, its alpha falling off from the centre.
std::shared_ptr<Texture> puffTexture() {
    auto t = std::make_shared<Texture>(32, 32, colors::kClear);
    for (int y = 0; y < 32; ++y)
        for (int x = 0; x < 32; ++x) {
            const float d = glm::length(Vec2(static_cast<float>(x) - 15.5f, static_cast<float>(y) - 15.5f)) / 15.5f;
            const float a = std::clamp(1 - d, 0.0f, 1.0f);
            t->setPixel(x, y, Color{1, 1, 1, a * a});
        }
    t->apply();
    return t;
}

// The rear wheels' own skid effects: short-lived marks and tyre smoke.
void skidEffects(Runtime& rt, WheelCollider& wheel, const std::shared_ptr<Material>& marks,
                 const std::shared_ptr<Material>& smoke) {
    GameObject& puffs = rt.createObject("SkidSmoke", &wheel.gameObject());
    puffs.addComponent<TyreSmoke>().material = smoke;
    auto& skid = wheel.gameObject().addComponent<SkiddingScript>();
    // Our sideways slip is lateral over forward speed (plus 1 m/s): a slide
    // shows from 0.2, the sideways curve's extremum, where the tyre is past its grip.
    skid.skidAt = kSkidAtSlip;
    // A wheel locked by the hand brake, or spinning, at more than about
    // 1 m/s against the road.
    skid.smokeAtForwardSlip = 0.9f;
    skid.markWidth = 0.14f;
    skid.skidMaterial = marks;
    skid.skidSmoke = &puffs;
    // The smoke sits where the tyre meets the road.
    skid.smokeDepth = kSuspensionTop - 0.1f;
}

// "Car" with its looks only, built inactive: painted body, cabin with glass,
// roof sign, bumpers, lights and the four wheel meshes sharing the tyre material.
GameObject& taxiModel(Runtime& rt, const Vec3& position, const Quat& rotation) {
    registerTaxiTextures(rt);
    GameObject& car = rt.createObject("Car");
    car.setActive(false);
    car.transform().setPositionAndRotation(position, rotation);
    auto paint = std::make_shared<Material>();
    paint->setName("TaxiPaint");
    paint->setMainTexture(rt.resources().load<Texture>("Texture/car_1"));
    part(rt, car, "Body", paintedBox({1.72f, 0.60f, 4.5f}), paint, {0, 0.70f, 0});
    auto glass = colourMaterial(rgb(0x23303d));
    auto trim = colourMaterial(rgb(0x2b2b2b));
    part(rt, car, "Cabin", paintedBox({1.62f, 0.56f, 2.35f}), paint, {0, 1.27f, -0.25f});
    part(rt, car, "Windows", primitives::box({1.66f, 0.38f, 2.41f}), glass, {0, 1.30f, -0.25f});
    part(rt, car, "TaxiSign", primitives::box({0.62f, 0.18f, 0.26f}), colourMaterial(rgb(0xfff4c2)),
         {0, 1.64f, -0.2f});
    part(rt, car, "Bumper_F", primitives::box({1.70f, 0.20f, 0.16f}), trim, {0, 0.47f, 2.27f});
    part(rt, car, "Bumper_R", primitives::box({1.70f, 0.20f, 0.16f}), trim, {0, 0.47f, -2.27f});
    auto headlight = colourMaterial(rgb(0xfffbe6));
    auto taillight = colourMaterial(rgb(0xd01818));
    for (const float x : {-0.62f, 0.62f}) {
        part(rt, car, "Headlight", primitives::box({0.34f, 0.14f, 0.05f}), headlight, {x, 0.78f, 2.25f});
        part(rt, car, "Taillight", primitives::box({0.30f, 0.14f, 0.05f}), taillight, {x, 0.80f, -2.25f});
    }
    auto tyre = std::make_shared<Material>();
    tyre->setName("Tyre");
    tyre->setMainTexture(rt.resources().load<Texture>("Texture/car_1"));
    auto mesh = wheelMesh();
    for (const WheelPlace& w : kWheels)
        part(rt, car, w.mesh, mesh, tyre, {w.axle.x, kWheelRadius, w.axle.z})
            .getComponent<MeshRenderer>()
            ->setCastShadows(true);
    return car;
}

}  // namespace

GameObject& buildTaxiModel(Runtime& rt, const Vec3& position, const Quat& rotation) {
    GameObject& car = taxiModel(rt, position, rotation);
    car.setActive(true);
    return car;
}

GameObject& buildTaxi(Runtime& rt, const Vec3& position, const Quat& rotation) {
    // Built inactive: the controller checks its wheels when it wakes.
    GameObject& car = taxiModel(rt, position, rotation);
    car.addComponent<Rigidbody>();

    // Colliders on children: triggers see a collider whose parent is "Car".
    GameObject& lower = rt.createObject("Collider_Body", &car);
    lower.transform().setLocalPosition({0, 0.70f, 0});
    lower.addComponent<BoxCollider>().setSize({1.72f, 0.60f, 4.5f});
    GameObject& upper = rt.createObject("Collider_Cabin", &car);
    upper.transform().setLocalPosition({0, 1.27f, -0.25f});
    upper.addComponent<BoxCollider>().setSize({1.60f, 0.56f, 2.3f});

    GameObject& com = rt.createObject("CenterOfMass", &car);
    com.transform().setLocalPosition({0, 0.48f, 0.12f});

    auto& controller = car.addComponent<PlayerCarController>();
    const auto slots = controller.wheels();
    for (std::size_t i = 0; i < 4; ++i) wheel(rt, car, *slots[i], kWheels[i]);

    // The chase camera: high and looking past the car, so the street ahead and the city fill the frame.
    GameObject& camObject = rt.createObject("Camera_Follow", &car);
    camObject.transform().setLocalPosition(kChaseCameraPlace);
    camObject.transform().lookAt(car.transform().transformPoint(kChaseCameraLook));
    Camera& camera = camObject.addComponent<Camera>();
    camera.setFieldOfView(kChaseCameraFieldOfView);
    camera.setFarClipPlane(900);
    controller._cameras.cameraSettings.followPlayerCamera.lookHeight = kChaseCameraLook.y;
    controller._cameras.cameraSettings.followPlayerCamera.lookAhead = kChaseCameraLook.z;

    controller._vehicleSettings.vehicleMass = 1500;
    controller._vehicleSettings.centerOfMass = &com;
    controller._cameras.cameras.push_back({&camera, TipoRotac::FollowPlayer, 1});
    controller.skidMarksShader = Shader::find("Transparent");
    auto marks = std::make_shared<Material>(Shader::find("Transparent"));
    marks->setColor(rgb(0x1a1a1a, 0.55f));
    auto smoke = std::make_shared<Material>(Shader::find("Transparent/Unlit"));
    smoke->setMainTexture(puffTexture());
    for (WheelClassFree* rear : {&controller._wheels.rightRearWheel, &controller._wheels.leftRearWheel})
        skidEffects(rt, *rear->wheelCollider.get(), marks, smoke);
    registerGameSounds(rt);
    controller._sounds.engineSound = gameSound(rt, "Sounds/engine");
    controller._sounds.skiddingSound.standardSound = gameSound(rt, "Sounds/skid");
    controller._sounds.wheelImpactSound = gameSound(rt, "Sounds/wheel_knock");
    // Impacts sound through the round's CrashEffects, by their speed (content/CrashEffectsContent).
    // The garage's choices: top speed, steering lock, tyre grip and looks.
    if (const auto* store = rt.service<SettingsStore>()) loadGarageChoices(*store);
    tuneVehicle(controller, {.topSpeed = S::carSpeed_Top,
                             .engineTorque = enginePull(S::carSpeed_Top),
                             .lockAtRest = S::carSTEER_Max,
                             .lockAtSpeed = kLockAtSpeed,
                             .lockEaseSpeed = kLockEaseSpeed,
                             .grip = garageTyreGrip(S::tyreTexture),
                             .gearboxReach = gearboxReach(S::carSpeed_Top)});
    applyTaxiPaint(rt, car, S::carTexture);
    applyTaxiTyres(rt, car, S::tyreTexture);
    // A taxi that falls out of the world comes back to the road.
    car.addComponent<FallRecovery>();
    car.setActive(true);
    return car;
}

void addTaxiDamage(Runtime& rt, GameObject& car) {
    car.addComponent<TaxiHealth>();
    // The smoke leaves the bonnet just ahead of the windscreen.
    GameObject& bonnet = rt.createObject("EngineSmoke", &car);
    bonnet.transform().setLocalPosition({0, 1.02f, 1.45f});
    auto& smoke = bonnet.addComponent<TyreSmoke>();
    smoke.material = std::make_shared<Material>(Shader::find("Transparent/Unlit"));
    smoke.material->setMainTexture(puffTexture());
    car.addComponent<TaxiWear>().engineSmoke = &smoke;
}

}  // namespace taxi
