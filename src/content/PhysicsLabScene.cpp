/*
 * Lays out a straight test course along +z and sets a car at its near end. buildPhysicsLabScene
 * makes the light, the ground and the obstacles first; buildCar then assembles a rigid body, a
 * chassis box and four wheels and hands them to PhysicsLabCar, which acts on them at run time.
 * solidBox and solidWedge shape a part's mesh and its collider from the same numbers, so what is
 * seen is also what is hit. The code here runs once, while the scene is built.
 */
#include "content/PhysicsLabScene.h"

#include <memory>

#include "content/MeshShapes.h"
#include "content/PhysicsLabCar.h"
#include "platform/core/Runtime.h"
#include "platform/physics/BoxCollider.h"
#include "platform/physics/MeshCollider.h"
#include "platform/render/Camera.h"
#include "platform/render/Light.h"
#include "platform/render/Material.h"
#include "platform/render/MeshFilter.h"
#include "platform/render/MeshRenderer.h"
#include "platform/render/Primitives.h"
#include "platform/render/RenderSettings.h"

namespace taxi {

namespace {

// The course along +z, in metres.
constexpr float kStartZ = -60;
constexpr float kTriggerZ = -30;
constexpr float kRampZ = 0;    // a 1 m kicker over 8 m
constexpr float kSlopeZ = 60;  // 10 %: 3 m over 30 m
constexpr float kSlopeLength = 30;
constexpr float kPlateauHeight = 3;
constexpr float kWallZ = 170;
constexpr float kRearTorque = 250;  // N·m per rear wheel
constexpr float kDrag = 0.05f;      // top speed about 2·250/0.34 / (1500·0.05) ≈ 20 m/s

// Each call makes a fresh material, so tinting one part later cannot change another; buildCar
// calls it once for the tyres and shares the result between the four wheels.
std::shared_ptr<Material> colour(std::uint32_t hex) {
    auto m = std::make_shared<Material>();
    m->setColor(rgb(hex));
    return m;
}

GameObject& shown(Runtime& rt, const char* name, std::shared_ptr<Mesh> mesh, std::shared_ptr<Material> material,
                  GameObject* parent = nullptr) {
    GameObject& o = rt.createObject(name, parent);
    o.addComponent<MeshFilter>(std::move(mesh));
    o.addComponent<MeshRenderer>(std::move(material));
    return o;
}

/// A seen box with the same collider; top face at position.y + size.y / 2.
GameObject& solidBox(Runtime& rt, const char* name, const Vec3& centre, const Vec3& size, std::uint32_t hex) {
    GameObject& o = shown(rt, name, primitives::box(size), colour(hex));
    o.transform().setPosition(centre);
    o.addComponent<BoxCollider>().setSize(size);
    return o;
}

void solidWedge(Runtime& rt, const char* name, const Vec3& at, float width, float length, float height,
                std::uint32_t hex) {
    // The mesh is kept here and passed to shown() by copy, because the collider still has to read
    // its vertices and triangles; moving it would leave a null pointer for the last line.
    auto mesh = wedge(width, length, height);
    GameObject& o = shown(rt, name, mesh, colour(hex));
    o.transform().setPosition(at);
    o.addComponent<MeshCollider>().setMesh(mesh->vertices(), mesh->triangles());
}

void buildCar(Runtime& rt) {
    // The design checks' car: 1500 kg, 0.34 m wheels, k 35000, c 4500, 0.3 m travel.
    GameObject& car = rt.createObject("LabCar");
    // Wheel radius, half of the 0.3 m travel and 5 cm of air make 0.54 m. A wheel at mid travel
    // then has its lowest point at 0.54 - 0.15 - 0.34 = 0.05 m, so the car drops a little and
    // settles on its springs.
    car.transform().setPosition({0, 0.34f + 0.15f + 0.05f, kStartZ});
    auto& body = car.addComponent<Rigidbody>();
    body.setMass(1500);
    body.setDrag(kDrag);
    // The chassis box spans 0.1 to 0.7 m above the car's origin, so this puts the centre of mass
    // level with its underside; a higher one would let the car tip more easily.
    body.setCenterOfMass({0, 0.1f, 0});
    body.setInterpolation(RigidbodyInterpolation::Interpolate);
    body.setCollisionDetectionMode(CollisionDetectionMode::ContinuousDynamic);
    const Vec3 shell(1.8f, 0.6f, 4.2f);
    GameObject& chassis = shown(rt, "Body", primitives::box(shell), colour(0xf2c230), &car);
    chassis.transform().setLocalPosition({0, 0.4f, 0});
    chassis.addComponent<BoxCollider>().setSize(shell);

    const char* names[] = {"FL_Wheel", "FR_Wheel", "RL_Wheel", "RR_Wheel"};
    const char* meshNames[] = {"FL_Mesh", "FR_Mesh", "RL_Mesh", "RR_Mesh"};
    std::array<WheelCollider*, 4> wheels{};
    std::array<Transform*, 4> meshes{};
    auto tyre = colour(0x222222);
    for (std::size_t i = 0; i < 4; ++i) {
        GameObject& o = rt.createObject(names[i], &car);
        // Even i is left and odd is right, and the first two are in front: i = 2 gives x = -0.8
        // and z = -1.3, the rear left wheel. This order must stay the one PhysicsLabCar::setup
        // expects.
        o.transform().setLocalPosition({i % 2 == 0 ? -0.8f : 0.8f, 0, i < 2 ? 1.3f : -1.3f});
        auto& w = o.addComponent<WheelCollider>();
        w.setRadius(0.34f);
        w.setMass(20);
        w.setSuspensionDistance(0.3f);
        w.setSuspensionSpring({35000, 4500, 0.5f});
        wheels[i] = &w;
        // The visible wheel: a cylinder turned onto the axle, placed from the pose every frame.
        GameObject& pivot = rt.createObject(meshNames[i]);
        GameObject& disc = shown(rt, "Tyre", primitives::cylinder(0.34f, 0.25f), tyre, &pivot);
        // The quarter turn is on the disc, not on the pivot, whose own rotation the wheel pose
        // overwrites. The pivot has no parent, so the car's movement is not added to that pose a
        // second time.
        disc.transform().setLocalEulerAngles({0, 0, 90});
        meshes[i] = &pivot.transform();
    }
    wheels[0]->configureVehicleSubsteps(5, 20, 20);
    car.addComponent<PhysicsLabCar>().setup(body, wheels, meshes, kRearTorque);

    GameObject& eye = rt.createObject("LabCamera", &car);
    eye.transform().setLocalPosition({0, 3.5f, -9});
    eye.transform().setLocalEulerAngles({12, 0, 0});
    eye.addComponent<Camera>();
}

}  // namespace

void buildPhysicsLabScene(Runtime& rt) {
    GameObject& settings = rt.createObject("RenderSettings");
    settings.addComponent<RenderSettings>().ambient = rgb(0x8a96a8);
    GameObject& sun = rt.createObject("Sun");
    sun.transform().setEulerAngles({50, -30, 0});
    sun.addComponent<Light>().setIntensity(1.0f);

    // The centre lies half the 1 m thickness below zero, which puts the top face at y = 0, the
    // level the other heights count from.
    solidBox(rt, "Ground", {0, -0.5f, 0}, {400, 1, 600}, 0x6f8f5a);
    // A volume the car passes through on its way.
    GameObject& gate = shown(rt, "TriggerVolume", primitives::box({12, 4, 6}), colour(0x3a7bd5));
    gate.transform().setPosition({0, 2, kTriggerZ});
    auto& sensor = gate.addComponent<BoxCollider>();
    sensor.setSize({12, 4, 6});
    sensor.setTrigger(true);

    solidWedge(rt, "Ramp", {0, 0, kRampZ}, 6, 8, 1, 0xb9b4a8);
    solidWedge(rt, "Slope", {0, 0, kSlopeZ}, 14, kSlopeLength, kPlateauHeight, 0x9a9a9a);
    // The plateau starts at 60 + 30 = 90, where the slope ends, and reaches 90 + 140 = 230, so the
    // wall at 170 stands on it. Its box is centred at 1.5 m and 3 m high, which brings its top
    // level with the slope's upper edge.
    const float plateauStart = kSlopeZ + kSlopeLength;
    const float plateauLength = 140;
    solidBox(rt, "Plateau", {0, kPlateauHeight / 2, plateauStart + plateauLength / 2},
             {14, kPlateauHeight, plateauLength}, 0x9a9a9a);
    solidBox(rt, "Wall", {0, kPlateauHeight + 1.5f, kWallZ}, {14, 3, 1}, 0xa4493d);

    buildCar(rt);
}

}  // namespace taxi
