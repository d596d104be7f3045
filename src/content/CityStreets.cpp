/*
 * Adds street furniture, trees and parked vehicles to merged meshes that the caller owns. Each
 * function takes the slots for its materials, bakes its shapes in place with their colours, and
 * adds one box collider, so the drawn parts have no object of their own to move or switch later. A
 * lamp also makes a real light and hands it to the night lamps. Ground directions are unit vectors
 * whose second component is world z.
 */
#include "content/CityStreets.h"

#include <glm/gtc/matrix_transform.hpp>

#include "content/CityPlan.h"
#include "content/NightLamps.h"
#include "content/TrafficVehicles.h"
#include "platform/core/Random.h"
#include "platform/core/Runtime.h"
#include "platform/render/Light.h"
#include "platform/render/Mesh.h"

namespace taxi::city {

namespace {

const Color kMetal = rgb(0x3b4047);
const Color kDarkMetal = rgb(0x23262a);

Vec3 flat3(const Vec2& p, float y) { return {p.x, y, p.y}; }

constexpr float kStreetY = 0.01f;  // the road's surface

// A box from a centre and half sizes, turned so its local z runs along `forward` (a unit ground direction).
void orientedBox(CityMesh& m, int sub, const Vec3& centre, const Vec3& half, const Vec2& forward, const Color& c) {
    // atan2 takes x first because yaw 0 looks along +z: forward (0, 1) gives 0 degrees and (1, 0)
    // gives 90.
    const float yaw = std::atan2(forward.x, forward.y) * math::kRad2Deg;
    m.turnedBox(centre, half * 2.0f, yaw, c, sub);
}

}  // namespace

// `toRoad` must have unit length and point from the post to the road: the arm, hood, glass, pool
// and light are all measured along it.
void addLamp(const StreetKit& kit, MergedMesh& m, MergedMesh& pools, NightLamps& lamps, GameObject& lightParent,
             const Vec2& at, const Vec2& toRoad) {
    const int props = m.slot(kit.look.props);
    const int glass = m.slot(kit.look.lampGlass);
    constexpr float kHeight = 6.6f, kReach = 1.7f;
    const float y = kCurbHeight;
    m.mesh().prism(flat3(at, y), 0.1f, kHeight, kMetal, props, 6);
    const Vec2 head = at + toRoad * kReach;
    const Vec2 mid = (at + head) * 0.5f;
    orientedBox(m.mesh(), props, flat3(mid, y + kHeight - 0.05f), {0.05f, 0.05f, kReach * 0.5f}, toRoad, kMetal);
    orientedBox(m.mesh(), props, flat3(head, y + kHeight - 0.02f), {0.26f, 0.1f, 0.44f}, toRoad, kDarkMetal);
    // A deep bowl of glass under the hood: it shows from the side as well as from below.
    orientedBox(m.mesh(), glass, flat3(head, y + kHeight - 0.22f), {0.2f, 0.11f, 0.38f}, toRoad, colors::kWhite);
    // The pool of light just above the ground beneath: cut at the kerb into
    // a part on the road and a part on the sidewalk, each at its own height.
    constexpr float kPool = 7.5f, kKerb = 1.2f, kLift = 0.02f;
    const Vec2 centre = head - toRoad * 0.4f, side(toRoad.y, -toRoad.x);
    // The pool's centre lies 1.7 - 0.4 = 1.3 m from the post and the kerb 1.2 m, so the cut is at
    // -0.1: the sidewalk part runs from -7.5 to -0.1, the road part from there to 7.5.
    const float cut = kKerb - (kReach - 0.4f);  // the kerb, along toRoad from the centre
    const int pool = pools.slot(kit.look.lampPool);
    const auto part = [&](float from, float to, float height) {
        const auto corner = [&](float s, float t) { return flat3(centre + side * s + toRoad * t, height + kLift); };
        // Both parts share this mapping over the full 15 m, so the picture runs on across the cut.
        const auto uv = [&](float s, float t) { return Vec2((s + kPool) / (2 * kPool), (t + kPool) / (2 * kPool)); };
        pools.mesh().face({corner(-kPool, from), corner(-kPool, to), corner(kPool, to), corner(kPool, from)},
                          {uv(-kPool, from), uv(-kPool, to), uv(kPool, to), uv(kPool, from)},
                          {colors::kWhite, colors::kWhite, colors::kWhite, colors::kWhite}, math::kUp, pool);
    };
    part(-kPool, cut, kCurbHeight);
    part(cut, kPool, kStreetY);
    addSolid(kit.runtime, kit.colliders, "Lamp", {at.x - 0.1f, y, at.y - 0.1f}, {at.x + 0.1f, y + kHeight, at.y + 0.1f},
             false);

    GameObject& bulb = kit.runtime.createObject("LampLight", &lightParent);
    bulb.transform().setPosition(flat3(head, y + kHeight - 0.4f));
    auto& light = bulb.addComponent<Light>();
    light.setType(LightType::Point);
    light.setRange(16);
    light.setColor(rgb(0xffd8a0));
    light.setIntensity(1.4f);
    // The light starts off. The night lamps keep a plain pointer to it, so the component must live
    // as long as that list is used.
    light.setEnabled(false);
    lamps.lights.push_back(&light);
}

// The lit lenses are baked into the mesh, so the signal keeps the state it is built with.
void addTrafficLight(const StreetKit& kit, MergedMesh& m, const Vec2& at, const Vec2& roadA, const Vec2& roadB,
                     bool greenForA) {
    const int props = m.slot(kit.look.props);
    const int glass = m.slot(kit.look.signals);
    constexpr float kHeight = 3.4f;
    const float y = kCurbHeight;
    m.mesh().prism(flat3(at, y), 0.08f, kHeight, kMetal, props, 6);
    const Color red = rgb(0xff2a1a), amber = rgb(0xffb21a), green = rgb(0x2aff6a);
    const Color off = rgb(0x2a2a2a);
    for (int k = 0; k < 2; ++k) {
        const Vec2 faceDir = k == 0 ? roadA : roadB;
        // With `greenForA` false, head 0 compares true with false and shows red, head 1 compares
        // false with false and shows green. One head is green and the other red in either case.
        const bool go = (k == 0) == greenForA;
        const Vec2 c = at + faceDir * 0.18f;
        orientedBox(m.mesh(), props, flat3(c, y + kHeight - 0.5f), {0.17f, 0.5f, 0.1f}, faceDir, kDarkMetal);
        const Color lamps[3] = {go ? off : red, off, go ? green : off};
        for (int i = 0; i < 3; ++i) {
            const Vec2 lens = c + faceDir * 0.11f;
            const float ly = y + kHeight - 0.2f - 0.3f * static_cast<float>(i);
            // Lit lenses go to the signals material, dark ones to the props. Amber is not lit in
            // either state: it is drawn at a quarter of its colour, with alpha brought back to
            // 0.25 + 0.75 = 1.
            const bool on = lamps[i] != off;
            orientedBox(m.mesh(), on ? glass : props, flat3(lens, ly), {0.09f, 0.09f, 0.02f}, faceDir,
                        on ? lamps[i] : (i == 1 ? amber * 0.25f + Color(0, 0, 0, 0.75f) : off));
        }
    }
    addSolid(kit.runtime, kit.colliders, "TrafficLight", {at.x - 0.1f, y, at.y - 0.1f},
             {at.x + 0.1f, y + kHeight, at.y + 0.1f}, false);
}

void addBench(const StreetKit& kit, MergedMesh& m, const Vec2& at, const Vec2& facing) {
    const int props = m.slot(kit.look.props);
    const float y = kCurbHeight;
    const Vec2 side(facing.y, -facing.x);
    const Color wood = rgb(0x8a5a34);
    // Seat and back run across `facing`: the box's local z is `side`.
    orientedBox(m.mesh(), props, flat3(at, y + 0.45f), {0.22f, 0.03f, 0.9f}, side, wood);
    orientedBox(m.mesh(), props, flat3(at - facing * 0.24f, y + 0.7f), {0.03f, 0.16f, 0.9f}, side, wood);
    for (const float s : {-0.75f, 0.75f})
        orientedBox(m.mesh(), props, flat3(at + side * s - facing * 0.05f, y + 0.34f), {0.26f, 0.34f, 0.03f}, side,
                    kDarkMetal);
    // addSolid takes no turn, so this is the axis-aligned extent of the turned bench: facing (0,
    // 1) gives side (1, 0) and half sizes of 0.95 along x and 0.35 along z.
    const Vec2 ext = glm::abs(side) * 0.95f + glm::abs(facing) * 0.35f;
    addSolid(kit.runtime, kit.colliders, "Bench", {at.x - ext.x, y, at.y - ext.y},
             {at.x + ext.x, y + 0.85f, at.y + ext.y}, false);
}

void addTree(const StreetKit& kit, MergedMesh& m, MergedMesh& leaves, CityMesh& ground, int groundSub, float groundTile,
             const Vec3& base, Random& r) {
    const int props = m.slot(kit.look.props);
    const int cards = leaves.slot(kit.look.leaves);
    const float trunk = r.range(2.2f, 3.2f);
    const float crown = r.range(3.8f, 5.6f);
    const float width = crown * r.range(0.85f, 1.05f);
    const Color bark = rgb(0x5e4632);
    m.mesh().prism(base, 0.17f, trunk + crown * 0.35f, bark, props, 6);
    // Three cards 60 degrees apart repeat after a turn of 60, so this range covers every position.
    const float turn = r.range(0.0f, 60.0f);
    const Color tint = r.value() < 0.5f ? rgb(0xffffff) : rgb(0xd8e8b0);
    const Color low = tint * 0.72f + Color(0, 0, 0, 0.28f);
    // With a trunk of 2.5 and a crown of 4, the cards span 2.1 to 6.1 m above the base while the
    // stem rises to 3.9, so its top ends inside the crown.
    const float y0 = base.y + trunk - crown * 0.1f, y1 = y0 + crown;
    // Three cards crossing at the trunk, 60 degrees apart.
    for (int k = 0; k < 3; ++k) {
        const float a = (turn + 60.0f * static_cast<float>(k)) * math::kDeg2Rad;
        const Vec3 d(std::cos(a) * width * 0.5f, 0, std::sin(a) * width * 0.5f);
        const Vec3 p0 = Vec3(base.x, y0, base.z) - d, p1 = Vec3(base.x, y0, base.z) + d;
        const Vec3 up(0, y1 - y0, 0);
        const Vec3 normal(-std::sin(a), 0, std::cos(a));
        leaves.mesh().face({p0, p0 + up, p1 + up, p1}, {Vec2(0, 1), Vec2(0, 0), Vec2(1, 0), Vec2(1, 1)},
                           {low, tint, tint, low}, normal, cards);
    }
    // A flat card under the crown's middle closes it seen from above.
    const float h = width * 0.36f, yMid = y0 + crown * 0.45f;
    leaves.mesh().face({Vec3(base.x - h, yMid, base.z - h), Vec3(base.x - h, yMid, base.z + h),
                        Vec3(base.x + h, yMid, base.z + h), Vec3(base.x + h, yMid, base.z - h)},
                       {Vec2(0.15f, 0.15f), Vec2(0.15f, 0.85f), Vec2(0.85f, 0.85f), Vec2(0.85f, 0.15f)},
                       {tint, tint, tint, tint}, math::kUp, cards);
    // The shade goes into the ground's own sub-mesh at the ground's tile size, so the texture
    // matches, and is raised 8 mm to keep it from flickering against the surface.
    addSoftPatch(ground, groundSub, base + Vec3(0, 0.008f, 0), Vec2(width * 0.22f), Vec2(width * 0.5f), turn, 0.35f,
                 groundTile);
    // Only the trunk is solid; the crown gets no collider.
    addSolid(kit.runtime, kit.colliders, "Trunk", base - Vec3(0.2f, 0, 0.2f), base + Vec3(0.2f, trunk, 0.2f), false);
}

void addParkedVehicle(const StreetKit& kit, MergedMesh& m, CityMesh& road, int roadSub, float roadTile,
                      const std::vector<VehiclePart>& parts, bool van, const Vec3& at, float yaw) {
    // Applied right to left: a part's local placement first, then the vehicle's turn, then the
    // move to `at`.
    const Mat4 place = glm::translate(Mat4(1), at) * glm::mat4_cast(math::euler(0, yaw, 0));
    for (const VehiclePart& part : parts) {
        if (!part.mesh) continue;
        const int sub = m.slot(part.material);
        // A negative subMesh takes in all sub-meshes of the part's mesh.
        for (int s = 0; s < part.mesh->subMeshCount(); ++s)
            if (part.subMesh < 0 || part.subMesh == s) m.mesh().append(*part.mesh, s, place * part.local, sub);
    }
    // These fixed sizes shape the shade and the collider; they are not measured from the parts, so
    // a vehicle of another size needs its own figures.
    const float length = van ? 4.9f : 4.3f, height = van ? 2.35f : 1.5f;
    addSoftPatch(road, roadSub, at + Vec3(0, 0.006f, 0), {0.7f, length * 0.42f}, {1.25f, length * 0.5f + 0.45f}, yaw,
                 0.5f, roadTile);
    // The collider stays along the axes, so the yaw only picks one of two layouts, which suits
    // quarter turns. At 90 degrees the sine is 1, and a car gets half sizes of 2.15 along x and
    // 0.9 along z, from 0.3 to 1.5 m above `at`.
    const bool along = std::fabs(std::sin(yaw * math::kDeg2Rad)) > 0.5f;  // facing along x
    const Vec3 half = along ? Vec3(length * 0.5f, 0, 0.9f) : Vec3(0.9f, 0, length * 0.5f);
    addSolid(kit.runtime, kit.colliders, "ParkedCar", at - half + Vec3(0, 0.3f, 0), at + half + Vec3(0, height, 0),
             false);
}

}  // namespace taxi::city
