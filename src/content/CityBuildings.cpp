/*
 * Turns a footprint into geometry spread over three merged meshes: walls and roof in the shell,
 * awnings and roof furniture in the detail mesh, a darkened strip in the ground mesh. Each front
 * is described by a small frame of origin and directions, then filled from the street up with
 * textured bands; the roof and the strip follow. Fronts and roof draw from the caller's single
 * random source, so adding, removing or moving a draw changes everything drawn after it.
 */
#include "content/CityBuildings.h"

#include <algorithm>
#include <cmath>

#include "platform/core/Random.h"

namespace taxi::city {

namespace {

constexpr float kBay = 4;  // metres per window bay
constexpr float kRowV = 1.0f / static_cast<float>(facadeArt::kRows);
constexpr float kBayU = 1.0f / static_cast<float>(facadeArt::kBays);
// Half a pixel of the facade picture, 0.5 / 512, used to keep samples off the border between two
// rows.
constexpr float kTexel = 0.5f / static_cast<float>(facadeArt::kSide);
constexpr float kPavingTile = 3;

// Darkens the colour channels and leaves alpha as it was.
Color shaded(const Color& c, float k) { return {c.r * k, c.g * k, c.b * k, c.a}; }

// Light reaching a wall at a height above the street: the street's walls and
// the pavement hide part of the sky low down.
float wallLight(float height) { return 0.6f + 0.4f * std::sqrt(std::clamp(height / 4.5f, 0.0f, 1.0f)); }

// Both directions are unit vectors, so a distance in metres can be multiplied straight onto them.
struct Front {
    Vec3 origin;  ///< bottom-left corner seen from outside
    Vec3 along;   ///< left to right seen from outside
    Vec3 out;
    float width;
};

// The horizontal run reverses between opposite sides because left and right are judged from
// outside. South starts at lo.x and runs towards +x, while North starts at hi.x and runs towards
// -x; otherwise shop signs would read mirrored on one of them.
Front frontOf(const BuildingSpec& b, Side side) {
    const float y = b.base;
    switch (side) {
        case Side::South:
            return {{b.lo.x, y, b.lo.y}, {1, 0, 0}, {0, 0, -1}, b.hi.x - b.lo.x};
        case Side::North:
            return {{b.hi.x, y, b.hi.y}, {-1, 0, 0}, {0, 0, 1}, b.hi.x - b.lo.x};
        case Side::West:
            return {{b.lo.x, y, b.hi.y}, {0, 0, -1}, {-1, 0, 0}, b.hi.y - b.lo.y};
        default:
            return {{b.hi.x, y, b.lo.y}, {0, 0, 1}, {1, 0, 0}, b.hi.y - b.lo.y};
    }
}

// One band of a front (a storey, or the ground floor) from the texture row.
void band(CityMesh& m, int sub, const Front& f, float y0, float y1, int row, float u0, int bays, const Color& tint) {
    const Vec3 up(0, 1, 0);
    const Vec3 a = f.origin + up * (y0 - f.origin.y), b = f.origin + up * (y1 - f.origin.y);
    const Vec3 w = f.along * f.width;
    // Texture v runs up from the picture's bottom; the picture's rows count down from its top.
    const float vTop = 1 - static_cast<float>(row) * kRowV - kTexel;
    // The half-pixel inset at both ends stops filtering from pulling in the neighbouring row. The
    // shop row, 3, spans v from about 0.001 to 0.249.
    const float vBottom = 1 - static_cast<float>(row + 1) * kRowV + kTexel;
    // u may run past 1, which needs a texture that repeats sideways: six bays from u0 = 0.5 end at
    // 2.0.
    const float u1 = u0 + static_cast<float>(bays) * kBayU;
    // Light depends on height above the base, not on the band, so stacked bands agree where they
    // meet. It is 0.6 at the pavement, about 0.98 at 4 m and full from 4.5 m up.
    const Color low = shaded(tint, wallLight(y0 - f.origin.y)), high = shaded(tint, wallLight(y1 - f.origin.y));
    m.face({a, b, b + w, a + w}, {Vec2(u0, vBottom), Vec2(u0, vTop), Vec2(u1, vTop), Vec2(u1, vBottom)},
           {low, high, high, low}, f.out, sub);
}

// A striped awning over a shop from `s0` to `s1` metres along a front.
void awning(CityMesh& m, int sub, const Front& f, float s0, float s1, const Color& a, const Color& b) {
    // The front hem hangs at 3.0 - 0.55 - 0.28 = 2.17 m above the building's base.
    constexpr float kTop = 3.0f, kDrop = 0.55f, kReach = 1.3f, kValance = 0.28f;
    constexpr int kStripes = 6;
    const Vec3 base = f.origin;
    for (int k = 0; k < kStripes; ++k) {
        const float t0 = s0 + (s1 - s0) * static_cast<float>(k) / kStripes;
        const float t1 = s0 + (s1 - s0) * static_cast<float>(k + 1) / kStripes;
        const Color c = k % 2 == 0 ? a : b;
        const Vec3 w0 = base + f.along * t0 + Vec3(0, kTop, 0), w1 = base + f.along * t1 + Vec3(0, kTop, 0);
        const Vec3 drop = f.out * kReach + Vec3(0, -kDrop, 0);
        // Swapping reach and drop gives the perpendicular of the slope: 1.3 * 0.55 - 0.55 * 1.3 =
        // 0.
        const Vec3 slopeNormal = glm::normalize(f.out * kDrop + Vec3(0, kReach, 0));
        m.face({w0, w0 + drop, w1 + drop, w1}, {Vec2(0), Vec2(0), Vec2(0), Vec2(0)}, {c, c, c, c}, slopeNormal, sub);
        const Vec3 v0 = w0 + drop, v1 = w1 + drop, down(0, -kValance, 0);
        m.face({v0, v0 + down, v1 + down, v1}, {Vec2(0), Vec2(0), Vec2(0), Vec2(0)},
               {c, shaded(c, 0.8f), shaded(c, 0.8f), c}, f.out, sub);
    }
    // Underside in its own shade.
    const Vec3 w0 = base + f.along * s0 + Vec3(0, kTop, 0), w1 = base + f.along * s1 + Vec3(0, kTop, 0);
    const Vec3 drop = f.out * kReach + Vec3(0, -kDrop, 0);
    const Color under = shaded(glm::mix(a, b, 0.5f), 0.45f);
    // Lies in the same plane as the stripes with the opposite normal, so it is wound to face down.
    m.face({w0, w0 + drop, w1 + drop, w1}, {Vec2(0), Vec2(0), Vec2(0), Vec2(0)}, {under, under, under, under},
           -glm::normalize(f.out * kDrop + Vec3(0, kReach, 0)), sub);
    // End flaps.
    for (const float t : {s0, s1}) {
        const Vec3 w = base + f.along * t + Vec3(0, kTop, 0);
        // The exact float comparison works because t is a copy of s0 or s1, not a computed value.
        const Vec3 side = t == s0 ? -f.along : f.along;
        const Color c = shaded(a, 0.85f);
        m.face({w, w + drop, w + drop + Vec3(0, -kValance, 0), w + Vec3(0, -kValance - kDrop * 0.2f, 0)},
               {Vec2(0), Vec2(0), Vec2(0), Vec2(0)}, {c, c, c, c}, side, sub);
    }
}

// Two stripe colours per awning; the last pair repeats one colour, which gives a plain awning.
constexpr std::array<std::array<std::uint32_t, 2>, 5> kAwnings = {
    {{0xb8332b, 0xf2eee4}, {0x2f7d4a, 0xf2eee4}, {0x2d5fa8, 0xf2eee4}, {0x3a3d42, 0xd7a21c}, {0x8a2f3c, 0x8a2f3c}}};

void front(CityMesh& m, int sub, CityMesh& detail, int props, const BuildingSpec& b, Side side, Random& r) {
    const Front f = frontOf(b, side);
    // Rounding to whole bays stretches windows slightly instead of cutting one at the corner. A
    // front 18 m wide gives 4.5, rounded to 5 bays of 3.6 m; a very narrow front still gets one.
    const int bays = std::max(1, static_cast<int>(std::lround(f.width / kBay)));
    const bool shops = b.shops[static_cast<std::size_t>(side)];
    // Shops are two bays wide in the picture: start on a shop's edge.
    const float groundU = shops ? 0.5f * static_cast<float>(r.range(0, 2)) : kBayU * static_cast<float>(r.range(0, 4));
    // Mixing towards white keeps the wall tint from staining the signs and goods painted in the
    // shop row.
    const Color groundTint = shops ? glm::mix(b.tint, colors::kWhite, 0.55f) : b.tint;
    // Integer ranges here rely on an exclusive upper limit: 0 to 2 are the storey rows, and a 3
    // would put shops on a plain ground floor.
    band(m, sub, f, b.base, b.base + kGroundFloorHeight, shops ? facadeArt::kShopRow : r.range(0, 3), groundU, bays,
         groundTint);
    // The count of floors includes the ground floor, hence the start at 1. Three floors give bands
    // at 4.0 to 7.2 and 7.2 to 10.4 m, ending exactly at buildingHeight(3), where the roof is
    // laid.
    for (int k = 1; k < b.floors; ++k) {
        const float y0 = b.base + kGroundFloorHeight + kStoreyHeight * static_cast<float>(k - 1);
        band(m, sub, f, y0, y0 + kStoreyHeight, r.range(0, 3), kBayU * static_cast<float>(r.range(0, 4)), bays, b.tint);
    }
    if (!shops) return;
    const float bayWidth = f.width / static_cast<float>(bays);
    // One slot per pair of bays, matching the two-bay shops. With an odd count the last slot is a
    // single bay, and its awning is cut at the front's end: 5 bays of 3.6 m leave 14.7 to 17.7 m.
    for (int s = 0; s * 2 < bays; ++s) {
        if (r.value() > 0.65f) continue;
        const float s0 = bayWidth * static_cast<float>(2 * s) + 0.3f;
        const float s1 = std::min(f.width, bayWidth * static_cast<float>(2 * s + 2)) - 0.3f;
        // A lone bay under 2.1 m wide leaves too little once 0.3 m is taken off both ends.
        if (s1 - s0 < 1.5f) continue;
        const auto& pair = kAwnings[static_cast<std::size_t>(r.range(0, static_cast<int>(kAwnings.size())))];
        awning(detail, props, f, s0, s1, rgb(pair[0]), rgb(pair[1]));
    }
}

void roofTop(CityMesh& m, int roof, CityMesh& detail, int detailRoof, const BuildingSpec& b, float top, Random& r) {
    const Vec2 size = b.hi - b.lo;
    const Color felt = shaded(rgb(0x8a8a86), r.range(0.75f, 1.0f));
    const Vec3 lo(b.lo.x, top, b.lo.y), hi(b.hi.x, top, b.hi.y);
    m.face({lo, Vec3(lo.x, top, hi.z), hi, Vec3(hi.x, top, lo.z)},
           {Vec2(0), Vec2(0, size.y / 4), size / 4.0f, Vec2(size.x / 4, 0)}, {felt, felt, felt, felt}, math::kUp, roof);
    // Parapet in a paler shade of the wall.
    constexpr float kWall = 0.3f, kHigh = 0.9f;
    const Color wall = shaded(glm::mix(b.tint, colors::kWhite, 0.25f), 0.9f);
    // The west and east walls stop one wall thickness short at each end, so the corners are not
    // built twice.
    const Vec3 parts[][2] = {
        {{lo.x, top, lo.z}, {hi.x, top + kHigh, lo.z + kWall}},
        {{lo.x, top, hi.z - kWall}, {hi.x, top + kHigh, hi.z}},
        {{lo.x, top, lo.z + kWall}, {lo.x + kWall, top + kHigh, hi.z - kWall}},
        {{hi.x - kWall, top, lo.z + kWall}, {hi.x, top + kHigh, hi.z - kWall}},
    };
    for (const auto& p : parts) m.box(p[0], p[1], wall, roof, roof);
    auto spot = [&](float margin) {
        // The max keeps the range from inverting on a narrow roof: at 7 m with a margin of 4, the
        // limits would be 4 and 3, so both become 4.
        return Vec2(r.range(b.lo.x + margin, std::max(b.lo.x + margin, b.hi.x - margin)),
                    r.range(b.lo.y + margin, std::max(b.lo.y + margin, b.hi.y - margin)));
    };
    // Small roofs keep just felt and parapet, and take no further random draws.
    if (size.x < 7 || size.y < 7) return;
    CityMesh& d = detail;
    const int dr = detailRoof;
    // A plant room, a water tank on legs and a few air-conditioning units.
    if (r.value() < 0.5f) {
        const Vec2 c = spot(4);
        // Half sizes stay below the margin of 4 given to spot, which keeps the room on the roof. A
        // 12 by 10 m roof gets halves of 2.4 and 2.0.
        const Vec2 half(std::min(3.5f, size.x * 0.2f), std::min(3.0f, size.y * 0.2f));
        d.box({c.x - half.x, top, c.y - half.y}, {c.x + half.x, top + 2.6f, c.y + half.y}, shaded(b.tint, 0.75f), dr,
              dr);
        d.box({c.x - half.x - 0.1f, top + 2.6f, c.y - half.y - 0.1f},
              {c.x + half.x + 0.1f, top + 2.75f, c.y + half.y + 0.1f}, rgb(0x6f6f6d), dr, dr);
    }
    // The height test comes first, so lower buildings skip this draw and their later draws shift
    // accordingly.
    if (b.floors >= 5 && r.value() < 0.45f) {
        const Vec2 c = spot(3);
        const Color wood = r.value() < 0.5f ? rgb(0x7a5a3c) : rgb(0x9aa0a4);
        d.box({c.x - 0.9f, top, c.y - 0.9f}, {c.x + 0.9f, top + 1.2f, c.y + 0.9f}, rgb(0x3b3b3b), dr, dr);
        d.box({c.x - 1.3f, top + 1.15f, c.y - 1.3f}, {c.x + 1.3f, top + 1.3f, c.y + 1.3f}, rgb(0x4a4a4a), dr, dr);
        // Heights stack from the roof: platform top at 1.3, tank up to 3.9, then the cone to 4.7.
        // Change one and the parts above must move too.
        d.prism({c.x, top + 1.3f, c.y}, 1.25f, 2.6f, wood, dr, 8);
        d.cone({c.x, top + 3.9f, c.y}, 1.35f, {c.x, top + 4.7f, c.y}, shaded(wood, 0.8f), dr, 8);
    }
    const int units = r.range(1, 4);
    for (int k = 0; k < units; ++k) {
        const Vec2 c = spot(2);
        const bool turned = r.value() < 0.5f;
        const Vec2 half = turned ? Vec2(0.5f, 0.8f) : Vec2(0.8f, 0.5f);
        d.box({c.x - half.x, top, c.y - half.y}, {c.x + half.x, top + 1.0f, c.y + half.y}, rgb(0xb4b7b9), dr, dr);
        d.box({c.x - 0.35f, top + 1.0f, c.y - 0.35f}, {c.x + 0.35f, top + 1.04f, c.y + 0.35f}, rgb(0x2a2c2e), dr, dr);
    }
}

}  // namespace

// Brightness falls to 1 - darkness at the wall and returns to white, not to transparency, at the
// outer edge. With darkness 0.42 the wall edge has 0.58 of full colour.
void addBaseShade(MergedMesh& ground, const CityLook& look, const Vec2& lo, const Vec2& hi, float y, float width,
                  float darkness) {
    const int sub = ground.slot(look.paving);
    const Color dark = shaded(colors::kWhite, 1 - darkness), clear = colors::kWhite;
    auto p = [&](float x, float z) { return Vec3(x, y, z); };
    // Texture coordinates come from world position, so the pattern runs on unbroken where two
    // strips meet at a corner.
    auto uv = [](const Vec3& v) { return Vec2(v.x, v.z) / kPavingTile; };
    const float w = width;
    // Four trapezoids meeting on the corners' diagonals.
    const std::array<std::array<Vec3, 4>, 4> sides = {{
        {p(lo.x, lo.y), p(hi.x, lo.y), p(hi.x + w, lo.y - w), p(lo.x - w, lo.y - w)},
        {p(hi.x, hi.y), p(lo.x, hi.y), p(lo.x - w, hi.y + w), p(hi.x + w, hi.y + w)},
        {p(lo.x, hi.y), p(lo.x, lo.y), p(lo.x - w, lo.y - w), p(lo.x - w, hi.y + w)},
        {p(hi.x, lo.y), p(hi.x, hi.y), p(hi.x + w, hi.y + w), p(hi.x + w, lo.y - w)},
    }};
    // Each trapezoid lists its two wall corners first, which is what lets one colour list serve
    // all four.
    for (const auto& q : sides)
        ground.mesh().face(q, {uv(q[0]), uv(q[1]), uv(q[2]), uv(q[3])}, {dark, dark, clear, clear}, math::kUp, sub);
}

void addBuilding(MergedMesh& shell, MergedMesh& detail, MergedMesh& ground, const CityLook& look, const BuildingSpec& b,
                 Random& r) {
    // The clamp makes an out-of-range style use the nearest facade instead of indexing past the
    // array.
    const int sub = shell.slot(look.facades[static_cast<std::size_t>(std::clamp(b.style, 0, facadeArt::kStyles - 1))]);
    const int roof = shell.slot(look.roof);
    const int props = detail.slot(look.props);
    // The roof material is looked up again because a slot number belongs to the mesh that issued
    // it.
    const int detailRoof = detail.slot(look.roof);
    for (const Side side : {Side::South, Side::North, Side::West, Side::East})
        front(shell.mesh(), sub, detail.mesh(), props, b, side, r);
    roofTop(shell.mesh(), roof, detail.mesh(), detailRoof, b, b.base + buildingHeight(b.floors), r);
    // Raised 6 mm above the ground so that the strip does not flicker against paving at the same
    // height.
    addBaseShade(ground, look, b.lo, b.hi, b.base + 0.006f, 1.1f, 0.42f);
}

}  // namespace taxi::city
