// Ray, line and sphere casts: hit values, layer masks, trigger handling,
// compound bodies, meshes, sorting and bad input.
#include <cmath>
#include <functional>

#include "PhysicsTestSupport.h"
#include "platform/physics/MeshCollider.h"

namespace taxi::test {
namespace {

// Places boxes, a ramp mesh and multi-part bodies in a fresh world and checks what casts and
// overlap queries return for them. Most scenes lie along the z axis: target() centres a 2 m box at
// z, so its near face is at z - 1 and a ray from the origin along +z should report that distance.
// Objects are moved, relayered and parented through the ordinary game object calls, and the
// queries then have to see the result. Expected values are worked out from the geometry, so
// changing a size or position means recomputing the numbers beside it.
class QueryTest : public PhysicsTest {
protected:
    /// A 2 m box on the given layer at (0, 0, z).
    Collider& target(const char* name, float z, int layer, bool trigger = false) {
        GameObject& o = runtime.createObject(name);
        o.setLayer(layer);
        o.transform().setPosition({0, 0, z});
        auto& box = o.addComponent<BoxCollider>();
        box.setSize({2, 2, 2});
        box.setTrigger(trigger);
        return box;
    }
};

TEST_F(QueryTest, RaycastReportsPointNormalDistanceAndCollider) {
    Collider& box = target("Box", 10, 0);
    RaycastHit hit;
    // The box spans z = 9 to 11. The distance comes back in metres although the direction has
    // length 2: 9, not the 4.5 that counting in direction lengths would give.
    ASSERT_TRUE(physics.raycast({0, 0, 0}, {0, 0, 2}, hit));  // direction need not be unit
    EXPECT_NEAR(hit.distance, 9.0f, 1e-3f);
    EXPECT_NEAR(hit.point.z, 9.0f, 1e-3f);
    EXPECT_NEAR(hit.normal.z, -1.0f, 1e-4f);
    EXPECT_EQ(hit.collider, &box);
    // The box has no Rigidbody on it or above it, so the hit names a collider but no body.
    EXPECT_EQ(hit.rigidbody(), nullptr);
    // The last argument limits the reach: 8.5 m ends half a metre before the face at 9. The two
    // linecasts below bracket the same face from 0.1 m either side.
    EXPECT_FALSE(physics.raycast({0, 0, 0}, {0, 0, 1}, hit, 8.5f));
    EXPECT_FALSE(physics.linecast({0, 0, 0}, {0, 0, 8.9f}));
    EXPECT_TRUE(physics.linecast({0, 0, 0}, {0, 0, 9.1f}));
}

TEST_F(QueryTest, MasksAndTriggerHandlingChooseWhatIsHit) {
    // The near faces stand at 9, 4 and 2 m, so the object expected in a row is the nearest one
    // that its mask and trigger rule let through.
    target("Car", 10, 8);
    target("Sensor", 5, 0, true);
    target("Ignored", 3, kIgnoreRaycastLayer);
    struct Case {
        const char* what;
        LayerMask mask;
        QueryTriggerInteraction triggers;
        // Matters only in rows with UseGlobal; Ignore and Collide decide by themselves.
        bool hitsTriggersGlobally;
        const char* expected;  // null: no hit
    };
    const Case cases[] = {
        {"default mask skips Ignore Raycast, hits the trigger", kDefaultRaycastLayers,
         QueryTriggerInteraction::UseGlobal, true, "Sensor"},
        {"global setting off", kDefaultRaycastLayers, QueryTriggerInteraction::UseGlobal, false, "Car"},
        {"ignore triggers", kDefaultRaycastLayers, QueryTriggerInteraction::Ignore, true, "Car"},
        {"collide overrides the global setting", kDefaultRaycastLayers, QueryTriggerInteraction::Collide, false,
         "Sensor"},
        {"all layers", kAllLayers, QueryTriggerInteraction::Ignore, true, "Ignored"},
        {"only layer 8", 1u << 8, QueryTriggerInteraction::Collide, true, "Car"},
        {"a layer with nothing", 1u << 9, QueryTriggerInteraction::Collide, true, nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // The setting stays in the world between casts, so each row sets it again instead of
        // inheriting the previous one.
        physics.setQueriesHitTriggers(c.hitsTriggersGlobally);
        RaycastHit hit;
        const bool any = physics.raycast({0, 0, 0}, {0, 0, 1}, hit, 100, c.mask, c.triggers);
        ASSERT_EQ(any, c.expected != nullptr);
        if (any) {
            EXPECT_EQ(hit.gameObject().name(), c.expected);
        }
    }
}

TEST_F(QueryTest, CastsSeeWhatGameCodeMovedOrRelayeredSinceTheLastCast) {
    // Casts sync only what changed: each way of changing a static collider
    // must reach the world, also twice in a row without a read in between.
    GameObject& holder = runtime.createObject("Holder");
    Collider& box = target("Box", 10, 0);
    box.gameObject().setParent(&holder);
    RaycastHit hit;
    ASSERT_TRUE(physics.raycast({0, 0, 0}, {0, 0, 1}, hit));
    struct Case {
        const char* what;
        std::function<void()> change;
        float distance;  // along +z from the origin; < 0: no hit on layer 0
    };
    const Case cases[] = {
        {"moved itself",
         [&] {
             box.transform().setPosition({0, 0, 20});
         },
         19},
        {"moved twice without a read",
         [&] {
             box.transform().setPosition({0, 0, 30});
             box.transform().setPosition({0, 0, 15});
         },
         14},
        {"its parent moved",
         [&] {
             holder.transform().setPosition({0, 0, -5});
         },
         9},
        {"parent and then itself",
         [&] {
             holder.transform().setPosition({0, 0, 0});
             box.transform().setLocalPosition({0, 0, 25});
         },
         24},
        {"another layer", [&] { box.gameObject().setLayer(8); }, -1},
        {"back on layer 0", [&] { box.gameObject().setLayer(0); }, 24},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        c.change();
        const bool any = physics.raycast({0, 0, 0}, {0, 0, 1}, hit, 100, 1u << 0);
        ASSERT_EQ(any, c.distance >= 0);
        if (any) {
            EXPECT_NEAR(hit.distance, c.distance, 1e-3f);
        }
        steps(1);  // and the same after a physics step
        ASSERT_EQ(physics.raycast({0, 0, 0}, {0, 0, 1}, hit, 100, 1u << 0), c.distance >= 0);
    }
}

TEST_F(QueryTest, LayerNamesMakeMasks) {
    // The name has to be set first, since layerOf and mask look it up below.
    physics.layers().setName(8, "CAR");
    target("Car", 10, physics.layers().layerOf("CAR"));
    EXPECT_EQ(physics.layers().mask({"CAR"}), 1u << 8);
    // An unknown name adds no bit, so the mask is empty and does not fall back to all layers.
    EXPECT_EQ(physics.layers().mask({"Nothing"}), 0u);
    EXPECT_TRUE(physics.raycast({0, 0, 0}, {0, 0, 1}, 100, physics.layers().mask({"CAR"})));
}

TEST_F(QueryTest, ACompoundBodyIsHitThroughItsChildCollider) {
    GameObject& car = runtime.createObject("Car");
    car.transform().setPosition({0, 0, 10});
    auto& body = car.addComponent<Rigidbody>();
    body.setUseGravity(false);
    GameObject& shell = runtime.createObject("Body", &car);
    // Only the child goes on layer 8, while the body's own object keeps its layer; the masked cast
    // at the end depends on that difference.
    shell.setLayer(8);
    shell.addComponent<BoxCollider>().setSize({2, 2, 2});
    RaycastHit hit;
    ASSERT_TRUE(physics.raycast({0, 0, 0}, {0, 0, 1}, hit));
    EXPECT_EQ(hit.gameObject().name(), "Body");
    EXPECT_EQ(hit.rigidbody(), &body);
    // The mask is read per collider, not per body.
    EXPECT_FALSE(physics.raycast({0, 0, 0}, {0, 0, 1}, 100, ~(1u << 8)));
}

// A ray past a body leaves out every collider of that body (its hull and a
// trigger riding on it) and nothing else, from inside or outside it.
TEST_F(QueryTest, RaycastPastABodySkipsOnlyThatBodysColliders) {
    GameObject& car = runtime.createObject("Car");
    car.transform().setPosition({0, 0, 0});
    auto& body = car.addComponent<Rigidbody>();
    body.setUseGravity(false);
    GameObject& shell = runtime.createObject("Hull", &car);
    shell.addComponent<BoxCollider>().setSize({2, 2, 4});
    GameObject& sensor = runtime.createObject("Sensor", &car);
    sensor.transform().setLocalPosition({0, 0, 3});
    auto& zone = sensor.addComponent<BoxCollider>();
    zone.setSize({2, 2, 1});
    zone.setTrigger(true);
    Collider& wall = target("Wall", 10, 0);
    struct Row {
        const char* what;
        Vec3 from;
        const Rigidbody* own;
        const char* expected;
    };
    const Row rows[] = {
        {"from inside, past its own hull and trigger", {0, 0, 0}, &body, "Wall"},
        {"from behind, past its own hull", {0, 0, -10}, &body, "Wall"},
        {"from behind, no body skipped", {0, 0, -10}, nullptr, "Hull"},
    };
    for (const Row& r : rows) {
        RaycastHit hit;
        ASSERT_TRUE(physics.raycastPast(r.own, r.from, {0, 0, 1}, hit, 50)) << r.what;
        EXPECT_EQ(hit.gameObject().name(), r.expected) << r.what;
        if (r.own) {
            EXPECT_EQ(hit.collider, &wall) << r.what;
        }
    }
    // Backwards from inside there is nothing but its own hull: no hit.
    RaycastHit hit;
    EXPECT_FALSE(physics.raycastPast(&body, {0, 0, 0}, {0, 0, -1}, hit, 50));
}

TEST_F(QueryTest, SphereCastTouchesWhatARayMisses) {
    target("Post", 10, 0);
    RaycastHit hit;
    // The ray runs at x = 1.4, 0.4 m beside the box's side at x = 1. The 0.5 m ball reaches in to
    // x = 0.9 and touches.
    EXPECT_FALSE(physics.raycast({1.4f, 0, 0}, {0, 0, 1}, hit));
    ASSERT_TRUE(physics.sphereCast({1.4f, 0, 0}, 0.5f, {0, 0, 1}, hit, 20));
    // The ball's edge meets the box's side face first at x = 1: centre travel
    // 9 − sqrt(0.5² − 0.4²) = 8.7; Bullet's collision margin rounds the edge by a few cm.
    EXPECT_NEAR(hit.distance, 9 - std::sqrt(0.25f - 0.16f), 0.04f);
    EXPECT_EQ(hit.gameObject().name(), "Post");
    // Contact comes after about 8.7 m of travel, so a reach of 8.5 ends short of it by more than
    // the tolerance above.
    EXPECT_FALSE(physics.sphereCast({1.4f, 0, 0}, 0.5f, {0, 0, 1}, hit, 8.5f));
}

// The static cast meets the wall behind a body that the plain cast meets
// first, keeps to its mask, and stops at its length.
TEST_F(QueryTest, StaticSphereCastMeetsOnlyCollidersWithoutABody) {
    target("Wall", 10, 0);
    Collider& crate = target("Crate", 5, 0);
    crate.gameObject().addComponent<Rigidbody>().setUseGravity(false);
    steps(1);
    RaycastHit hit;
    ASSERT_TRUE(physics.sphereCast({0, 0, 0}, 0.5f, {0, 0, 1}, hit, 20));
    EXPECT_EQ(hit.gameObject().name(), "Crate");
    ASSERT_TRUE(physics.sphereCastStatic({0, 0, 0}, 0.5f, {0, 0, 1}, hit, 20));
    EXPECT_EQ(hit.gameObject().name(), "Wall");
    EXPECT_NEAR(hit.distance, 8.5f, 0.05f);
    EXPECT_NEAR(hit.normal.z, -1, 1e-3f);
    EXPECT_FALSE(physics.sphereCastStatic({0, 0, 0}, 0.5f, {0, 0, 1}, hit, 8));
    EXPECT_FALSE(physics.sphereCastStatic({0, 0, 0}, 0.5f, {0, 0, 1}, hit, 20, ~1u));
    EXPECT_FALSE(physics.sphereCastStatic({0, 0, 0}, 0.5f, {0, 0, -1}, hit, 20));
}

TEST_F(QueryTest, SphereCastsOnBodyLayersMeetTheBodiesPartsButNotTheOneTheyStartIn) {
    // Cars on layer 8 only: the cast tests the bodies themselves.
    auto car = [&](const char* name, float z, float turn) {
        GameObject& o = runtime.createObject(name);
        o.transform().setPositionAndRotation({0, 0, z}, math::euler(0, turn, 0));
        o.addComponent<Rigidbody>().setKinematic(true);
        for (const float dz : {-1.0f, 1.0f}) {
            GameObject& part = runtime.createObject(dz < 0 ? "Rear" : "Front", &o);
            part.setLayer(8);
            part.transform().setLocalPosition({0, 0, dz});
            part.addComponent<BoxCollider>().setSize({2, 1, 2});
        }
    };
    car("Own", 0, 0);
    car("Ahead", 12, 90);  // turned: its parts lie across the way, side by side
    steps(1);
    struct Case {
        Vec3 from;
        float radius, reach;
        const char* hit;
        const char* part;
        float distance;
    };
    const Case cases[] = {
        // From inside "Own": it is not reported; "Ahead" (1 m half width once turned) is met at z = 11.
        {{0, 0, 0}, 0.5f, 20, "Ahead", nullptr, 11 - 0.5f},
        {{0, 0, 0}, 0.5f, 10, nullptr, nullptr, 0},
        // From outside both: the rear face of "Own"'s rear part at z = -2.
        {{0, 0, -6}, 1, 10, "Own", "Rear", 4 - 1},
    };
    for (const Case& c : cases) {
        RaycastHit hit;
        const bool any = physics.sphereCast(c.from, c.radius, {0, 0, 1}, hit, c.reach, 1u << 8);
        ASSERT_EQ(any, c.hit != nullptr) << c.from.z << " " << c.reach;
        if (!any) continue;
        EXPECT_NEAR(hit.distance, c.distance, 1e-3f);
        EXPECT_EQ(hit.gameObject().parent()->name(), c.hit);
        if (c.part) {
            EXPECT_EQ(hit.gameObject().name(), c.part);
        }
        EXPECT_NEAR(hit.normal.z, -1, 1e-4f);
    }
}

TEST_F(QueryTest, RaycastAllListsHitsNearestFirst) {
    // Created out of order, so that creation order cannot pass for sorting by distance.
    target("Far", 20, 0);
    target("Near", 5, 0);
    target("Middle", 12, 0);
    RaycastHit hits[4];
    ASSERT_EQ(physics.raycastAll({0, 0, 0}, {0, 0, 1}, hits), 3);
    EXPECT_EQ(hits[0].gameObject().name(), "Near");
    EXPECT_EQ(hits[1].gameObject().name(), "Middle");
    EXPECT_EQ(hits[2].gameObject().name(), "Far");
    // With room for one hit, the nearest must be kept although "Far" was created first, and the
    // result counts what was stored, not all three.
    RaycastHit one[1];
    ASSERT_EQ(physics.raycastAll({0, 0, 0}, {0, 0, 1}, one), 1);
    EXPECT_EQ(one[0].gameObject().name(), "Near");
}

TEST_F(QueryTest, MeshGroundIsHitOnItsTriangles) {
    GameObject& o = runtime.createObject("Road");
    // A ramp rising from y = 0 at z = -10 to y = 1 at z = 10, so it is 0.5 high under the ray at
    // the origin.
    const Vec3 vertices[] = {{-10, 0, -10}, {10, 0, -10}, {10, 1, 10}, {-10, 1, 10}};
    // The winding makes both faces point up: (v2 - v0) × (v1 - v0) = (0, 400, -20), the direction
    // (0, 20, -1) tested below.
    const std::uint32_t indices[] = {0, 2, 1, 0, 3, 2};
    o.addComponent<MeshCollider>().setMesh(vertices, indices);
    RaycastHit hit;
    ASSERT_TRUE(physics.raycast({0, 5, 0}, {0, -1, 0}, hit));
    EXPECT_NEAR(hit.point.y, 0.5f, 1e-3f);
    // The ray lands on the diagonal shared by both triangles, so either index is acceptable.
    EXPECT_GE(hit.triangleIndex, 0);
    EXPECT_NEAR(glm::dot(hit.normal, glm::normalize(Vec3(0, 20, -1))), 1.0f, 1e-4f);
}

TEST_F(QueryTest, OverlapSphereListsTouchingColliders) {
    target("A", 0, 0);
    target("B", 2.5f, 0);
    target("C", 9, 0);
    Collider* found[4];
    // The sphere covers z = 0.9 to 2.1. "A" ends at 1 and "B" begins at 1.5, so both touch; "C"
    // begins at 8.
    EXPECT_EQ(physics.overlapSphere({0, 0, 1.5f}, 0.6f, found), 2);
}

TEST_F(QueryTest, BadInputHitsNothing) {
    // A sound ray along +z would meet this box, so those misses come from the bad argument and not
    // from an empty scene.
    target("Box", 10, 0);
    RaycastHit hit;
    const float nan = std::nanf("");
    EXPECT_FALSE(physics.raycast({0, 0, 0}, {0, 0, 0}, hit));
    EXPECT_FALSE(physics.raycast({nan, 0, 0}, {0, 0, 1}, hit));
    EXPECT_FALSE(physics.raycast({0, 0, 0}, {0, 0, 1}, hit, -1));
    EXPECT_FALSE(physics.sphereCast({0, 0, 0}, nan, {0, 0, 1}, hit));
    // Both ends coincide, which leaves the line without a direction.
    EXPECT_FALSE(physics.linecast({0, 0, 0}, {0, 0, 0}, hit));
}

}  // namespace
}  // namespace taxi::test
