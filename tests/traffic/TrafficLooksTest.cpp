// The traffic's looks: five shapes with a mesh each, shared by every car of
// the shape whatever its paint, within a triangle budget; parked cars of
// every variant differ and stand still on the traffic's layer.
#include <gtest/gtest.h>

#include <set>
#include <utility>

#include "TrafficFixture.h"
#include "content/TrafficContent.h"
#include "content/TrafficVehicles.h"
#include "platform/physics/BoxCollider.h"
#include "platform/render/Material.h"
#include "platform/render/Mesh.h"
#include "platform/render/MeshFilter.h"
#include "platform/render/MeshRenderer.h"

namespace taxi::test {
namespace {

// Checks sharing by address: two vehicles have the same look when the mesh and the first material
// of their "Body" child are the same objects, not merely equal ones. The tests collect these
// pointers in sets, so a set's size is the number of different meshes or looks. Both helpers
// follow the child and its components without a null check, so they may only be given vehicles
// that have a "Body".
struct TrafficLooks : TrafficFixture {
    static const Mesh* mesh(GameObject& v) { return v.findChild("Body")->getComponent<MeshFilter>()->mesh().get(); }
    static const Material* paint(GameObject& v) {
        return v.findChild("Body")->getComponent<MeshRenderer>()->materials()[0].get();
    }
};

TEST_F(TrafficLooks, EachShapeHasOneMeshWithinTheBudget) {
    const TrafficArt& art = sharedTrafficArt(rt);
    EXPECT_EQ(&art, &sharedTrafficArt(rt)) << "made once";
    ASSERT_EQ(art.shapes.size(), trafficShapes().size());
    ASSERT_GE(art.shapes.size(), 4u);
    // Half length and half height of each shape; two shapes that agree in both fall into one entry
    // and make the set smaller than the list.
    std::set<std::pair<float, float>> sizes;
    for (const auto& m : art.shapes) {
        // An ASSERT, because the next line reads submesh 1 and must not run without it.
        ASSERT_EQ(m->subMeshCount(), 2);
        std::size_t tris = m->triangles(0).size() / 3 + m->triangles(1).size() / 3;
        EXPECT_GT(tris, 300u);
        EXPECT_LT(tris, 1500u) << "cheap enough for many cars";
        sizes.insert({m->bounds().extents.z, m->bounds().extents.y});
    }
    EXPECT_EQ(sizes.size(), art.shapes.size()) << "the shapes differ in length or height";
    EXPECT_GE(art.paints.size(), 6u);
    EXPECT_TRUE(art.details->texture(Material::kEmissionMap)) << "lamps glow at night";
    EXPECT_FALSE(art.parkedDetails->texture(Material::kEmissionMap)) << "parked cars' lamps stay dark";
}

TEST_F(TrafficLooks, ParkedCarsShareTheirShapesMeshAndDifferByVariant) {
    ground();
    // Pairs, since a mesh or a paint may come back in other variants as long as the two together
    // do not.
    std::set<std::pair<const Mesh*, const Material*>> looks;
    std::set<const Mesh*> meshes;
    const int n = parkedCarVariants();
    ASSERT_GE(n, 20);
    for (int i = 0; i < n; ++i) {
        // Spaced 6 apart along x, so variant 3 stands at x 18, clear of its neighbours.
        GameObject& car = buildParkedCar(rt, i, {static_cast<float>(i) * 6, 0, 0}, Quat(1, 0, 0, 0));
        looks.insert({mesh(car), paint(car)});
        meshes.insert(mesh(car));
        EXPECT_EQ(car.getComponent<Rigidbody>(), nullptr) << "parked: a static collider";
        EXPECT_NE(car.findChild("Collider_Body")->getComponent<BoxCollider>(), nullptr);
        EXPECT_EQ(car.layer(), trafficLayer(rt));
    }
    EXPECT_EQ(looks.size(), static_cast<std::size_t>(n)) << "every variant its own shape and paint";
    EXPECT_EQ(meshes.size(), trafficShapes().size()) << "one mesh per shape, never a copy";
    // Variant numbers past the end wrap round: with 20 variants, 23 looks like 3.
    GameObject& again = buildParkedCar(rt, n + 3, {0, 0, 30}, Quat(1, 0, 0, 0));
    GameObject& same = buildParkedCar(rt, 3, {0, 0, 40}, Quat(1, 0, 0, 0));
    EXPECT_EQ(mesh(again), mesh(same));
    EXPECT_EQ(paint(again), paint(same));
}

TEST_F(TrafficLooks, TheCityTrafficMixesShapesAndSharesMeshes) {
    ground();
    buildTraffic(rt);
    std::set<const Mesh*> meshes;
    int vehicles = 0;
    for (GameObject* root : rt.roots()) {
        const std::string& name = root->name();
        // rfind from position 0 matches only at the start of the name. Other roots, such as the
        // ground, have to be skipped before mesh() looks for their "Body".
        if (name.rfind("TrafficCar_", 0) != 0 && name.rfind("van_", 0) != 0) continue;
        ++vehicles;
        meshes.insert(mesh(*root));
    }
    EXPECT_GE(vehicles, 10);
    EXPECT_GE(meshes.size(), 4u) << "cars, vans and pickups of several shapes";
    // Fewer meshes than vehicles means that at least two vehicles share one.
    EXPECT_LT(meshes.size(), static_cast<std::size_t>(vehicles));
}

}  // namespace
}  // namespace taxi::test
