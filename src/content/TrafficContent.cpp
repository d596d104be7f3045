#include "content/TrafficContent.h"

#include <cmath>
#include <string>

#include "content/CityPlan.h"
#include "content/TrafficVehicles.h"
#include "platform/core/Runtime.h"

namespace taxi {

namespace {

using namespace city;

// Parked cars take this many of the traffic's paints.
constexpr int kParkedPaints = 8;

// Traffic keeps to the middle of the inner lane.
constexpr float kLane = 3;
constexpr float kSpacing = 10;
constexpr float kCornerCut = 5;    // a turn starts this far before the lane corner
constexpr float kCornerInset = 1;  // the rounding point, toward the inside of the turn

struct Loop {
    const char* name;
    int ix0, iz0, ix1, iz1;
};

// Gliding loops 1..4, then the physics cars' loops. They share lanes only
// in the same direction; elsewhere they meet at junctions.
constexpr Loop kGlideLoops[] = {{"TrafficLoop_1", 1, 3, 3, 5},
                                {"TrafficLoop_2", 1, 1, 3, 3},
                                {"TrafficLoop_3", 3, 4, 5, 6},
                                {"TrafficLoop_4", 4, 1, 6, 3}};
// Few physics cars: each casts up to eight rays a frame.
// The central loop would cross the taxi's start and its busiest routes.
constexpr Loop kPhysicsLoops[] = {{"TrafficLoop_P2", 0, 4, 2, 6}};
constexpr float kGlideSpeed = 7, kVanSpeed = 6;  // m/s

std::vector<ObjectRef> waypointObjects(Runtime& rt, const Loop& loop) {
    GameObject& parent = rt.createObject(loop.name);
    std::vector<ObjectRef> refs;
    int i = 0;
    for (const Vec3& p : trafficLoop(loop.ix0, loop.iz0, loop.ix1, loop.iz1, kSpacing)) {
        GameObject& w = rt.createObject("Waypoint_" + std::to_string(i++), &parent);
        w.transform().setPosition(p);
        refs.push_back(&w);
    }
    return refs;
}

}  // namespace

std::vector<Vec3> trafficLoop(int ix0, int iz0, int ix1, int iz1, float spacing) {
    const float x0 = kRoadLines[static_cast<std::size_t>(ix0)] + kLane;
    const float x1 = kRoadLines[static_cast<std::size_t>(ix1)] - kLane;
    const float z0 = kRoadLines[static_cast<std::size_t>(iz0)] + kLane;
    const float z1 = kRoadLines[static_cast<std::size_t>(iz1)] - kLane;
    // Clockwise seen from above: north on the west side, then east, south, west.
    const Vec3 corners[] = {{x0, 0, z0}, {x0, 0, z1}, {x1, 0, z1}, {x1, 0, z0}};
    std::vector<Vec3> points;
    for (int k = 0; k < 4; ++k) {
        const Vec3 a = corners[k], b = corners[(k + 1) % 4], c = corners[(k + 2) % 4];
        const Vec3 along = glm::normalize(b - a), next = glm::normalize(c - b);
        const Vec3 start = a + along * kCornerCut, end = b - along * kCornerCut;
        const float length = glm::distance(start, end);
        const int steps = std::max(1, static_cast<int>(std::ceil(length / spacing)));
        for (int s = 0; s <= steps; ++s) points.push_back(start + (end - start) * (static_cast<float>(s) / steps));
        points.push_back(b + (next - along) * kCornerInset);
    }
    return points;
}

void buildTraffic(Runtime& rt, const TrafficMix& mix) {
    const TrafficArt& art = sharedTrafficArt(rt);
    int paint = 0;
    // Two cars per gliding loop; the vans join loops 1 and 3. The names
    // give each vehicle its starting waypoint.
    for (int l = 0; l < 4 && mix.gliding; ++l) {
        const std::vector<ObjectRef> path = waypointObjects(rt, kGlideLoops[l]);
        for (const char suffix : {'A', 'B'})
            buildGlidingVehicle(rt, art, "TrafficCar_" + std::to_string(l + 1) + "_" + suffix, false, paint++, path,
                                kGlideSpeed);
        if (l == 0) buildGlidingVehicle(rt, art, "van_A", true, paint++, path, kVanSpeed);
        if (l == 2) buildGlidingVehicle(rt, art, "van_B", true, paint++, path, kVanSpeed);
    }
    std::vector<Loop> loops(std::begin(kPhysicsLoops), std::end(kPhysicsLoops));
    if (!mix.gliding) loops.insert(loops.end(), std::begin(kGlideLoops), std::end(kGlideLoops));
    const int perLoop = mix.physicsCars / static_cast<int>(loops.size());
    const int extra = mix.physicsCars % static_cast<int>(loops.size());
    int car = 0;
    for (std::size_t l = 0; l < loops.size(); ++l) {
        const int cars = perLoop + (static_cast<int>(l) < extra ? 1 : 0);
        if (cars == 0) continue;
        const std::vector<ObjectRef> path = waypointObjects(rt, loops[l]);
        const int n = static_cast<int>(path.size());
        for (int k = 0; k < cars; ++k) {
            // Spread along the loop, each on a waypoint facing the next.
            const int at = (k * n) / cars;
            const Vec3 from = path[static_cast<std::size_t>(at)]->transform().position();
            const Vec3 to = path[static_cast<std::size_t>((at + 1) % n)]->transform().position();
            buildTrafficCar(rt, art, "TrafficCar_P" + std::to_string(++car), paint++, path, (at + 1) % n, from,
                            math::lookRotation(glm::normalize(to - from)));
        }
    }
}

}  // namespace taxi

namespace taxi {

int parkedCarVariants() { return static_cast<int>(trafficShapes().size()) * kParkedPaints; }

GameObject& buildParkedCar(Runtime& rt, int variant, const Vec3& position, const Quat& rotation, GameObject* parent) {
    const TrafficArt& art = sharedTrafficArt(rt);
    const auto count = static_cast<std::size_t>(parkedCarVariants());
    const std::size_t v = (static_cast<std::size_t>(variant) % count + count) % count;
    const std::size_t shapes = trafficShapes().size();
    // Neighbouring variants differ in shape and paint.
    const std::size_t shape = v % shapes, paint = (v / shapes + 3 * shape) % art.paints.size();
    return buildParkedVehicle(rt, art, shape, static_cast<int>(paint), position, rotation, parent);
}

}  // namespace taxi
