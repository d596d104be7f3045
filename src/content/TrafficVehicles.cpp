/*
 * Builds cars and vans as scene objects from a table of body cross-sections. Each shape becomes
 * one two-part mesh; makeTrafficArt pairs the meshes with paint and detail materials, and the
 * builders take that art by reference and hang a mesh under a root with a box hull. The root
 * decides how the vehicle behaves: a dynamic body steered by CarAI, a kinematic one moved by
 * Traffic_Mover, or no body at all when parked. Shape and paint numbers wrap round. The driving
 * kinds are assembled inactive and switched on once path, pose, hull and layer are set.
 */
#include "content/TrafficVehicles.h"

#include <array>

#include "content/CarBody.h"
#include "platform/core/Runtime.h"
#include "platform/physics/BoxCollider.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/physics/Rigidbody.h"
#include "platform/physics/WheelCollider.h"
#include "platform/render/Material.h"
#include "platform/render/MeshFilter.h"
#include "platform/render/MeshRenderer.h"
#include "platform/render/Primitives.h"
#include "platform/render/Texture.h"
#include "traffic/CarAI.h"
#include "traffic/Traffic_Mover.h"

namespace taxi {

namespace {

constexpr int kDefaultCarLayer = 8;
constexpr float kWheelRadius = 0.34f;
// Half the distance between left and right wheels: they stand at x = 0.8 and -0.8, 1.6 m apart.
constexpr float kTrack = 0.8f;
// The physics car's origin sits at mid-body height so its sensor rays pass
// over the curbs and meet other cars, posts and walls.
constexpr float kOriginHeight = 0.75f;
constexpr float kSuspension = 0.2f;
// Share of the suspension travel at which the springs rest; wheelCollider derives the mounting
// height from it, so a new value here moves the mounts as well.
constexpr float kSpringTarget = 0.5f;
// The gliding vehicles' hulls.
constexpr float kCarLength = 4.3f, kCarRoof = 1.5f, kVanLength = 4.9f, kVanRoof = 2.35f;
// The values index trafficShapes() and TrafficArt::shapes, so their order must match the table
// below.
enum ShapeIndex : std::size_t { kHatchback, kSaloon, kVan, kPickup, kEstate };

constexpr std::array<std::uint32_t, 8> kPaints = {0x2d5fa8, 0xb8332b, 0xe8e6e0, 0x2f7d4a,
                                                  0x3a3d42, 0xd7a21c, 0x8a4fa3, 0x9aa3ab};

// The details' emission map: dark, head lamp, tail lamp; its texel centres.
const Vec2 kNoGlow(0.125f, 0.5f), kHeadGlow(0.375f, 0.5f), kTailGlow(0.625f, 0.5f);
const Color kGlass = rgb(0x223140), kTrim = rgb(0x1d1f22), kTyre = rgb(0x1b1b1d);

// One shape's body, wheels and lamps: sub-mesh 0 takes the paint's
// material, sub-mesh 1 (glass, trim, lamps, wheels in vertex colours) the
// details'. Origin on the ground under the middle of the car.
std::shared_ptr<Mesh> shapeMesh(const TrafficShape& shape) {
    MeshParts m(2);
    const Mat4 id(1);
    const MeshParts body = loftBody(shape.plan);
    m.appendSub(body, kBodyPaint, 0, id, colors::kWhite, &kNoGlow);
    m.appendSub(body, kBodyGlass, 1, id, kGlass, &kNoGlow);
    m.appendSub(body, kBodyTrim, 1, id, kTrim, &kNoGlow);
    const BodyStation& nose = shape.plan.stations.front();
    const BodyStation& tail = shape.plan.stations.back();
    // The width is read from the third station, so a plan needs at least three. A saloon's 0.90
    // gives bumpers 1.78 m wide.
    const float hw = shape.plan.stations[2].halfWidth;
    MeshParts parts(2);
    // Bumpers in dark trim, lamps at the corners, plates.
    roundedBox(parts, {0, nose.bottom + 0.06f, nose.z + 0.02f}, {2 * hw - 0.02f, 0.2f, 0.2f}, 0, 0, 1, kTrim, kNoGlow);
    roundedBox(parts, {0, tail.bottom + 0.06f, tail.z - 0.02f}, {2 * hw - 0.02f, 0.2f, 0.2f}, 0, 0, 1, kTrim, kNoGlow);
    for (const float side : {-1.0f, 1.0f}) {
        // Set in from the corner: on the saloon the centre is at 0.82 - 0.2 = 0.62, so the 0.32 m
        // wide lamp spans 0.46 to 0.78. Its face stands 3 cm ahead of the nose.
        roundedBox(parts, {side * (nose.halfWidth - 0.2f), nose.belt - 0.07f, nose.z - 0.02f}, {0.32f, 0.1f, 0.1f}, 0,
                   0, 1, rgb(0xe6ecf0), kHeadGlow);
        roundedBox(parts, {side * (tail.halfWidth - 0.18f), tail.belt - 0.09f, tail.z + 0.02f}, {0.28f, 0.12f, 0.08f},
                   0, 0, 1, rgb(0xb0141c), kTailGlow);
    }
    roundedBox(parts, {0, nose.bottom + 0.07f, nose.z + 0.12f}, {0.44f, 0.1f, 0.02f}, 0, 0, 1, rgb(0xeeeeea), kNoGlow);
    roundedBox(parts, {0, tail.bottom + 0.07f, tail.z - 0.12f}, {0.44f, 0.1f, 0.02f}, 0, 0, 1, rgb(0xeeeeea), kNoGlow);
    m.append(parts, id, 1);
    const MeshParts wheel = wheelParts(kWheelRadius, 0.22f, 8, 0.02f, 1, true);
    for (const float z : shape.plan.axles)
        for (const float x : {kTrack, -kTrack}) {
            // Lifting the wheel by its radius puts the bottom of the tyre at y = 0, the ground.
            // Being part of the body mesh, the drawn wheels neither spin nor steer.
            const Mat4 at = glm::translate(Mat4(1), Vec3(x, kWheelRadius, z));
            m.appendSub(wheel, kWheelTyre, 1, at, kTyre, &kNoGlow);
            m.appendSub(wheel, kWheelRim, 1, at, shape.rim, &kNoGlow);
        }
    return m.build();
}

// Stations must run from nose to tail: shapeMesh takes the first as the front and the last as the
// rear. The arch radius of 0.42 leaves 8 cm round the 0.34 m wheel.
BodyPlan plan(std::vector<BodyStation> stations, float front, float rear) {
    BodyPlan p;
    p.stations = std::move(stations);
    p.axles = {front, rear};
    p.archRadius = 0.42f;
    p.archSteps = 4;
    return p;
}

}  // namespace

// Built on the first call and kept for the whole run, so the reference stays valid. The two
// numbers before the rim colour are length and height, which size a parked car's hull: keep them
// in step with the stations, as in the hatchback's 1.98 + 1.97 = 3.95 m.
const std::vector<TrafficShape>& trafficShapes() {
    //                        z      bottom belt   top    hw    thw   side  top
    static const std::vector<TrafficShape> shapes = {
        {"hatchback",
         plan({{1.98f, 0.36f, 0.72f, 0.74f, 0.80f, 0.66f},
               {1.80f, 0.30f, 0.86f, 0.89f, 0.87f, 0.74f},
               {0.95f, 0.30f, 0.95f, 0.98f, 0.88f, 0.76f, true, true},
               {0.15f, 0.30f, 0.96f, 1.48f, 0.88f, 0.70f, true},
               {-1.25f, 0.30f, 0.97f, 1.46f, 0.88f, 0.70f, false, true},
               {-1.85f, 0.32f, 0.96f, 1.10f, 0.86f, 0.72f},
               {-1.97f, 0.38f, 0.92f, 0.96f, 0.82f, 0.70f}},
              1.28f, -1.22f),
         3.95f, 1.49f, rgb(0xb9bfc6)},
        {"saloon",
         plan({{2.15f, 0.36f, 0.70f, 0.72f, 0.82f, 0.68f},
               {1.95f, 0.30f, 0.88f, 0.91f, 0.89f, 0.76f},
               {0.85f, 0.30f, 0.96f, 0.99f, 0.90f, 0.78f, true, true},
               {0.05f, 0.30f, 0.97f, 1.44f, 0.90f, 0.70f, true},
               {-1.0f, 0.30f, 0.97f, 1.42f, 0.90f, 0.70f, false, true},
               {-1.6f, 0.30f, 1.0f, 1.04f, 0.89f, 0.78f},
               {-2.15f, 0.37f, 0.90f, 0.92f, 0.84f, 0.72f}},
              1.3f, -1.3f),
         4.3f, 1.45f, rgb(0xc9ced4)},
        {"van",
         plan({{2.42f, 0.36f, 0.78f, 0.80f, 0.88f, 0.76f},
               {2.25f, 0.32f, 0.98f, 1.02f, 0.94f, 0.82f},
               {1.75f, 0.32f, 1.08f, 1.16f, 0.95f, 0.86f, true, true},
               {1.05f, 0.32f, 1.10f, 2.22f, 0.95f, 0.86f, true},
               {0.30f, 0.32f, 1.10f, 2.25f, 0.95f, 0.88f},
               {-2.30f, 0.32f, 1.10f, 2.25f, 0.95f, 0.88f},
               {-2.45f, 0.36f, 1.10f, 2.18f, 0.92f, 0.84f}},
              1.6f, -1.6f),
         4.9f, 2.28f, rgb(0x9098a0)},
        {"pickup",
         plan({{2.45f, 0.40f, 0.82f, 0.85f, 0.86f, 0.72f},
               {2.25f, 0.36f, 1.00f, 1.04f, 0.93f, 0.80f},
               {1.25f, 0.36f, 1.06f, 1.10f, 0.94f, 0.82f, true, true},
               {0.55f, 0.36f, 1.07f, 1.74f, 0.94f, 0.74f, true},
               {-0.35f, 0.36f, 1.07f, 1.74f, 0.94f, 0.74f},
               {-0.50f, 0.36f, 1.07f, 1.12f, 0.94f, 0.84f, false, false, false, true},
               {-2.40f, 0.38f, 1.07f, 1.10f, 0.94f, 0.84f}},
              1.55f, -1.6f),
         4.85f, 1.77f, rgb(0x2a2c30)},
        {"estate",
         plan({{2.18f, 0.40f, 0.76f, 0.78f, 0.84f, 0.70f},
               {1.98f, 0.34f, 0.94f, 0.97f, 0.91f, 0.78f},
               {0.95f, 0.34f, 1.04f, 1.07f, 0.92f, 0.80f, true, true},
               {0.15f, 0.34f, 1.05f, 1.66f, 0.92f, 0.74f, true},
               {-1.75f, 0.34f, 1.06f, 1.64f, 0.92f, 0.74f, false, true},
               {-2.05f, 0.36f, 1.05f, 1.30f, 0.90f, 0.76f},
               {-2.2f, 0.40f, 1.0f, 1.04f, 0.86f, 0.74f}},
              1.35f, -1.35f),
         4.4f, 1.67f, rgb(0xd0d4d8)},
    };
    return shapes;
}

namespace {

GameObject& visual(Runtime& rt, const char* name, GameObject& parent, std::shared_ptr<Mesh> mesh,
                   std::shared_ptr<Material> material, const Vec3& at, const Quat& rotation = Quat(1, 0, 0, 0)) {
    GameObject& o = rt.createObject(name, &parent);
    o.transform().setLocalPosition(at);
    o.transform().setLocalRotation(rotation);
    o.addComponent<MeshFilter>(std::move(mesh));
    o.addComponent<MeshRenderer>(std::move(material));
    return o;
}

// Reaches only the children present at the time of the call, so the builders run it after the hull
// and wheels have been added.
void setLayerTree(GameObject& o, int layer) {
    o.setLayer(layer);
    for (GameObject* c : o.children()) setLayerTree(*c, layer);
}

// The shape's mesh in its paint, with the details' material.
GameObject& dressBody(Runtime& rt, GameObject& root, const TrafficArt& art, std::size_t shape, int paint, float lift,
                      bool parked = false) {
    // lift is how far the root's origin sits above the ground. Lowering the mesh by it puts the
    // tyres back on the road: 0.75 for the physics car, 0 for the others.
    GameObject& o = visual(rt, "Body", root, art.shapes[shape % art.shapes.size()],
                           art.paints[static_cast<std::size_t>(paint) % art.paints.size()], {0, -lift, 0});
    o.getComponent<MeshRenderer>()->setMaterials(
        {art.paints[static_cast<std::size_t>(paint) % art.paints.size()], parked ? art.parkedDetails : art.details});
    return o;
}

WheelCollider& wheelCollider(Runtime& rt, GameObject& car, const char* name, const Vec3& axle, bool front) {
    GameObject& o = rt.createObject(name, &car);
    // At rest the wheel hangs (1 - 0.5) * 0.2 = 0.1 m below its mount, so a mount 0.34 + 0.1 =
    // 0.44 m above the ground lets the tyre just touch the road. Seen from the car's origin that
    // is 0.44 - 0.75 = -0.31.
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
    for (const TrafficShape& shape : trafficShapes()) a.shapes.push_back(shapeMesh(shape));
    for (const std::uint32_t hex : kPaints) {
        auto paint = std::make_shared<Material>();
        paint->setColor(rgb(hex));
        paint->setFloat(Material::kGlossiness, 0.75f);
        paint->setFloat(Material::kReflectivity, 0.3f);
        a.paints.push_back(paint);
    }
    // Lamps glow at night through the details' emission map; parked cars' stay dark.
    auto glow = std::make_shared<Texture>(4, 1, colors::kBlack);
    // Texel 1 covers u 0.25 to 0.5 and texel 2 u 0.5 to 0.75, so kHeadGlow (0.375) and kTailGlow
    // (0.625) hit them in the middle; moving a texel means moving its constant.
    glow->setPixel(1, 0, rgb(0xfff2d6));
    glow->setPixel(2, 0, rgb(0xff2418));
    glow->setFilter(FilterMode::Point);
    glow->setWrap(WrapMode::Clamp);
    glow->apply();
    a.details = std::make_shared<Material>();
    a.details->setFloat(Material::kGlossiness, 0.85f);
    a.details->setFloat(Material::kReflectivity, 0.5f);
    // Copied before the emission map is set, and that order is what leaves parked lamps dark: a
    // copy made after the next line would glow too.
    a.parkedDetails = std::make_shared<Material>(*a.details);
    a.details->setTexture(Material::kEmissionMap, glow);
    return a;
}

const TrafficArt& sharedTrafficArt(Runtime& rt) {
    constexpr std::string_view kPath = "Traffic/Art";
    if (auto art = rt.resources().load<TrafficArt>(kPath)) return *art;
    // On a miss the art is stored first and then loaded again, so both paths return the object the
    // resource store holds.
    rt.resources().add<TrafficArt>(std::string(kPath), std::make_shared<TrafficArt>(makeTrafficArt()));
    return *rt.resources().load<TrafficArt>(kPath);
}

// An existing "CAR" layer wins whatever its number; otherwise layer 8 gets the name, and later
// calls find it there. Without a physics world the result is layer 0.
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
    // Inactive while it is put together, so that CarAI does not run before its wheels, path and
    // tuning are set.
    car.setActive(false);
    car.transform().setPositionAndRotation(position + Vec3(0, kOriginHeight, 0), rotation);
    auto& body = car.addComponent<Rigidbody>();
    body.setMass(1200);
    body.setAngularDrag(0.5f);
    // Hatchbacks and saloons: the shapes whose wheels sit where the colliders are.
    dressBody(rt, car, art, paint % 2 == 0 ? kHatchback : kSaloon, paint, kOriginHeight);
    GameObject& hull = rt.createObject("Collider_Body", &car);
    // The box spans 0.4 to 1.5 m above the road, which leaves the car's weight on the wheels and
    // not on the hull.
    hull.transform().setLocalPosition({0, 0.95f - kOriginHeight, -0.05f});
    hull.addComponent<BoxCollider>().setSize({1.8f, 1.1f, 4.4f});

    auto& ai = car.addComponent<CarAI>();
    ai.wheelFL = &wheelCollider(rt, car, "WheelFL", {-kTrack, 0, 1.3f}, true);
    ai.wheelFR = &wheelCollider(rt, car, "WheelFR", {kTrack, 0, 1.3f}, true);
    ai.wheelRL = &wheelCollider(rt, car, "WheelRL", {-kTrack, 0, -1.3f}, false);
    ai.wheelRR = &wheelCollider(rt, car, "WheelRR", {kTrack, 0, -1.3f}, false);
    ai.path = path;
    ai.currentPathObj = firstWaypoint;
    // 0.4 m above the road, so -0.35 from the origin: a low centre of mass makes the car less
    // ready to roll over in turns.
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

GameObject& buildParkedVehicle(Runtime& rt, const TrafficArt& art, std::size_t shape, int paint, const Vec3& position,
                               const Quat& rotation, GameObject* parent) {
    GameObject& v = rt.createObject("ParkedCar", parent);
    v.transform().setPositionAndRotation(position, rotation);
    dressBody(rt, v, art, shape, paint, 0, true);
    const TrafficShape& s = trafficShapes()[shape % trafficShapes().size()];
    GameObject& hull = rt.createObject("Collider_Body", &v);
    // The hull reaches from 0.3 m up to the roof: a saloon of height 1.45 gets a box 1.15 m tall
    // centred at 0.875.
    hull.transform().setLocalPosition({0, (0.3f + s.height) / 2, 0});
    hull.addComponent<BoxCollider>().setSize({1.8f, s.height - 0.3f, s.length});
    setLayerTree(v, trafficLayer(rt));
    return v;
}

std::vector<VehiclePart> parkedVehicleParts(const TrafficArt& art, bool van, int paint) {
    static constexpr std::size_t kCars[] = {kSaloon, kHatchback, kEstate, kPickup};
    // The paint number picks a car's shape as well as its colour: 6 gives 6 % 4 = 2, an estate.
    // With eight colours and four shapes, a given car colour goes with one fixed shape.
    const std::size_t shape = van ? kVan : kCars[static_cast<std::size_t>(paint) % 4];
    const std::shared_ptr<Mesh>& mesh = art.shapes[shape % art.shapes.size()];
    // The shape's two sub-meshes: its paint, and its glass, trim and (dark) lamps.
    return {{mesh, art.paints[static_cast<std::size_t>(paint) % art.paints.size()], Mat4(1), 0},
            {mesh, art.parkedDetails, Mat4(1), 1}};
}

// path must not be empty: the start index is taken modulo its size and the waypoints are
// dereferenced at once.
GameObject& buildGlidingVehicle(Runtime& rt, const TrafficArt& art, std::string name, bool van, int paint,
                                const std::vector<ObjectRef>& path, float speed) {
    GameObject& v = rt.createObject(std::move(name));
    v.setActive(false);
    auto& mover = v.addComponent<Traffic_Mover>();
    mover.path = path;
    mover.speed = speed;
    // A negative result means the name gives no start, and the mover keeps its default target.
    if (const int start = Traffic_Mover::startTargetFor(v.name()); start >= 0) mover.currentTarget = start;
    // Start on the waypoint before the target, facing it.
    const int n = static_cast<int>(path.size());
    // Adding n keeps the index from going negative: with target 0 on 12 waypoints, (0 + 12 - 1) %
    // 12 = 11, the last one.
    const Vec3 from = path[static_cast<std::size_t>((mover.currentTarget + n - 1) % n)]->transform().position();
    const Vec3 to = path[static_cast<std::size_t>(mover.currentTarget % n)]->transform().position();
    // The waypoint's height is dropped because the mesh's origin is at ground level. If the two
    // points coincide, the vehicle faces kForward.
    v.transform().setPositionAndRotation({from.x, 0, from.z},
                                         math::lookRotation(math::normalizeSafe(to - from, math::kForward)));
    auto& body = v.addComponent<Rigidbody>();
    body.setKinematic(true);
    static constexpr std::size_t kCars[] = {kSaloon, kHatchback, kEstate, kPickup};
    dressBody(rt, v, art, van ? kVan : kCars[static_cast<std::size_t>(paint) % 4], paint, 0);
    // The hull of a car or a van, whatever the car's shape.
    const float top = van ? kVanRoof : kCarRoof, length = van ? kVanLength : kCarLength;
    mover.length = length;
    GameObject& hull = rt.createObject("Collider_Body", &v);
    hull.transform().setLocalPosition({0, (0.3f + top) / 2, 0});
    hull.addComponent<BoxCollider>().setSize({1.8f, top - 0.3f, length});
    setLayerTree(v, trafficLayer(rt));
    v.setActive(true);
    return v;
}

}  // namespace taxi
