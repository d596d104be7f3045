#include "content/CityBuilder.h"

#include <array>
#include <memory>
#include <string>
#include <vector>

#include "content/CityMesh.h"
#include "content/CityPlan.h"
#include "content/CityTextures.h"
#include "content/MeshShapes.h"
#include "menus/TimeOfDayChoice.h"
#include "platform/core/Random.h"
#include "platform/core/Runtime.h"
#include "platform/physics/BoxCollider.h"
#include "platform/physics/MeshCollider.h"
#include "platform/render/Light.h"
#include "platform/render/Material.h"
#include "platform/render/Mesh.h"
#include "platform/render/MeshFilter.h"
#include "platform/render/MeshRenderer.h"
#include "platform/render/RenderSettings.h"
#include "platform/render/TimeOfDayLook.h"

namespace taxi {

namespace {

using namespace city;

constexpr std::uint64_t kLookSeed = 0xc17ab10cu;
constexpr float kRoadY = 0.01f;
constexpr float kMarkY = 0.02f;
constexpr float kBuildingGap = 3;
constexpr const char* kTerrain = "Terrain";

std::shared_ptr<Material> material(std::shared_ptr<Texture> texture, const Color& c = colors::kWhite) {
    auto m = std::make_shared<Material>();
    m->setMainTexture(std::move(texture));
    m->setColor(c);
    return m;
}

GameObject& meshObject(Runtime& rt, std::string name, const CityMesh& mesh,
                       std::vector<std::shared_ptr<Material>> materials, GameObject* parent = nullptr) {
    GameObject& o = rt.createObject(std::move(name), parent);
    o.addComponent<MeshFilter>(mesh.build());
    o.addComponent<MeshRenderer>().setMaterials(std::move(materials));
    return o;
}

// Ground, roads and pavements only receive the sun's shadows: drawn into the
// shadow map they would fill all of it and hide nothing.
GameObject& groundOnly(GameObject& o) {
    o.getComponent<MeshRenderer>()->setCastShadows(false);
    return o;
}

// A static box collider between two corners.
void solid(Runtime& rt, GameObject& parent, const char* name, const Vec3& lo, const Vec3& hi, bool terrain) {
    GameObject& o = rt.createObject(name, &parent);
    o.transform().setPosition((lo + hi) * 0.5f);
    o.addComponent<BoxCollider>().setSize(hi - lo);
    if (terrain) o.setTag(kTerrain);
}

void buildSky(Runtime& rt) {
    RenderSettings& look = rt.createObject("RenderSettings").addComponent<RenderSettings>();
    GameObject& sun = rt.createObject("Sun");
    applyTimeOfDay(roundTimeOfDay(rt), look, sun.addComponent<Light>());
}

void buildGround(Runtime& rt) {
    CityMesh ground;
    ground.flat({-550, -550}, {1050, 1050}, 0, rgb(0x5c8f45), 0, 6);
    groundOnly(meshObject(rt, "Ground", ground, {material(cityTextures::grass())}));
    // Tiles rather than one huge box: sweeps against a box hundreds of metres
    // across lose precision far from its centre.
    GameObject& body = rt.createObject("GroundCollider");
    constexpr float kTile = 100;
    for (float x = -100; x < kSize + 100; x += kTile)
        for (float z = -100; z < kSize + 100; z += kTile)
            solid(rt, body, "Tile", {x, -1, z}, {x + kTile, 0, z + kTile}, true);
}

void buildRoads(Runtime& rt) {
    CityMesh asphalt;
    CityMesh marks;
    const Color road = rgb(0x44474d);
    const Color white = rgb(0xf1f1ee);
    const Color yellow = rgb(0xf2c81b);
    const float h = kRoadHalfWidth;
    const int n = static_cast<int>(kRoadLines.size());
    for (int j = 0; j < n; ++j) {
        const float line = kRoadLines[j];
        for (int i = 0; i < n; ++i) asphalt.flat({kRoadLines[i] - h, line - h}, {kRoadLines[i] + h, line + h}, kRoadY,
                                                 road, 0, 8);
        for (int i = 0; i + 1 < n; ++i) {
            const float a = kRoadLines[i] + h, b = kRoadLines[i + 1] - h;
            // Both directions of road: along x at z = line, and along z at x = line.
            for (int dir = 0; dir < 2; ++dir) {
                auto rect = [&](float a0, float a1, float c0, float c1) {
                    return dir == 0 ? std::pair<Vec2, Vec2>{{a0, line + c0}, {a1, line + c1}}
                                    : std::pair<Vec2, Vec2>{{line + c0, a0}, {line + c1, a1}};
                };
                auto paint = [&](CityMesh& m, float a0, float a1, float c0, float c1, const Color& col, float y) {
                    const auto [lo, hi] = rect(a0, a1, c0, c1);
                    m.flat(lo, hi, y, col, 0, 8);
                };
                paint(asphalt, a, b, -h, h, road, kRoadY);
                // Edge lines and a dashed centre line.
                paint(marks, a + 3, b - 3, -h + 0.35f, -h + 0.55f, white, kMarkY);
                paint(marks, a + 3, b - 3, h - 0.55f, h - 0.35f, white, kMarkY);
                for (float d = a + 4; d + 3 <= b - 4; d += 6) paint(marks, d, d + 3, -0.1f, 0.1f, yellow, kMarkY);
                // Zebra crossings at both ends.
                for (float c = -h + 0.9f; c + 0.6f <= h - 0.6f; c += 1.2f) {
                    paint(marks, a, a + 2.6f, c, c + 0.6f, white, kMarkY);
                    paint(marks, b - 2.6f, b, c, c + 0.6f, white, kMarkY);
                }
            }
        }
    }
    GameObject& roads = groundOnly(meshObject(rt, "Roads", asphalt, {material(cityTextures::asphalt())}));
    roads.setTag(kTerrain);
    auto paintMat = std::make_shared<Material>();
    groundOnly(meshObject(rt, "RoadMarkings", marks, {paintMat}));
}

Color pick(Random& r, std::span<const Color> palette) {
    return palette[static_cast<std::size_t>(r.range(0, static_cast<int>(palette.size())))];
}

void buildBlockBuildings(Runtime& rt, const Block& b, Random& r, GameObject& block, CityMesh& walls) {
    static const std::array<Color, 10> kFronts = {rgb(0xd9c7a7), rgb(0xb5563c), rgb(0x9fa7ad), rgb(0xe8e0cf),
                                                  rgb(0x8fa9c4), rgb(0xc98b5a), rgb(0xd8d2c4), rgb(0x7d8a80),
                                                  rgb(0xbfa07a), rgb(0xa4b8a0)};
    const int nx = r.range(1, 4), nz = r.range(1, 4);
    const Vec2 plot = b.max - b.min;
    const float lotX = (plot.x - kBuildingGap * static_cast<float>(nx - 1)) / static_cast<float>(nx);
    const float lotZ = (plot.y - kBuildingGap * static_cast<float>(nz - 1)) / static_cast<float>(nz);
    // Taller towards the middle of the city.
    const Vec2 centre = (b.min + b.max) * 0.5f;
    const float central = 1 - math::clamp01(glm::distance(centre, Vec2(kSize / 2)) / (kSize * 0.6f));
    for (int ix = 0; ix < nx; ++ix)
        for (int iz = 0; iz < nz; ++iz) {
            const float shrinkX = r.range(0.0f, 3.0f), shrinkZ = r.range(0.0f, 3.0f);
            const Vec2 lo = b.min + Vec2((lotX + kBuildingGap) * static_cast<float>(ix) + 1 + shrinkX,
                                         (lotZ + kBuildingGap) * static_cast<float>(iz) + 1 + shrinkZ);
            const Vec2 hi = lo + Vec2(lotX - 2 - 2 * shrinkX, lotZ - 2 - 2 * shrinkZ);
            const float floors = std::floor(r.range(3.0f, 5.0f + 13.0f * central));
            const float height = floors * 3.2f;
            const Vec3 a(lo.x, kCurbHeight, lo.y), c(hi.x, kCurbHeight + height, hi.y);
            walls.box(a, c, pick(r, kFronts), 0, 1, {4, 3.2f});
            if (r.value() < 0.45f) {
                // A plant room on the roof.
                const Vec3 mid = (a + c) * 0.5f;
                const Vec3 half(std::min(4.0f, (hi.x - lo.x) * 0.25f), 0, std::min(4.0f, (hi.y - lo.y) * 0.25f));
                walls.box({mid.x - half.x, c.y, mid.z - half.z}, {mid.x + half.x, c.y + 2.5f, mid.z + half.z},
                          rgb(0x9a9a98), 1, 1);
            }
            solid(rt, block, "Building", a, c, false);
        }
}

void buildPark(Runtime& rt, const Block& b, Random& r, GameObject& block, CityMesh& ground, CityMesh& trees) {
    ground.flat(b.min, b.max, kCurbHeight + 0.005f, rgb(0x4f9a3e), 1, 5);
    for (int k = 0; k < 14; ++k) {
        const Vec2 p(r.range(b.min.x + 3, b.max.x - 3), r.range(b.min.y + 3, b.max.y - 3));
        const float tall = r.range(3.0f, 5.0f);
        trees.box({p.x - 0.25f, kCurbHeight, p.y - 0.25f}, {p.x + 0.25f, kCurbHeight + tall, p.y + 0.25f},
                  rgb(0x6b4a2f));
        const Color leaf = r.value() < 0.5f ? rgb(0x3f7f35) : rgb(0x5a9a3a);
        const float s = r.range(2.6f, 3.8f);
        trees.turnedBox({p.x, kCurbHeight + tall + s * 0.3f, p.y}, Vec3(s), 45, leaf);
        trees.turnedBox({p.x, kCurbHeight + tall + s * 0.75f, p.y}, Vec3(s * 0.7f), 20, leaf);
        solid(rt, block, "Trunk", {p.x - 0.25f, kCurbHeight, p.y - 0.25f},
              {p.x + 0.25f, kCurbHeight + tall, p.y + 0.25f}, false);
    }
}

void buildPlaza(Runtime& rt, const Block& b, GameObject& block, CityMesh& ground) {
    const float h = kRoadHalfWidth;
    ground.flat({kRoadLines[b.ix] + h, kRoadLines[b.iz] + h}, {kRoadLines[b.ix + 1] - h, kRoadLines[b.iz + 1] - h},
                kRoadY, rgb(0xb7b2a6), 0, 4);
    auto concrete = std::make_shared<Material>();
    concrete->setColor(rgb(0xc9c2b0));
    auto stripes = std::make_shared<Material>();
    stripes->setColor(rgb(0xe0a526));
    struct RampSpec { Vec2 at; float yaw, width, length, height; };
    const Vec2 c = (b.min + b.max) * 0.5f;
    const RampSpec ramps[] = {
        {{c.x - 14, c.y - 20}, 0, 7, 11, 1.4f},
        {{c.x + 14, c.y + 20}, 180, 8, 15, 2.4f},
        {{c.x - 20, c.y + 12}, 90, 6, 8, 1.0f},
    };
    int k = 0;
    for (const RampSpec& spec : ramps) {
        auto mesh = wedge(spec.width, spec.length, spec.height);
        GameObject& o = rt.createObject("Ramp_" + std::to_string(k), &block);
        o.transform().setPositionAndRotation({spec.at.x, kRoadY, spec.at.y}, math::euler(0, spec.yaw, 0));
        o.addComponent<MeshFilter>(mesh);
        o.addComponent<MeshRenderer>(k++ % 2 == 0 ? concrete : stripes);
        o.addComponent<MeshCollider>().setMesh(mesh->vertices(), mesh->triangles());
        o.setTag(kTerrain);
    }
}

void addLamp(Runtime& rt, GameObject& parent, CityMesh& props, const Vec2& p) {
    props.box({p.x - 0.1f, kCurbHeight, p.y - 0.1f}, {p.x + 0.1f, kCurbHeight + 6, p.y + 0.1f}, rgb(0x3b3f45));
    props.box({p.x - 0.35f, kCurbHeight + 5.8f, p.y - 0.35f}, {p.x + 0.35f, kCurbHeight + 6.1f, p.y + 0.35f},
              rgb(0xfff1b8));
    solid(rt, parent, "Lamp", {p.x - 0.1f, kCurbHeight, p.y - 0.1f}, {p.x + 0.1f, kCurbHeight + 6, p.y + 0.1f}, false);
}

void buildBlocks(Runtime& rt) {
    Random r(kLookSeed);
    auto paving = material(cityTextures::paving(), rgb(0xd6d3cc));
    auto grass = material(cityTextures::grass());
    auto fronts = material(cityTextures::windows());
    auto roofs = std::make_shared<Material>();
    roofs->setColor(rgb(0x6f6f6d));
    auto plain = std::make_shared<Material>();
    CityMesh props;
    GameObject& lamps = rt.createObject("Lamps");
    for (const Block& b : plan().blocks) {
        GameObject& block = rt.createObject("Block_" + std::to_string(b.ix) + "_" + std::to_string(b.iz));
        CityMesh ground(2);
        CityMesh walls(2);
        CityMesh trees;
        const Vec3 lo(kRoadLines[b.ix] + kRoadHalfWidth, 0, kRoadLines[b.iz] + kRoadHalfWidth);
        const Vec3 hi(kRoadLines[b.ix + 1] - kRoadHalfWidth, kCurbHeight, kRoadLines[b.iz + 1] - kRoadHalfWidth);
        if (b.use == BlockUse::Plaza) {
            buildPlaza(rt, b, block, ground);
        } else {
            ground.box(lo, hi, rgb(0xd9d6cf), 0, 0, {3, 3});
            solid(rt, block, "Sidewalk", lo, hi, true);
            // Lamps in the middle of each side, clear of the corners that turning cars cut.
            const float in = 1.2f;
            const Vec2 mid((lo.x + hi.x) * 0.5f, (lo.z + hi.z) * 0.5f);
            for (const Vec2& at : {Vec2(mid.x, lo.z + in), Vec2(mid.x, hi.z - in), Vec2(lo.x + in, mid.y),
                                   Vec2(hi.x - in, mid.y)})
                addLamp(rt, lamps, props, at);
            if (b.use == BlockUse::Park) buildPark(rt, b, r, block, ground, trees);
            else buildBlockBuildings(rt, b, r, block, walls);
        }
        groundOnly(meshObject(rt, "Pavement", ground, {paving, grass}, &block)).setTag(kTerrain);
        if (!walls.empty()) meshObject(rt, "Buildings", walls, {fronts, roofs}, &block);
        if (!trees.empty()) meshObject(rt, "Trees", trees, {plain}, &block);
    }
    meshObject(rt, "LampPosts", props, {plain}, &lamps);
}

// The outer sidewalks and a low wall round the city.
void buildEdge(Runtime& rt) {
    GameObject& edge = rt.createObject("CityEdge");
    CityMesh m;
    const float w = kRoadLines.front() - kRoadHalfWidth;  // sidewalk between the wall and the outer roads
    const Vec3 boxes[][2] = {
        {{0, 0, 0}, {w, kCurbHeight, kSize}},
        {{kSize - w, 0, 0}, {kSize, kCurbHeight, kSize}},
        {{w, 0, 0}, {kSize - w, kCurbHeight, w}},
        {{w, 0, kSize - w}, {kSize - w, kCurbHeight, kSize}},
    };
    for (const auto& b : boxes) {
        m.box(b[0], b[1], rgb(0xd9d6cf), 0, 0, {3, 3});
        solid(rt, edge, "Sidewalk", b[0], b[1], true);
    }
    const Vec3 walls[][2] = {
        {{-1, 0, -1}, {0, 1.1f, kSize + 1}},
        {{kSize, 0, -1}, {kSize + 1, 1.1f, kSize + 1}},
        {{0, 0, -1}, {kSize, 1.1f, 0}},
        {{0, 0, kSize}, {kSize, 1.1f, kSize + 1}},
    };
    for (const auto& b : walls) {
        m.box(b[0], b[1], rgb(0x8c8172));
        solid(rt, edge, "Wall", b[0], b[1], false);
    }
    groundOnly(meshObject(rt, "EdgeMesh", m, {material(cityTextures::paving(), rgb(0xd6d3cc))}, &edge));
}

}  // namespace

void buildCity(Runtime& rt) {
    buildSky(rt);
    buildGround(rt);
    buildRoads(rt);
    buildBlocks(rt);
    buildEdge(rt);
}

}  // namespace taxi
