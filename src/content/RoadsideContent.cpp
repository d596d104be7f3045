/*
 * Fills the game scene with things the taxi can collect or hit, placed by rule from the city plan
 * and the road lines. buildRoadside registers the pick-up burst and readies a few copies, then
 * places the pickups and the street furniture and adds a companion component to the taxi. Pickups
 * are triggers without a rigid body, while hydrants and posts are real bodies with mass. Objects
 * of one kind share a single mesh and material, so many of them cost little memory.
 */
#include "content/RoadsideContent.h"

#include <memory>
#include <string>
#include <vector>

#include "content/CityMesh.h"
#include "content/CityPlan.h"
#include "content/SceneParts.h"
#include "platform/core/Runtime.h"
#include "platform/physics/BoxCollider.h"
#include "platform/physics/Rigidbody.h"
#include "platform/physics/SphereCollider.h"
#include "platform/render/Material.h"
#include "platform/render/MeshFilter.h"
#include "platform/render/MeshRenderer.h"
#include "platform/render/Primitives.h"
#include "platform/render/Shader.h"
#include "round/Controller_RoadsideHazard.h"
#include "round/Controller_TimeBonus_OnRoad.h"
#include "round/DestroyTimerScript.h"
#include "round/Rotate.h"
#include "round/TaxiCompanion.h"

namespace taxi {

namespace {

using namespace city;

// Pickups sit on "Ignore Raycast" with the other triggers, out of the traffic's sensors.
constexpr int kTriggerLayer = 2;
// The sphere's centre is 1.3 m above the road, so at ground level it reaches sqrt(3.2² - 1.3²),
// about 2.9 m, to each side.
constexpr float kPickupRadius = 3.2f;   // reaches the middle of both lanes
constexpr float kPickupClearance = 14;  // metres from any pick-up or drop point
constexpr float kTaxiGroundClearance = 0.3f;

// Bursts kept ready per scene: more than pick-ups show at once.
constexpr int kReadyPickupBursts = 4;

// A burst that turns and hides itself when done, kept for the next one.
GameObject& burst(Runtime& rt, const char* name, std::shared_ptr<Mesh> mesh, std::shared_ptr<Material> m,
                  float lifetime) {
    GameObject& o = meshObject(rt, name, std::move(mesh), std::move(m));
    o.getComponent<MeshRenderer>()->setCastShadows(false);
    o.addComponent<Rotate>();
    auto& timer = o.addComponent<DestroyTimerScript>();
    timer.destroyAfter = lifetime;
    // Hiding instead of destroying is what lets the pool hand the same object out again; the
    // template registered below relies on it.
    timer.hideWhenDone = true;
    return o;
}

// The layers grow deeper along z, from 0.25 for the face to 0.3 for the rim colour and 0.34 for
// the hands, so each stands out from the one before on both sides and no two faces share a plane.
std::shared_ptr<Mesh> stopwatchMesh() {
    CityMesh m;
    const Color face = rgb(0x29b6f6), rim = rgb(0xf5f5f5);
    m.turnedBox({0, 0, 0}, {1.3f, 1.3f, 0.25f}, 0, face);
    m.turnedBox({0, 0, 0}, {0.9f, 0.9f, 0.3f}, 0, rim);
    m.turnedBox({0, 0.2f, 0}, {0.1f, 0.45f, 0.34f}, 0, rgb(0x1b1b1b));
    m.turnedBox({0.15f, 0, 0}, {0.35f, 0.1f, 0.34f}, 0, rgb(0x1b1b1b));
    m.turnedBox({0, 0.8f, 0}, {0.25f, 0.3f, 0.25f}, 0, rim);
    return m.build();
}

std::shared_ptr<Mesh> hydrantMesh() {
    CityMesh m;
    const Color red = rgb(0xd32f2f), cap = rgb(0xb71c1c);
    m.box({-0.2f, -0.35f, -0.2f}, {0.2f, -0.3f, 0.2f}, cap);
    m.box({-0.15f, -0.3f, -0.15f}, {0.15f, 0.22f, 0.15f}, red);
    m.box({-0.27f, -0.05f, -0.07f}, {0.27f, 0.09f, 0.07f}, cap);
    m.box({-0.12f, 0.22f, -0.12f}, {0.12f, 0.35f, 0.12f}, cap);
    return m.build();
}

// Runs from y = -1.3 to 1.3, again centred for knockable(). The white panel is 5 mm deeper on each
// side than the blue plate, so it shows on both faces with the blue as a border.
std::shared_ptr<Mesh> postMesh() {
    CityMesh m;
    m.box({-0.05f, -1.3f, -0.05f}, {0.05f, 1.0f, 0.05f}, rgb(0x8d969e));
    m.box({-0.35f, 0.6f, -0.03f}, {0.35f, 1.3f, 0.03f}, rgb(0x1e63b8));
    m.box({-0.28f, 0.67f, -0.035f}, {0.28f, 1.23f, 0.035f}, rgb(0xf2f2f2));
    return m.build();
}

// Distance on the ground plane: height is left out, so points at different levels compare by x and
// z alone.
float flat(const Vec3& a, const Vec3& b) { return glm::distance(Vec2(a.x, a.z), Vec2(b.x, b.z)); }

// Checks both ends of every trip in the three lists, then the taxi's start, so that no bonus is
// collected just by stopping for a passenger. A distance of exactly 14 m still counts as clear.
bool clearOfPoints(const Vec3& at) {
    const Plan& p = plan();
    for (const auto* list : {&p.shortRange, &p.midRange, &p.longRange})
        for (const PointPair& pair : *list)
            if (flat(at, pair.pick.position) < kPickupClearance || flat(at, pair.drop.position) < kPickupClearance)
                return false;
    return flat(at, p.taxiStart) >= kPickupClearance;
}

// Pickups on the centre lines, 40 % of the way along every third road segment.
void buildPickups(Runtime& rt) {
    GameObject& parent = rt.createObject("TimePickups");
    auto mesh = stopwatchMesh();
    auto paint = colourMaterial(colors::kWhite);
    const int lines = static_cast<int>(kRoadLines.size());
    int n = 0;
    for (int line = 1; line + 1 < lines; ++line)
        for (int seg = 0; seg + 1 < lines; ++seg) {
            if ((line + seg) % 3 != 0) continue;
            // Between road lines at 0 and 100, for example, this gives 40, so a pickup stays away
            // from the crossings. The loop below uses the value twice, once on the road along x
            // and once on its mirror along z.
            const float a = kRoadLines[seg] + 0.4f * (kRoadLines[seg + 1] - kRoadLines[seg]);
            for (const Vec3 at : {Vec3(a, 0, kRoadLines[line]), Vec3(kRoadLines[line], 0, a)}) {
                if (!clearOfPoints(at)) continue;
                // The number rises only for pickups that are really placed, so the names have no
                // gaps where clearOfPoints() refused a spot.
                GameObject& o = meshObject(rt, "TimeBonus_" + std::to_string(n++), mesh, paint, &parent);
                o.transform().setPosition(at + Vec3(0, 1.3f, 0));
                o.getComponent<MeshRenderer>()->setCastShadows(false);
                o.setLayer(kTriggerLayer);
                auto& trigger = o.addComponent<SphereCollider>();
                trigger.setTrigger(true);
                trigger.setRadius(kPickupRadius);
                o.addComponent<Controller_TimeBonus_OnRoad>();
            }
        }
}

// A light body standing on the sidewalk that the taxi can knock over.
void knockable(Runtime& rt, GameObject& parent, const char* name, std::shared_ptr<Mesh> mesh,
               std::shared_ptr<Material> m, const Vec3& at, float halfHeight, const Vec3& size, float mass) {
    GameObject& o = meshObject(rt, name, std::move(mesh), std::move(m), &parent);
    // Raises the centre by the curb and half the object's height, so its foot rests on the
    // sidewalk. halfHeight has to be half of size.y, or the body starts sunk in the ground or in
    // the air.
    o.transform().setPosition(at + Vec3(0, kCurbHeight + halfHeight, 0));
    o.addComponent<BoxCollider>().setSize(size);
    o.addComponent<Rigidbody>().setMass(mass);
    o.addComponent<Controller_RoadsideHazard>();
}

// On every other block with a sidewalk: a hydrant on its south side and a post on its west side.
void buildHydrantsAndPosts(Runtime& rt) {
    GameObject& parent = rt.createObject("StreetFurniture");
    auto hydrant = hydrantMesh();
    auto post = postMesh();
    auto plain = colourMaterial(colors::kWhite);
    for (const Block& b : plan().blocks) {
        // An even sum of the block indices picks the blocks like one colour of a chessboard;
        // plazas are passed over.
        if (b.use == BlockUse::Plaza || (b.ix + b.iz) % 2 != 0) continue;
        // The plan's Vec2 holds x and z, so its y is the world's z. A block from (10, 20) to (60,
        // 70) gets its hydrant at x = 30, z = 18.4 and its post at x = 8.4, z = 50, both 1.6 m
        // outside the block's edge.
        const Vec2 size = b.max - b.min;
        // Just inside the curb, between the lamps at the corners.
        knockable(rt, parent, "hydrant", hydrant, plain, {b.min.x + 0.4f * size.x, 0, b.min.y - 1.6f}, 0.35f,
                  {0.4f, 0.7f, 0.4f}, 60);
        knockable(rt, parent, "PB_upper", post, plain, {b.min.x - 1.6f, 0, b.min.y + 0.6f * size.y}, 1.3f,
                  {0.7f, 2.6f, 0.15f}, 25);
    }
}

}  // namespace

void registerRoadsideEffects(Runtime& rt) {
    Resources& res = rt.resources();
    // The check makes repeated calls harmless: without it each scene build would make a new mesh
    // and material and register the name again.
    if (!res.hasTemplate("Prefabs/CFX_Hit_B Blue")) {
        auto mesh = primitives::sphere(1.4f, 12, 8);
        auto glow = colourMaterial(rgb(0x3aa0ff, 0.7f), "Additive");
        // The lambda holds the mesh and material by shared pointer, so they live as long as the
        // template and all bursts draw with the same pair.
        res.addPooledTemplate("Prefabs/CFX_Hit_B Blue", [mesh, glow](Runtime& r) -> GameObject& {
            return burst(r, "CFX_Hit_B Blue", mesh, glow, 0.6f);
        });
    }
}

void buildRoadside(Runtime& rt, GameObject& taxi) {
    registerRoadsideEffects(rt);
    // Must follow the registration, since copies can be made only of a template that is known.
    rt.resources().prepare("Prefabs/CFX_Hit_B Blue", kReadyPickupBursts);
    buildPickups(rt);
    buildHydrantsAndPosts(rt);
    auto& companion = taxi.addComponent<TaxiCompanion>();
    companion.distToGround = kTaxiGroundClearance;
}

}  // namespace taxi
