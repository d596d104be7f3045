#include "content/TrafficVehicles.h"

#include <array>

#include <glm/gtc/matrix_transform.hpp>

#include "content/CityMesh.h"
#include "platform/core/Runtime.h"
#include "platform/physics/BoxCollider.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/physics/Rigidbody.h"
#include "platform/physics/WheelCollider.h"
#include "platform/render/Material.h"
#include "platform/render/MeshFilter.h"
#include "platform/render/MeshRenderer.h"
#include "platform/render/Primitives.h"
#include "traffic/CarAI.h"
#include "traffic/Traffic_Mover.h"

namespace taxi {

namespace {

constexpr int kDefaultCarLayer = 8;
constexpr float kWheelRadius = 0.34f;
constexpr float kTrack = 0.8f;
// The physics car's origin sits at mid-body height so its sensor rays pass
// over the curbs and meet other cars, posts and walls.
constexpr float kOriginHeight = 0.75f;
constexpr float kSuspension = 0.2f;
constexpr float kSpringTarget = 0.5f;

constexpr std::array<std::uint32_t, 8> kPaints = {0x2d5fa8, 0xb8332b, 0xe8e6e0, 0x2f7d4a,
                                                  0x3a3d42, 0xd7a21c, 0x8a4fa3, 0x9aa3ab};

struct Shape {
    float length, bodyTop, roofTop, cabinLength, cabinShift;
};
constexpr Shape kSedan{4.3f, 1.0f, 1.5f, 2.2f, -0.2f};
constexpr Shape kVan{4.9f, 1.5f, 2.35f, 3.7f, -0.5f};

std::shared_ptr<Mesh> bodyMesh(const Shape& s, const Color& paint, float lift) {
    CityMesh m;
    const float hw = 0.9f, hl = s.length / 2;
    const Color glass = rgb(0x1f2a36), trim = rgb(0x26272a);
    const Vec3 up(0, -lift, 0);
    m.box(Vec3(-hw, 0.35f, -hl) + up, Vec3(hw, s.bodyTop, hl) + up, paint);
    const float c0 = s.cabinShift - s.cabinLength / 2, c1 = s.cabinShift + s.cabinLength / 2;
    m.box(Vec3(-hw + 0.08f, s.bodyTop, c0) + up, Vec3(hw - 0.08f, s.roofTop, c1) + up, paint);
    // Windows as a dark band just proud of the cabin.
    m.box(Vec3(-hw + 0.06f, s.bodyTop + 0.06f, c0 - 0.02f) + up, Vec3(hw - 0.06f, s.roofTop - 0.1f, c1 + 0.02f) + up,
          glass);
    m.box(Vec3(-hw, 0.3f, hl) + up, Vec3(hw, 0.5f, hl + 0.1f) + up, trim);
    m.box(Vec3(-hw, 0.3f, -hl - 0.1f) + up, Vec3(hw, 0.5f, -hl) + up, trim);
    for (const float x : {-0.6f, 0.6f}) {
        m.box(Vec3(x - 0.17f, 0.7f, hl) + up, Vec3(x + 0.17f, 0.84f, hl + 0.04f) + up, rgb(0xfffbe6));
        m.box(Vec3(x - 0.15f, 0.72f, -hl - 0.04f) + up, Vec3(x + 0.15f, 0.86f, -hl) + up, rgb(0xd01818));
    }
    return m.build();
}

GameObject& visual(Runtime& rt, const char* name, GameObject& parent, std::shared_ptr<Mesh> mesh,
                   std::shared_ptr<Material> material, const Vec3& at, const Quat& rotation = Quat(1, 0, 0, 0)) {
    GameObject& o = rt.createObject(name, &parent);
    o.transform().setLocalPosition(at);
    o.transform().setLocalRotation(rotation);
    o.addComponent<MeshFilter>(std::move(mesh));
    o.addComponent<MeshRenderer>(std::move(material));
    return o;
}

void setLayerTree(GameObject& o, int layer) {
    o.setLayer(layer);
    for (GameObject* c : o.children()) setLayerTree(*c, layer);
}

// Four wheel meshes standing on the ground, axles along x.
void wheelMeshes(Runtime& rt, GameObject& root, const TrafficArt& art, float halfBase, float lift) {
    const Quat axle = math::angleAxis(90, math::kForward);
    for (const float z : {halfBase, -halfBase})
        for (const float x : {kTrack, -kTrack})
            visual(rt, "Wheel", root, art.wheel, art.tyre, {x, kWheelRadius - lift, z}, axle);
}

WheelCollider& wheelCollider(Runtime& rt, GameObject& car, const char* name, const Vec3& axle, bool front) {
    GameObject& o = rt.createObject(name, &car);
    const float top = kWheelRadius + (1 - kSpringTarget) * kSuspension;
    o.transform().setLocalPosition({axle.x, top - kOriginHeight, axle.z});
    // Front wheels are mounted turned half round: CarAI steers them about 180.
    if (front) o.transform().setLocalRotation(math::euler(0, 180, 0));
    auto& w = o.addComponent<WheelCollider>();
    w.setRadius(kWheelRadius);
    w.setMass(20);
    w.setSuspensionDistance(kSuspension);
    w.setSuspensionSpring({30000, 3600, kSpringTarget});
    return w;
}

}  // namespace

TrafficArt makeTrafficArt() {
    TrafficArt a;
    for (const std::uint32_t hex : kPaints) {
        a.carBodies.push_back(bodyMesh(kSedan, rgb(hex), kOriginHeight));
        a.vanBodies.push_back(bodyMesh(kVan, rgb(hex), 0));
    }
    a.wheel = primitives::cylinder(kWheelRadius, 0.24f, 16);
    a.paint = std::make_shared<Material>();
    a.tyre = std::make_shared<Material>();
    a.tyre->setColor(rgb(0x1c1c1c));
    return a;
}

int trafficLayer(Runtime& rt) {
    PhysicsWorld* world = rt.service<PhysicsWorld>();
    if (!world) return 0;
    const int named = world->layers().layerOf("CAR");
    if (named >= 0) return named;
    world->layers().setName(kDefaultCarLayer, "CAR");
    return kDefaultCarLayer;
}

GameObject& buildTrafficCar(Runtime& rt, const TrafficArt& art, std::string name, int paint,
                            const std::vector<ObjectRef>& path, int firstWaypoint, const Vec3& position,
                            const Quat& rotation) {
    GameObject& car = rt.createObject(std::move(name));
    car.setActive(false);
    car.transform().setPositionAndRotation(position + Vec3(0, kOriginHeight, 0), rotation);
    auto& body = car.addComponent<Rigidbody>();
    body.setMass(1200);
    body.setAngularDrag(0.5f);
    visual(rt, "Body", car, art.carBodies[static_cast<std::size_t>(paint) % art.carBodies.size()], art.paint, Vec3(0));
    wheelMeshes(rt, car, art, 1.3f, kOriginHeight);
    GameObject& hull = rt.createObject("Collider_Body", &car);
    hull.transform().setLocalPosition({0, 0.95f - kOriginHeight, -0.05f});
    hull.addComponent<BoxCollider>().setSize({1.8f, 1.1f, 4.4f});

    auto& ai = car.addComponent<CarAI>();
    ai.wheelFL = &wheelCollider(rt, car, "WheelFL", {-kTrack, 0, 1.3f}, true);
    ai.wheelFR = &wheelCollider(rt, car, "WheelFR", {kTrack, 0, 1.3f}, true);
    ai.wheelRL = &wheelCollider(rt, car, "WheelRL", {-kTrack, 0, -1.3f}, false);
    ai.wheelRR = &wheelCollider(rt, car, "WheelRR", {kTrack, 0, -1.3f}, false);
    ai.path = path;
    ai.currentPathObj = firstWaypoint;
    ai.centerOfMass = {0, 0.4f - kOriginHeight, 0.1f};
    ai.distFromPath = 9;
    ai.maxSteer = 35;
    ai.maxTorque = 420;
    ai.topSpeed = 28;
    ai.decellarationSpeed = 1600;
    ai.sensorLength = 6;
    ai.frontSensorStartPoint = 2.4f;
    ai.frontSensorSideDist = 1.1f;
    ai.frontSensorsAngle = 25;
    ai.sidewaySensorLength = 2.2f;
    ai.avoidSpeed = 14;
    setLayerTree(car, trafficLayer(rt));
    car.setActive(true);
    // Fewer wheel sub-steps than the taxi's: these cars keep to town speeds.
    ai.wheelRR->configureVehicleSubsteps(5, 4, 2);
    return car;
}

std::vector<VehiclePart> parkedVehicleParts(const TrafficArt& art, bool van, int paint) {
    std::vector<VehiclePart> parts;
    const auto& bodies = van ? art.vanBodies : art.carBodies;
    parts.push_back({bodies[static_cast<std::size_t>(paint) % bodies.size()], art.paint,
                     glm::translate(Mat4(1), Vec3(0, van ? 0 : kOriginHeight, 0))});
    const float halfBase = van ? 1.6f : 1.3f;
    const Mat4 axle = glm::mat4_cast(math::angleAxis(90, math::kForward));
    for (const float z : {halfBase, -halfBase})
        for (const float x : {kTrack, -kTrack})
            parts.push_back({art.wheel, art.tyre, glm::translate(Mat4(1), Vec3(x, kWheelRadius, z)) * axle});
    return parts;
}

GameObject& buildGlidingVehicle(Runtime& rt, const TrafficArt& art, std::string name, bool van, int paint,
                                const std::vector<ObjectRef>& path, float speed) {
    GameObject& v = rt.createObject(std::move(name));
    v.setActive(false);
    auto& mover = v.addComponent<Traffic_Mover>();
    mover.path = path;
    mover.speed = speed;
    if (const int start = Traffic_Mover::startTargetFor(v.name()); start >= 0) mover.currentTarget = start;
    // Start on the waypoint before the target, facing it.
    const int n = static_cast<int>(path.size());
    const Vec3 from = path[static_cast<std::size_t>((mover.currentTarget + n - 1) % n)]->transform().position();
    const Vec3 to = path[static_cast<std::size_t>(mover.currentTarget % n)]->transform().position();
    v.transform().setPositionAndRotation({from.x, 0, from.z}, math::lookRotation(math::normalizeSafe(to - from, math::kForward)));
    auto& body = v.addComponent<Rigidbody>();
    body.setKinematic(true);
    const auto& bodies = van ? art.vanBodies : art.carBodies;
    visual(rt, "Body", v, bodies[static_cast<std::size_t>(paint) % bodies.size()], art.paint, {0, van ? 0 : kOriginHeight, 0});
    const float halfBase = van ? 1.6f : 1.3f;
    wheelMeshes(rt, v, art, halfBase, 0);
    GameObject& hull = rt.createObject("Collider_Body", &v);
    const float top = van ? kVan.roofTop : kSedan.roofTop;
    hull.transform().setLocalPosition({0, (0.3f + top) / 2, 0});
    hull.addComponent<BoxCollider>().setSize({1.8f, top - 0.3f, van ? kVan.length : kSedan.length});
    setLayerTree(v, trafficLayer(rt));
    v.setActive(true);
    return v;
}

}  // namespace taxi
