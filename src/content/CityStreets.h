// Street furniture of the city merged into its static meshes: lamps with a
// point light each (lit at night by NightLamps), traffic lights at the
// junctions, benches, trees drawn as crossed alpha cards over a trunk, and
// parked cars and vans with a soft dark patch under them. Each standing
// thing gets a static collider.
#pragma once

#include <vector>

#include "content/CityParts.h"
#include "platform/core/Math.h"

namespace taxi {

class GameObject;
class NightLamps;
class Random;
class Runtime;
struct VehiclePart;

namespace city {

struct StreetKit {
    Runtime& runtime;
    const CityLook& look;
    GameObject& colliders;  ///< parent of the furniture's colliders
};

/// A lamp at a sidewalk point, its arm reaching over the road along `toRoad`.
void addLamp(const StreetKit& kit, MergedMesh& m, MergedMesh& pools, NightLamps& lamps, GameObject& lightParent,
             const Vec2& at, const Vec2& toRoad);
/// A traffic light at a corner, one head facing each of the two roads (`roadA`, `roadB` point at them).
void addTrafficLight(const StreetKit& kit, MergedMesh& m, const Vec2& at, const Vec2& roadA, const Vec2& roadB,
                     bool greenForA);
/// A bench on the sidewalk facing `facing`.
void addBench(const StreetKit& kit, MergedMesh& m, const Vec2& at, const Vec2& facing);
/// A tree standing at `base`: the trunk into `m`, the crown's cards into `leaves`, its shade into `ground` (sub-mesh
/// `groundSub`).
void addTree(const StreetKit& kit, MergedMesh& m, MergedMesh& leaves, CityMesh& ground, int groundSub, float groundTile,
             const Vec3& base, Random& random);
/// A parked vehicle standing at `at` facing `yawDegrees`; its patch goes into `road` (sub-mesh `roadSub`).
void addParkedVehicle(const StreetKit& kit, MergedMesh& m, CityMesh& road, int roadSub, float roadTile,
                      const std::vector<VehiclePart>& parts, bool van, const Vec3& at, float yawDegrees);

}  // namespace city
}  // namespace taxi
