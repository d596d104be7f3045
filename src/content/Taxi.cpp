// The taxi's scene objects and its tuned settings.
#include "content/Taxi.h"

#include "content/CarBody.h"
#include "content/GameSounds.h"
#include "content/SceneParts.h"
#include "content/TaxiBody.h"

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
#include "platform/render/Light.h"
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
#include "vehicle/TaxiLamps.h"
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

GameObject& part(Runtime& rt, GameObject& parent, const char* name, std::shared_ptr<Mesh> mesh,
                 std::vector<std::shared_ptr<Material>> materials, const Vec3& position) {
    GameObject& o = part(rt, parent, name, std::move(mesh), materials.front(), position);
    o.getComponent<MeshRenderer>()->setMaterials(std::move(materials));
    return o;
}

std::shared_ptr<Material> surface(const Color& colour, float gloss, float reflect,
                                  std::shared_ptr<Texture> texture = {}) {
    auto m = colourMaterial(colour);
    m->setMainTexture(std::move(texture));
    m->setFloat(Material::kGlossiness, gloss);
    m->setFloat(Material::kReflectivity, reflect);
    m->setColor(Material::kEmissionColor, colors::kBlack);
    return m;
}

// The wheel's tread takes the bottom rows of the taxi's texture.
constexpr float kTreadV = 6.0f / 256.0f;

// Paint texture v of the body colour low on the doors, for painted parts.
const Vec2 kPlainPaint(0.5f, paintV(0.55f, taxibody::kSill, taxibody::kBelt));

// A flat quad facing `out`, the texture's whole square on it (u along `right`).
void decal(MeshParts& m, const Vec3& centre, const Vec3& right, const Vec3& up, const Vec3& out, int sub) {
    const std::uint32_t a = m.vertex(centre - right - up, out, {0, 0}), b = m.vertex(centre - right + up, out, {0, 1});
    const std::uint32_t c = m.vertex(centre + right + up, out, {1, 1}), d = m.vertex(centre + right - up, out, {1, 0});
    m.triangle(a, b, c, out, sub);
    m.triangle(a, c, d, out, sub);
}

std::shared_ptr<Mesh> bumper(bool front) {
    MeshParts m(2);
    const float dir = front ? 1.0f : -1.0f;
    roundedBox(m, Vec3(0), {1.88f, 0.22f, 0.24f}, 0.09f, 1, 0, colors::kWhite, kPlainPaint);
    // A dark lower lip and, at the back, a chrome strip.
    roundedBox(m, {0, -0.125f, -0.01f * dir}, {1.70f, 0.06f, 0.22f}, 0, 0, 1);
    return m.build();
}

std::shared_ptr<Mesh> lens(const Vec3& size, float radius, int segments = 1) {
    MeshParts m(1);
    roundedBox(m, Vec3(0), size, radius, segments, 0);
    return m.build();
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

// "Car" with its looks only, built inactive: the lofted body with its glass,
// bumpers, grille, lamps, mirrors, plates, the roof sign and the four wheels
// sharing the tyre and rim materials; the lamps follow the driving and the
// time of day, with two headlight beams for the night.
GameObject& taxiModel(Runtime& rt, const Vec3& position, const Quat& rotation) {
    using namespace taxibody;
    registerTaxiTextures(rt);
    auto& res = rt.resources();
    GameObject& car = rt.createObject("Car");
    car.setActive(false);
    car.transform().setPositionAndRotation(position, rotation);

    auto paint = surface(colors::kWhite, 0.8f, 0.3f, res.load<Texture>("Texture/car_1"));
    paint->setName("TaxiPaint");
    // The cab reads as its own yellow in the evening, at night and in shadow.
    paint->setFloat(Material::kFill, 0.35f);
    auto glass = surface(colors::kWhite, 0.95f, 0.8f, res.load<Texture>("Texture/taxi_glass"));
    glass->setName("TaxiGlass");
    auto trim = surface(rgb(0x17191c), 0.45f, 0.12f);
    auto chrome = surface(rgb(0xd9dee4), 0.9f, 0.9f);
    part(rt, car, "Body", loftBody(plan()).build(), {paint, glass, trim}, Vec3(0));
    part(rt, car, "Bumper_F", bumper(true), {paint, trim}, {0, 0.44f, 2.25f});
    part(rt, car, "Bumper_R", bumper(false), {paint, trim}, {0, 0.47f, -2.22f});

    MeshParts grille(2);
    roundedBox(grille, Vec3(0), {0.66f, 0.085f, 0.06f}, 0.025f, 1, 0);
    roundedBox(grille, {0, 0.05f, 0.005f}, {0.70f, 0.018f, 0.06f}, 0, 0, 1);
    part(rt, car, "Grille", grille.build(), {trim, chrome}, {0, 0.625f, 2.23f});

    // Lamps: each pair shares its material, which TaxiLamps lights.
    auto& lamps = car.addComponent<TaxiLamps>();
    auto lamp = [&](TaxiLamps::Lamp& l, const Color& off, const Color& lit, const Color& glow) {
        l.material = surface(off, 0.95f, 0.6f);
        l.off = off;
        l.lit = lit;
        l.glow = glow;
        return l.material;
    };
    auto headMat = lamp(lamps.head, rgb(0xcfd8df), rgb(0xfffdf2), Color(3.0f, 2.9f, 2.6f, 1));
    auto tailMat = lamp(lamps.tail, rgb(0x8c0f16), rgb(0xff2a2a), Color(3.2f, 0.25f, 0.2f, 1));
    auto reverseMat = lamp(lamps.reverse, rgb(0xd7d9dc), rgb(0xffffff), Color(2.2f, 2.2f, 2.2f, 1));
    auto amber = surface(rgb(0xe8911c), 0.95f, 0.5f);
    const auto headMesh = lens({0.40f, 0.12f, 0.16f}, 0.05f), tailMesh = lens({0.36f, 0.15f, 0.10f}, 0.04f);
    const auto smallMesh = lens({0.14f, 0.07f, 0.06f}, 0, 0);
    for (const float x : {-0.60f, 0.60f}) {
        GameObject& h = part(rt, car, "Headlight", headMesh, headMat, {x, 0.65f, 2.19f});
        (x < 0 ? lamps.leftHead : lamps.rightHead) = h.getComponent<MeshRenderer>();
        part(rt, car, "Indicator", smallMesh, amber, {x * 1.33f, 0.64f, 2.14f});
        part(rt, car, "Taillight", tailMesh, tailMat, {x * 1.08f, 0.80f, -2.19f});
        part(rt, car, "ReverseLight", smallMesh, reverseMat, {x * 0.63f, 0.80f, -2.215f});
        GameObject& beamObject = rt.createObject(x < 0 ? "HeadlightBeam_L" : "HeadlightBeam_R", &car);
        beamObject.transform().setLocalPosition({x, 0.65f, 2.3f});
        beamObject.transform().setLocalRotation(math::euler(7, 0, 0));
        Light& beam = beamObject.addComponent<Light>();
        beam.setType(LightType::Spot);
        beam.setColor(rgb(0xfff1d8));
        beam.setIntensity(1.6f);
        beam.setRange(30);
        beam.setSpotAngle(55);
        beam.setEnabled(false);
        (x < 0 ? lamps.leftBeam : lamps.rightBeam) = &beam;
    }

    // Mirrors on short arms at the foot of the windscreen.
    MeshParts mirrors(2);
    for (const float side : {-1.0f, 1.0f}) {
        roundedBox(mirrors, {side * 1.0f, 1.10f, 0.70f}, {0.17f, 0.11f, 0.09f}, 0.04f, 1, 0, colors::kWhite,
                   kPlainPaint);
        roundedBox(mirrors, {side * 0.90f, 1.06f, 0.72f}, {0.12f, 0.045f, 0.06f}, 0, 0, 1);
    }
    part(rt, car, "Mirrors", mirrors.build(), {paint, trim}, Vec3(0));

    // Number plates and the tail pipe.
    auto plate = surface(colors::kWhite, 0.3f, 0.1f, res.load<Texture>("Texture/taxi_plate"));
    MeshParts plates(1);
    decal(plates, {0, 0.44f, 2.382f}, {-0.24f, 0, 0}, {0, 0.06f, 0}, math::kForward, 0);
    decal(plates, {0, 0.62f, -2.25f}, {0.24f, 0, 0}, {0, 0.06f, 0}, -math::kForward, 0);
    part(rt, car, "Plates", plates.build(), plate, Vec3(0));
    part(rt, car, "Exhaust", lens({0.08f, 0.06f, 0.12f}, 0, 0), surface(rgb(0x7d848c), 0.9f, 0.8f),
         {0.55f, 0.30f, -2.24f});

    // The roof sign: a light box with the word on both long faces; it glows at night.
    auto signMat = lamp(lamps.sign, rgb(0xf4efe0), rgb(0xffffff), Color(1.6f, 1.35f, 0.7f, 1));
    signMat->setMainTexture(res.load<Texture>("Texture/taxi_sign"));
    MeshParts sign(1);
    roundedBox(sign, Vec3(0), {0.66f, 0.17f, 0.24f}, 0.05f, 1, 0, colors::kWhite, Vec2(0.5f, 0.12f));
    decal(sign, {0, 0, 0.122f}, {-0.29f, 0, 0}, {0, 0.065f, 0}, math::kForward, 0);
    decal(sign, {0, 0, -0.122f}, {0.29f, 0, 0}, {0, 0.065f, 0}, -math::kForward, 0);
    part(rt, car, "TaxiSign", sign.build(), signMat, {0, kRoofTop + 0.10f, -0.2f});

    auto tyre = surface(colors::kWhite, 0.1f, 0.02f, res.load<Texture>("Texture/car_1"));
    tyre->setName("Tyre");
    auto rim = surface(colors::kWhite, 0.85f, 0.6f, res.load<Texture>("Texture/car_1"));
    rim->setName("Rim");
    auto mesh = wheelParts(kWheelRadius, kWheelWidth, 14, kTreadV).build();
    for (const WheelPlace& w : kWheels) part(rt, car, w.mesh, mesh, {tyre, rim}, {w.axle.x, kWheelRadius, w.axle.z});
    // Small parts add nothing to the shadow but its draws.
    for (const char* small :
         {"Grille", "Headlight", "Indicator", "Taillight", "ReverseLight", "Mirrors", "Plates", "Exhaust"})
        for (GameObject* child : car.children())
            if (child->name() == small)
                if (auto* r = child->getComponent<MeshRenderer>()) r->setCastShadows(false);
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
