/*
 * Builds the drivable city at start-up: sky, grass, roads, blocks with buildings, parks or plazas,
 * street furniture, parked cars, the outer wall and the skyline. Layout comes from plan() and the
 * road lines, while fixed seeds drive the variation. Helpers append flat faces to shared merged or
 * chunked meshes, which become scene objects only when emit is called, so everything that adds to
 * a mesh has to run before its emit. Solid shapes are registered separately through addSolid or a
 * MeshCollider as the geometry is laid. In the flat helpers a Vec2 holds world x and z, so its y
 * member means z.
 */
#include "content/CityBuilder.h"

#include <algorithm>
#include <array>
#include <memory>
#include <span>
#include <string>
#include <vector>

#include "content/CityBuildings.h"
#include "content/CityMesh.h"
#include "content/CityParts.h"
#include "content/CityPlan.h"
#include "content/CitySkyline.h"
#include "content/CityStreets.h"
#include "content/DetailRange.h"
#include "content/MeshShapes.h"
#include "content/NightLamps.h"
#include "content/TrafficVehicles.h"
#include "menus/TimeOfDayChoice.h"
#include "platform/core/AssetCache.h"
#include "platform/core/Random.h"
#include "platform/core/Runtime.h"
#include "platform/physics/MeshCollider.h"
#include "platform/render/Light.h"
#include "platform/render/Material.h"
#include "platform/render/Mesh.h"
#include "platform/render/MeshFilter.h"
#include "platform/render/MeshRenderer.h"
#include "platform/render/RenderSettings.h"
#include "platform/render/TimeOfDayLook.h"
#include "platform/ui/UiSystem.h"

namespace taxi {

namespace {

using namespace city;

// Changing a seed, or adding or removing a draw in the middle of a sequence, reshuffles everything
// drawn after it from that generator.
constexpr std::uint64_t kLookSeed = 0xc17ab10cu;
constexpr std::uint64_t kStreetSeed = 0x57ee7u;
// Drawn heights are stacked in 1 cm steps: ground colliders end at y 0, asphalt lies at 0.01 and
// paint at 0.02. Equal heights would make the coplanar faces flicker.
constexpr float kRoadY = 0.01f;
constexpr float kMarkY = 0.02f;
// Gap between lots, not between walls. Each building also stands 1 to 4 m inside its lot, so two
// neighbours end up 5 to 11 m apart.
constexpr float kBuildingGap = 3;
// Metres covered by one repeat of the texture: positions are divided by these to give uv.
constexpr float kAsphaltTile = 8;
constexpr float kPavingTile = 3;
constexpr float kGrassTile = 6;
// Chunks per side of the city's merged meshes: big for the buildings' shells,
// a block each for the small things drawn only near the camera.
constexpr int kShellChunks = 3;
constexpr int kDetailChunks = 6;
constexpr float kDetailRange = 150;
// Parked cars keep this far from pick-up and drop points, customer spots and the taxi's start.
constexpr float kParkingClearance = 18;

// The round's time of day sets both objects, so the settings and the sun's Light must exist before
// applyTimeOfDay is called.
void buildSky(Runtime& rt) {
    RenderSettings& look = rt.createObject("RenderSettings").addComponent<RenderSettings>();
    GameObject& sun = rt.createObject("Sun");
    applyTimeOfDay(roundTimeOfDay(rt), look, sun.addComponent<Light>());
}

// A flat rectangle with world-anchored uv (so patches laid over it match) and a colour per corner
// (south-west, north-west, north-east, south-east).
void groundShaded(CityMesh& m, int sub, const Vec2& lo, const Vec2& hi, float y, float tile,
                  const std::array<Color, 4>& c) {
    // Corner order has to match the colour order given above. Because uv is world position over
    // tile, x = 12 at tile 8 gives u = 1.5 whichever rectangle holds the point, and the pattern
    // runs on unbroken across neighbouring patches.
    const std::array<Vec3, 4> p = {Vec3(lo.x, y, lo.y), Vec3(lo.x, y, hi.y), Vec3(hi.x, y, hi.y), Vec3(hi.x, y, lo.y)};
    auto uv = [&](const Vec3& v) { return Vec2(v.x, v.z) / tile; };
    m.face(p, {uv(p[0]), uv(p[1]), uv(p[2]), uv(p[3])}, c, math::kUp, sub);
}

void ground(CityMesh& m, int sub, const Vec2& lo, const Vec2& hi, float y, float tile,
            const Color& c = colors::kWhite) {
    groundShaded(m, sub, lo, hi, y, tile, {c, c, c, c});
}

// The sides of a raised slab (sidewalk, kerb, wall), darker towards their foot.
void slabSides(CityMesh& m, int sub, const Vec3& lo, const Vec3& hi, float tile, const Color& c, float footShade) {
    // Scaling the colour also scales its alpha, so the second term puts the lost part back. With
    // footShade 0.6 the alpha is 0.6a + 0.4a = a, while red, green and blue stay at 60%.
    const Color foot = c * footShade + Color(0, 0, 0, c.a * (1 - footShade));
    const float h = (hi.y - lo.y) / tile;
    // Builds one upright quad from its foot edge a to b. v is 0 at the top and grows downward, so
    // the texture hangs from the upper edge, and u restarts at 0 on each side instead of following
    // world position.
    auto side = [&](Vec3 a, Vec3 b, const Vec3& out, float length) {
        const Vec3 up(0, hi.y - lo.y, 0);
        const float u = length / tile;
        m.face({a, a + up, b + up, b}, {Vec2(0, h), Vec2(0), Vec2(u, 0), Vec2(u, h)}, {foot, c, c, foot}, out, sub);
    };
    // The four foot edges all run the same way round the slab, which gives the quads one winding
    // as seen from outside. Swapping the two ends of an edge would turn that face over.
    side({lo.x, lo.y, lo.z}, {hi.x, lo.y, lo.z}, {0, 0, -1}, hi.x - lo.x);
    side({hi.x, lo.y, hi.z}, {lo.x, lo.y, hi.z}, {0, 0, 1}, hi.x - lo.x);
    side({lo.x, lo.y, hi.z}, {lo.x, lo.y, lo.z}, {-1, 0, 0}, hi.z - lo.z);
    side({hi.x, lo.y, lo.z}, {hi.x, lo.y, hi.z}, {1, 0, 0}, hi.z - lo.z);
}

// Top and four sides, with no underside. Blocks with footprints call slabSides and topAround
// separately instead, to leave holes in the top.
void slab(CityMesh& m, int sub, const Vec3& lo, const Vec3& hi, float tile, const Color& c, float footShade) {
    ground(m, sub, {lo.x, lo.z}, {hi.x, hi.z}, hi.y, tile, c);
    slabSides(m, sub, lo, hi, tile, c, footShade);
}

// A slab's top left open under the footprints standing on it: walls hide
// that paving, and drawing it would shade those pixels once more for nothing.
void topAround(CityMesh& m, int sub, const Vec2& lo, const Vec2& hi, float y, float tile, const Color& c,
               std::span<const std::pair<Vec2, Vec2>> footprints) {
    // Every edge of the slab and of the footprints becomes a cut line, so a grid cell lies wholly
    // inside or wholly outside each footprint. A slab 0..10 by 0..10 with one footprint 2..5 by
    // 3..7 gets cuts 0, 2, 5, 10 and 0, 3, 7, 10: nine cells, of which the middle one is left out.
    // Footprints must stay within lo..hi, since cuts beyond the slab would add paving outside it.
    std::vector<float> xs{lo.x, hi.x}, zs{lo.y, hi.y};
    for (const auto& [a, b] : footprints) {
        xs.insert(xs.end(), {a.x, b.x});
        zs.insert(zs.end(), {a.y, b.y});
    }
    std::sort(xs.begin(), xs.end());
    std::sort(zs.begin(), zs.end());
    // Buildings in a row may share edges, and a repeated cut would produce cells of zero width.
    // unique only drops neighbours that are equal, hence the sort first.
    xs.erase(std::unique(xs.begin(), xs.end()), xs.end());
    zs.erase(std::unique(zs.begin(), zs.end()), zs.end());
    for (std::size_t i = 0; i + 1 < xs.size(); ++i)
        for (std::size_t j = 0; j + 1 < zs.size(); ++j) {
            // Testing the centre is enough because no footprint edge passes through a cell. With
            // no footprints there is a single cell, the whole top.
            const Vec2 cell((xs[i] + xs[i + 1]) * 0.5f, (zs[j] + zs[j + 1]) * 0.5f);
            const bool covered = std::any_of(footprints.begin(), footprints.end(), [&](const auto& f) {
                return cell.x > f.first.x && cell.x < f.second.x && cell.y > f.first.y && cell.y < f.second.y;
            });
            if (!covered) ground(m, sub, {xs[i], zs[j]}, {xs[i + 1], zs[j + 1]}, y, tile, c);
        }
}

void buildGround(Runtime& rt, const CityLook& look) {
    MergedMesh m;
    // Only round the city: inside it roads, sidewalks and plazas cover every
    // metre, and grass drawn under them would be shaded for nothing.
    const int grass = m.slot(look.grass);
    const Color field = rgb(0x5c8f45);
    constexpr float kFar = 550, kWall = 1;
    // The south and north strips take the full width including the corners; the west and east ones
    // fill only the span between, so no grass overlaps. kWall is the thickness of the wall that
    // buildEdge puts round the city, so the grass begins at its outer face.
    ground(m.mesh(), grass, {-kFar, -kFar}, {kSize + kFar, -kWall}, 0, kGrassTile, field);
    ground(m.mesh(), grass, {-kFar, kSize + kWall}, {kSize + kFar, kSize + kFar}, 0, kGrassTile, field);
    ground(m.mesh(), grass, {-kFar, -kWall}, {-kWall, kSize + kWall}, 0, kGrassTile, field);
    ground(m.mesh(), grass, {kSize + kWall, -kWall}, {kSize + kFar, kSize + kWall}, 0, kGrassTile, field);
    m.emit(rt, "Ground", nullptr, false);
    // Tiles rather than one huge box: sweeps against a box hundreds of metres
    // across lose precision far from its centre.
    GameObject& body = rt.createObject("GroundCollider");
    constexpr float kTile = 100;
    // Tiles are 1 m thick with their top at y 0 and reach at least 100 m beyond the city on each
    // side. The last row may stick out further when kSize is not a multiple of 100.
    for (float x = -100; x < kSize + 100; x += kTile)
        for (float z = -100; z < kSize + 100; z += kTile)
            addSolid(rt, body, "Tile", {x, -1, z}, {x + kTile, 0, z + kTile}, true);
}

float flatDistance(const Vec3& a, const Vec3& b) { return glm::distance(Vec2(a.x, a.z), Vec2(b.x, b.z)); }

// Checks a spot against both ends of every point pair, every group position and the taxi's start,
// ignoring height. A distance of exactly kParkingClearance still counts as clear.
bool clearForParking(const Vec3& at) {
    const Plan& p = plan();
    for (const auto* list : {&p.shortRange, &p.midRange, &p.longRange})
        for (const PointPair& pair : *list)
            if (flatDistance(at, pair.pick.position) < kParkingClearance ||
                flatDistance(at, pair.drop.position) < kParkingClearance)
                return false;
    for (const auto& group : p.groups)
        for (const Vec3& q : group)
            if (flatDistance(at, q) < kParkingClearance) return false;
    return flatDistance(at, p.taxiStart) >= kParkingClearance;
}

// The road mesh with its two material slots. layRoads sets the slots and parkCars goes on using
// the mesh and the asphalt slot, so the mesh can be emitted only after both.
struct Streets {
    MergedMesh roads;
    int asphalt = 0, paint = 0;
};

// Asphalt with darker edges along the kerbs and in the junctions' corners,
// lane lines and zebra crossings.
void layRoads(Streets& s, const CityLook& look) {
    // The paint material carries just a name; white and yellow come from the vertex colours given
    // to each mark, so one slot serves all markings.
    auto paintMat = std::make_shared<Material>();
    paintMat->setName("RoadPaint");
    s.asphalt = s.roads.slot(look.asphalt);
    s.paint = s.roads.slot(paintMat);
    CityMesh& m = s.roads.mesh();
    const Color road = rgb(0x44474d);
    // Darkens to 72% and adds 0.28 to alpha, which brings an opaque colour back to alpha 1.
    const Color kerb = road * 0.72f + Color(0, 0, 0, 0.28f);
    const Color white = rgb(0xf1f1ee);
    const Color yellow = rgb(0xf2c81b);
    const float h = kRoadHalfWidth;
    constexpr float kEdge = 1.2f;
    const int n = static_cast<int>(kRoadLines.size());
    for (int j = 0; j < n; ++j) {
        const float line = kRoadLines[j];
        // Junctions: a 3 × 3 grid, dark at the four kerb corners.
        for (int i = 0; i < n; ++i) {
            const float x = kRoadLines[i];
            const float cuts[] = {-h, -h + kEdge, h - kEdge, h};
            for (int a = 0; a < 3; ++a)
                for (int b = 0; b < 3; ++b) {
                    // Indices 0 and 3 are the outer cuts. Only a vertex that is outermost both
                    // ways is dark, so the shade fades to plain road colour over the 1.2 m corner
                    // cell and the junction's open sides stay light.
                    auto shade = [&](int ia, int ib) {
                        return ((ia == 0 || ia == 3) && (ib == 0 || ib == 3)) ? kerb : road;
                    };
                    groundShaded(m, s.asphalt, {x + cuts[a], line + cuts[b]}, {x + cuts[a + 1], line + cuts[b + 1]},
                                 kRoadY, kAsphaltTile,
                                 {shade(a, b), shade(a, b + 1), shade(a + 1, b + 1), shade(a + 1, b)});
                }
        }
        for (int i = 0; i + 1 < n; ++i) {
            // Stretches run from one junction's edge to the next one's, so they meet the junction
            // squares without overlapping them.
            const float a = kRoadLines[i] + h, b = kRoadLines[i + 1] - h;
            // Both directions of road: along x at z = line, and along z at x = line.
            for (int dir = 0; dir < 2; ++dir) {
                // Turns road coordinates, a along the road and c across it from the centre line,
                // into a world rectangle. This lets the code below describe both directions once;
                // only the colour order in strip has to differ.
                auto rect = [&](float a0, float a1, float c0, float c1) {
                    return dir == 0 ? std::pair<Vec2, Vec2>{{a0, line + c0}, {a1, line + c1}}
                                    : std::pair<Vec2, Vec2>{{line + c0, a0}, {line + c1, a1}};
                };
                auto strip = [&](float c0, float c1, const Color& k0, const Color& k1) {
                    const auto [lo, hi] = rect(a, b, c0, c1);
                    // Corners: south-west, north-west, north-east, south-east; c runs along z (dir 0) or x (dir 1).
                    if (dir == 0)
                        groundShaded(m, s.asphalt, lo, hi, kRoadY, kAsphaltTile, {k0, k1, k1, k0});
                    else
                        groundShaded(m, s.asphalt, lo, hi, kRoadY, kAsphaltTile, {k0, k0, k1, k1});
                };
                // Three strips keep the dark band 1.2 m wide at each kerb. A single quad would
                // have no vertices in the middle to hold the lighter colour.
                strip(-h, -h + kEdge, kerb, road);
                strip(-h + kEdge, h - kEdge, road, road);
                strip(h - kEdge, h, road, kerb);
                auto mark = [&](float a0, float a1, float c0, float c1, const Color& col) {
                    const auto [lo, hi] = rect(a0, a1, c0, c1);
                    m.flat(lo, hi, kMarkY, col, s.paint);
                };
                // Edge lines and a dashed centre line.
                mark(a + 3, b - 3, -h + 0.35f, -h + 0.55f, white);
                mark(a + 3, b - 3, h - 0.55f, h - 0.35f, white);
                // Dashes of 3 m with 3 m gaps, kept 4 m from both ends. For a = 0 and b = 40 they
                // start at 4, 10, 16, 22 and 28; one at 34 would end at 37, past the limit of 36.
                for (float d = a + 4; d + 3 <= b - 4; d += 6) mark(d, d + 3, -0.1f, 0.1f, yellow);
                // Zebra crossings at both ends, with a stop line before each.
                for (float c = -h + 0.9f; c + 0.6f <= h - 0.6f; c += 1.2f) {
                    mark(a, a + 2.6f, c, c + 0.6f, white);
                    mark(b - 2.6f, b, c, c + 0.6f, white);
                }
                mark(a + 3.2f, a + 3.6f, 0.15f, h - 0.4f, white);
                mark(b - 3.6f, b - 3.2f, -h + 0.4f, -0.15f, white);
            }
        }
    }
}

// Cars and vans along the kerbs, clear of the points and the junctions.
void parkCars(Streets& s, const StreetKit& kit, ChunkedMesh& chunks) {
    // Walks both kerbs of every stretch of road between junctions. It has its own generator, so
    // changes here leave the buildings and furniture as they are.
    Random r(kStreetSeed);
    const TrafficArt art = makeTrafficArt();
    constexpr float kKerbOffset = 4.85f;
    const int n = static_cast<int>(kRoadLines.size());
    for (int line = 0; line < n; ++line)
        for (int seg = 0; seg + 1 < n; ++seg)
            for (int dir = 0; dir < 2; ++dir)
                for (const float side : {-1.0f, 1.0f}) {
                    // Somewhat under half of the kerbs get any cars at all.
                    if (r.value() > 0.45f) continue;
                    // Centres start at least 16 m from the junction's edge, and none is placed at
                    // or beyond the same distance from the next one.
                    const float a = kRoadLines[seg] + kRoadHalfWidth + 16,
                                b = kRoadLines[seg + 1] - kRoadHalfWidth - 16;
                    float t = r.range(a, a + 12);
                    // The integer range leaves out its upper bound, as pick relies on, so this is
                    // one to three vehicles.
                    const int count = r.range(1, 4);
                    for (int k = 0; k < count && t < b; ++k) {
                        const bool van = r.value() < 0.25f;
                        const float l = kRoadLines[line];
                        // Right-hand traffic: the kerb on the +side of an x road faces westbound cars.
                        const Vec3 at =
                            dir == 0 ? Vec3(t, 0, l + side * kKerbOffset) : Vec3(l + side * kKerbOffset, 0, t);
                        const float yaw = dir == 0 ? (side < 0 ? 90.0f : 270.0f) : (side > 0 ? 0.0f : 180.0f);
                        // Advance before the clearance test: a rejected car then leaves its space
                        // empty and still uses up one of count, and the next try moves on instead
                        // of testing the same spot. A car at t = 30 with a 1.2 m gap puts the next
                        // centre at 36.
                        t += (van ? 5.4f : 4.8f) + r.range(0.6f, 3.5f);
                        if (!clearForParking(at)) continue;
                        const int paint = r.range(0, 8);
                        addParkedVehicle(kit, chunks.at({at.x, at.z}), s.roads.mesh(), s.asphalt, kAsphaltTile,
                                         parkedVehicleParts(art, van, paint), van, at, yaw);
                    }
                }
}

// The palette must hold at least one colour, as the index is drawn from 0 up to but not including
// its size.
Color pick(Random& r, std::span<const Color> palette) {
    return palette[static_cast<std::size_t>(r.range(0, static_cast<int>(palette.size())))];
}

// What the block builders share: references to the meshes under construction in buildBlocks, valid
// only during that call, and the paving and grass slots of the pavement mesh.
struct BlockKit {
    Runtime& rt;
    const CityLook& look;
    ChunkedMesh& shell;
    ChunkedMesh& detail;
    ChunkedMesh& leaves;
    ChunkedMesh& pools;
    MergedMesh& pavement;
    int paving, grass;
};

// Splits the plot into one to three lots each way and puts one building on each. Its rectangle
// goes three ways, to the meshes, to the collider and to footprints, so that walls, collision and
// the hole in the paving agree.
void buildBlockBuildings(BlockKit& k, const Block& b, Random& r, GameObject& block,
                         std::vector<std::pair<Vec2, Vec2>>& footprints) {
    static const std::array<Color, 10> kFronts = {rgb(0xd9c7a7), rgb(0xb5563c), rgb(0x9fa7ad), rgb(0xe8e0cf),
                                                  rgb(0x8fa9c4), rgb(0xc98b5a), rgb(0xd8d2c4), rgb(0x7d8a80),
                                                  rgb(0xbfa07a), rgb(0xa4b8a0)};
    const int nx = r.range(1, 4), nz = r.range(1, 4);
    const Vec2 plot = b.max - b.min;
    // The gaps come off first and the rest is shared out. A 60 m plot with three lots gives (60 -
    // 6) / 3 = 18 m each, starting at 0, 21 and 42.
    const float lotX = (plot.x - kBuildingGap * static_cast<float>(nx - 1)) / static_cast<float>(nx);
    const float lotZ = (plot.y - kBuildingGap * static_cast<float>(nz - 1)) / static_cast<float>(nz);
    // Taller towards the middle of the city.
    const Vec2 centre = (b.min + b.max) * 0.5f;
    // 1 at the city's middle, falling to 0 at 60% of kSize away and clamped beyond. A block at
    // 0.25 kSize gets 1 - 0.25 / 0.6 = 0.58, so its floors are drawn from 3 up to about 12.6 and
    // rounded down.
    const float central = 1 - math::clamp01(glm::distance(centre, Vec2(kSize / 2)) / (kSize * 0.6f));
    for (int ix = 0; ix < nx; ++ix)
        for (int iz = 0; iz < nz; ++iz) {
            const float shrinkX = r.range(0.0f, 3.0f), shrinkZ = r.range(0.0f, 3.0f);
            BuildingSpec spec;
            spec.lo = b.min + Vec2((lotX + kBuildingGap) * static_cast<float>(ix) + 1 + shrinkX,
                                   (lotZ + kBuildingGap) * static_cast<float>(iz) + 1 + shrinkZ);
            // lo moved in by 1 + shrink, so the size loses twice that and the building stays
            // centred in its lot. An 18 m lot with a shrink of 2 gives a 12 m front from 3 to 15.
            spec.hi = spec.lo + Vec2(lotX - 2 - 2 * shrinkX, lotZ - 2 - 2 * shrinkZ);
            spec.base = kCurbHeight;
            spec.floors = static_cast<int>(std::floor(r.range(3.0f, 5.0f + 13.0f * central)));
            spec.tint = pick(r, kFronts);
            // Towers in the middle are mostly glass, the older streets brick and plaster.
            const float glassChance = spec.floors >= 10 ? 0.55f : 0.08f;
            // Style 3 is the glass one; the other draw yields 0 to 2 only. Its tint is then pulled
            // 60% towards a pale blue.
            spec.style = r.value() < glassChance ? 3 : r.range(0, 3);
            if (spec.style == 3) spec.tint = glm::mix(spec.tint, rgb(0xc8d8e8), 0.6f);
            // Shops on the sides that face a street.
            spec.shops = {iz == 0, iz == nz - 1, ix == 0, ix == nx - 1};
            const Vec2 mid = (spec.lo + spec.hi) * 0.5f;
            addBuilding(k.shell.at(mid), k.detail.at(mid), k.pavement, k.look, spec, r);
            footprints.emplace_back(spec.lo, spec.hi);
            addSolid(k.rt, block, "Building", {spec.lo.x, spec.base, spec.lo.y},
                     {spec.hi.x, spec.base + buildingHeight(spec.floors), spec.hi.y}, false);
        }
}

void buildPark(BlockKit& k, const StreetKit& kit, const Block& b, Random& r) {
    // Paths crossing the park.
    const Vec2 c = (b.min + b.max) * 0.5f;
    const Color path = rgb(0xc9bfa8);
    // The paths lie 8 and 9 mm above the lawn. They cross in the middle, so the 1 mm between them
    // keeps that square from flickering.
    ground(k.pavement.mesh(), k.paving, {b.min.x, c.y - 1.2f}, {b.max.x, c.y + 1.2f}, kCurbHeight + 0.008f, kPavingTile,
           path);
    ground(k.pavement.mesh(), k.paving, {c.x - 1.2f, b.min.y}, {c.x + 1.2f, b.max.y}, kCurbHeight + 0.009f, kPavingTile,
           path);
    // A row of trees just inside each edge of the lawn, where the roads look
    // in, clear of the paths; more scattered over the middle. The row draws on
    // its own numbers, so the rest of the city stays as it was.
    constexpr float kEdgeIn = 3.0f;
    // ix * 16 + iz differs for each block as long as iz stays below 16: block (2, 3) gives 35.
    // Each park therefore gets its own row.
    Random row(kLookSeed + 977u * static_cast<std::uint64_t>(b.ix * 16 + b.iz));
    // No tree at 0.5, where the paths meet the edges. Four fractions on four edges make 16 trees,
    // each shifted by up to 1 m both ways.
    for (const float f : {0.1f, 0.3f, 0.7f, 0.9f}) {
        const float x = glm::mix(b.min.x, b.max.x, f), z = glm::mix(b.min.y, b.max.y, f);
        for (const Vec2 p : {Vec2(x, b.min.y + kEdgeIn), Vec2(x, b.max.y - kEdgeIn), Vec2(b.min.x + kEdgeIn, z),
                             Vec2(b.max.x - kEdgeIn, z)})
            addTree(kit, k.detail.at(p), k.leaves.at(p), k.pavement.mesh(), k.grass, kGrassTile,
                    {p.x + row.range(-1.0f, 1.0f), kCurbHeight, p.y + row.range(-1.0f, 1.0f)}, row);
    }
    for (int n = 0; n < 16; ++n) {
        Vec2 p(r.range(b.min.x + 3, b.max.x - 3), r.range(b.min.y + 3, b.max.y - 3));
        // Trees within 3 m of a path's centre line are pushed 3 m further out on their own side,
        // so they end 3 to 6 m away. One at c.x + 1 moves to c.x + 4.
        if (std::fabs(p.x - c.x) < 3) p.x += p.x < c.x ? -3 : 3;
        if (std::fabs(p.y - c.y) < 3) p.y += p.y < c.y ? -3 : 3;
        addTree(kit, k.detail.at(p), k.leaves.at(p), k.pavement.mesh(), k.grass, kGrassTile, {p.x, kCurbHeight, p.y},
                r);
    }
    // One bench on each side of the path along x, 1 m beyond its edge, with the direction pointing
    // back at the path.
    for (const Vec2 at : {Vec2(c.x - 6, c.y + 2.2f), Vec2(c.x + 6, c.y - 2.2f)})
        addBench(kit, k.detail.at(at), at, {0, at.y > c.y ? -1.0f : 1.0f});
}

// A plaza is paved from road to road at road height, with no kerb, sidewalk or furniture, so cars
// can drive straight on to it and up the ramps.
void buildPlaza(Runtime& rt, const Block& b, GameObject& block, BlockKit& k) {
    const float h = kRoadHalfWidth;
    ground(k.pavement.mesh(), k.paving, {kRoadLines[b.ix] + h, kRoadLines[b.iz] + h},
           {kRoadLines[b.ix + 1] - h, kRoadLines[b.iz + 1] - h}, kRoadY, 4, rgb(0xb7b2a6));
    auto concrete = std::make_shared<Material>();
    concrete->setColor(rgb(0xc9c2b0));
    auto stripes = std::make_shared<Material>();
    stripes->setColor(rgb(0xe0a526));
    struct RampSpec {
        Vec2 at;
        float yaw, width, length, height;
    };
    const Vec2 c = (b.min + b.max) * 0.5f;
    // Position, yaw, width, length and height. Height over length sets the steepness: 1.4 / 11 is
    // about 13%, 2.4 / 15 is 16% and 1.0 / 8 is 12.5%.
    const RampSpec ramps[] = {
        {{c.x - 14, c.y - 20}, 0, 7, 11, 1.4f},
        {{c.x + 14, c.y + 20}, 180, 8, 15, 2.4f},
        {{c.x - 20, c.y + 12}, 90, 6, 8, 1.0f},
    };
    int n = 0;
    for (const RampSpec& spec : ramps) {
        auto mesh = wedge(spec.width, spec.length, spec.height);
        GameObject& o = rt.createObject("Ramp_" + std::to_string(n), &block);
        o.transform().setPositionAndRotation({spec.at.x, kRoadY, spec.at.y}, math::euler(0, spec.yaw, 0));
        o.addComponent<MeshFilter>(mesh);
        // The increment happens here, after the name has used n, so ramps 0 and 2 are concrete and
        // ramp 1 is striped.
        o.addComponent<MeshRenderer>(n++ % 2 == 0 ? concrete : stripes);
        // The collider takes the same triangles that are drawn, so wheels meet the slope where it
        // is seen.
        o.addComponent<MeshCollider>().setMesh(mesh->vertices(), mesh->triangles());
        o.setTag("Terrain");
    }
}

// Three lamps along each side (clear of the corners that turning cars cut),
// street trees and benches between them, traffic lights set back on
// two corners of each junction.
void furnishSidewalks(BlockKit& k, const StreetKit& kit, const Block& b, const Vec3& lo, const Vec3& hi, Random& r,
                      NightLamps& lamps, GameObject& lights) {
    const Vec2 mid((lo.x + hi.x) * 0.5f, (lo.z + hi.z) * 0.5f);
    struct SideWalk {
        Vec2 from, to, out;
    };
    const float in = 1.2f;
    const SideWalk sides[] = {
        {{lo.x, lo.z + in}, {hi.x, lo.z + in}, {0, -1}},
        {{lo.x, hi.z - in}, {hi.x, hi.z - in}, {0, 1}},
        {{lo.x + in, lo.z}, {lo.x + in, hi.z}, {-1, 0}},
        {{hi.x - in, lo.z}, {hi.x - in, hi.z}, {1, 0}},
    };
    for (const SideWalk& s : sides) {
        for (const float f : {0.15f, 0.5f, 0.85f}) {
            const Vec2 at = glm::mix(s.from, s.to, f);
            addLamp(kit, k.detail.at(at), k.pools.at(at), lamps, lights, at, s.out);
        }
        // Parks plant their own trees and benches, so their sidewalks get lamps and traffic lights
        // only.
        if (b.use != BlockUse::Buildings) continue;
        for (const float f : {0.22f, 0.78f}) {
            const Vec2 p = glm::mix(s.from, s.to, f) - s.out * 0.1f;
            addTree(kit, k.detail.at(p), k.leaves.at(p), k.pavement.mesh(), k.paving, kPavingTile,
                    {p.x, kCurbHeight, p.y}, r);
        }
        // 0.62 falls between the lamp at 0.5 and the tree at 0.78. On a 100 m side that is lamps
        // at 15, 50 and 85, trees at 22 and 78, and the bench at 62.
        if (r.value() < 0.5f) {
            const Vec2 p = glm::mix(s.from, s.to, 0.62f) - s.out * 0.4f;
            addBench(kit, k.detail.at(p), p, s.out);
        }
    }
    (void)mid;
    // Traffic lights on the block's south-west and north-east corners, set back from the kerb.
    constexpr float kSetBack = 2.4f;
    // The index tests leave out junctions on the city's rim. Junction (2, 3) is served by block
    // (2, 3) at its south-west corner and block (1, 2) at its north-east one; both sums are odd,
    // so the two lights of a junction get the same flag.
    if (b.ix > 0 && b.iz > 0) {
        const Vec2 p(lo.x + kSetBack, lo.z + kSetBack);
        addTrafficLight(kit, k.detail.at(p), p, {0, -1}, {-1, 0}, (b.ix + b.iz) % 2 == 0);
    }
    if (b.ix + 1 < kBlocksPerSide && b.iz + 1 < kBlocksPerSide) {
        const Vec2 p(hi.x - kSetBack, hi.z - kSetBack);
        addTrafficLight(kit, k.detail.at(p), p, {0, 1}, {1, 0}, (b.ix + b.iz) % 2 == 0);
    }
}

// Fills the shared meshes block by block, adds the parked cars and only then emits. Buildings and
// scattered park trees draw from r, sidewalks from furniture, so a change to one does not disturb
// the other.
void buildBlocks(Runtime& rt, const CityLook& look, Streets& streets) {
    Random r(kLookSeed);
    Random furniture(kStreetSeed + 1);
    ChunkedMesh shell(kShellChunks), detail(kDetailChunks), leaves(kDetailChunks), pools(kDetailChunks);
    MergedMesh pavement;
    BlockKit k{rt, look, shell, detail, leaves, pools, pavement, pavement.slot(look.paving), pavement.slot(look.grass)};
    GameObject& lampsRoot = rt.createObject("Lamps");
    auto& lamps = lampsRoot.addComponent<NightLamps>();
    lamps.glass = look.lampGlass;
    lamps.pool = look.lampPool;
    GameObject& furnitureRoot = rt.createObject("Furniture");
    const StreetKit kit{rt, look, furnitureRoot};
    for (const Block& b : plan().blocks) {
        GameObject& block = rt.createObject("Block_" + std::to_string(b.ix) + "_" + std::to_string(b.iz));
        // The block from kerb to kerb. b.min and b.max bound the plot for the buildings or lawn,
        // and the sidewalk fills the ring between.
        const Vec3 lo(kRoadLines[b.ix] + kRoadHalfWidth, 0, kRoadLines[b.iz] + kRoadHalfWidth);
        const Vec3 hi(kRoadLines[b.ix + 1] - kRoadHalfWidth, kCurbHeight, kRoadLines[b.iz + 1] - kRoadHalfWidth);
        if (b.use == BlockUse::Plaza) {
            buildPlaza(rt, b, block, k);
            continue;
        }
        const Color paved = rgb(0xe4e1da);
        // Only the sides here: the top has to wait until the footprints are known, and topAround
        // lays it at the end of the loop.
        slabSides(pavement.mesh(), k.paving, lo, hi, kPavingTile, paved, 0.6f);
        addSolid(rt, block, "Sidewalk", lo, hi, true);
        furnishSidewalks(k, kit, b, lo, hi, furniture, lamps, lampsRoot);
        std::vector<std::pair<Vec2, Vec2>> footprints;
        if (b.use == BlockUse::Park) {
            // The lawn takes the plot; the sidewalk rings it.
            ground(pavement.mesh(), k.grass, b.min, b.max, hi.y, kGrassTile, rgb(0x4f9a3e));
            // The lawn lies at the same height as the paving, so it counts as a footprint;
            // otherwise the two surfaces would coincide.
            footprints.emplace_back(b.min, b.max);
            buildPark(k, kit, b, r);
        } else {
            buildBlockBuildings(k, b, r, block, footprints);
        }
        topAround(pavement.mesh(), k.paving, {lo.x, lo.z}, {hi.x, hi.z}, hi.y, kPavingTile, paved, footprints);
    }
    // Cars go into the detail chunks, so this must come before detail is emitted below.
    parkCars(streets, kit, detail);
    GameObject* p = pavement.emit(rt, "Pavement", nullptr, false);
    if (p) p->setTag("Terrain");
    shell.emit(rt, "CityBlocks", &rt.createObject("CityBlocks"), true);
    GameObject& near = rt.createObject("CityDetail");
    // Detail, crowns and lamp pools are all emitted with this range, while the building shells are
    // not and so do not depend on it.
    auto& range = near.addComponent<DetailRange>();
    range.range = kDetailRange;
    detail.emit(rt, "Detail", &near, true, &range);
    // Cards would cast their whole square into the shadow map.
    leaves.emit(rt, "TreeCrowns", &near, false, &range);
    lamps.pools = &rt.createObject("LampPools", &near);
    pools.emit(rt, "LampPool", lamps.pools, false, &range);
}

// The outer sidewalks and a low wall round the city.
void buildEdge(Runtime& rt, const CityLook& look) {
    GameObject& edge = rt.createObject("CityEdge");
    MergedMesh m;
    const int sub = m.slot(look.paving);
    const float w = kRoadLines.front() - kRoadHalfWidth;  // sidewalk between the wall and the outer roads
    // The first two strips run the full length and the other two fit between them, so the corners
    // are not paved twice.
    const Vec3 boxes[][2] = {
        {{0, 0, 0}, {w, kCurbHeight, kSize}},
        {{kSize - w, 0, 0}, {kSize, kCurbHeight, kSize}},
        {{w, 0, 0}, {kSize - w, kCurbHeight, w}},
        {{w, 0, kSize - w}, {kSize - w, kCurbHeight, kSize}},
    };
    for (const auto& b : boxes) {
        slab(m.mesh(), sub, b[0], b[1], kPavingTile, rgb(0xe4e1da), 0.6f);
        addSolid(rt, edge, "Sidewalk", b[0], b[1], true);
    }
    // Walls stand just outside 0..kSize, 1 m thick, with the west and east ones taking the
    // corners. Their tile size equals their 1.1 m height, so the texture fits exactly once from
    // top to foot.
    const Vec3 walls[][2] = {
        {{-1, 0, -1}, {0, 1.1f, kSize + 1}},
        {{kSize, 0, -1}, {kSize + 1, 1.1f, kSize + 1}},
        {{0, 0, -1}, {kSize, 1.1f, 0}},
        {{0, 0, kSize}, {kSize, 1.1f, kSize + 1}},
    };
    for (const auto& b : walls) {
        slab(m.mesh(), sub, b[0], b[1], 1.1f, rgb(0x8c8172), 0.55f);
        addSolid(rt, edge, "Wall", b[0], b[1], false);
    }
    m.emit(rt, "EdgeMesh", &edge, false);
}

}  // namespace

// Order matters: layRoads sets the slots that the parked cars need, buildBlocks adds those cars,
// and only then are the roads emitted. Without a UiSystem the look is made with a null font.
void buildCity(Runtime& rt) {
    const UiSystem* ui = rt.service<UiSystem>();
    const CityLook look = makeCityLook(rt.service<AssetCache>(), ui ? ui->boldFont().get() : nullptr);
    buildSky(rt);
    buildGround(rt, look);
    Streets streets;
    layRoads(streets, look);
    buildBlocks(rt, look, streets);
    if (GameObject* roads = streets.roads.emit(rt, "Roads", nullptr, false)) roads->setTag("Terrain");
    buildEdge(rt, look);
    buildSkyline(rt, look);
}

}  // namespace taxi
