// Transforms: the axis convention, world/local round trips, hierarchy moves.
#include <gtest/gtest.h>

#include "platform/core/Runtime.h"

namespace taxi {
namespace {

// Compares each component within eps, since rotations built from sines and cosines leave small
// rounding errors that an exact comparison would reject.
void expectNear(const Vec3& a, const Vec3& b, float eps = 1e-4f) {
    EXPECT_NEAR(a.x, b.x, eps);
    EXPECT_NEAR(a.y, b.y, eps);
    EXPECT_NEAR(a.z, b.z, eps);
}

TEST(Transform, PositiveYawTurnsForwardTowardRight) {
    Runtime rt;
    Transform& t = rt.createObject("T").transform();
    t.setEulerAngles({0, 90, 0});
    // At rest forward is +z and right is +x. A yaw of 90 carries +z onto +x, and +x onto -z.
    expectNear(t.forward(), {1, 0, 0});
    expectNear(t.right(), {0, 0, -1});
    t.setEulerAngles({30, 0, 0});  // positive pitch looks down
    EXPECT_LT(t.forward().y, 0.0f);
    t.setEulerAngles({0, 0, 90});  // positive roll tips up toward left
    expectNear(t.up(), {-1, 0, 0});
}

TEST(Transform, EulerAnglesRoundTrip) {
    const Vec3 cases[] = {{10, 20, 30}, {80, 200, 5}, {350, 45, 300}, {0, 0, 0}};
    for (const Vec3& e : cases) {
        const Quat q = math::euler(e);
        // Compares the rotations and not the angles, because different angle triples can mean one
        // rotation: a pitch of 350 equals one of -10.
        const Quat back = math::euler(math::eulerAngles(q));
        EXPECT_LT(math::angle(q, back), 0.01f) << e.x << "," << e.y << "," << e.z;
    }
}

TEST(Transform, ChildFollowsParentAndKeepsWorldPoseWhenReparented) {
    Runtime rt;
    GameObject& parent = rt.createObject("Parent");
    GameObject& child = rt.createObject("Child", &parent);
    child.transform().setLocalPosition({0, 0, 2});
    parent.transform().setPosition({5, 0, 0});
    parent.transform().setEulerAngles({0, 90, 0});
    parent.transform().setLocalScale({2, 2, 2});
    // The local offset of 2 along z is doubled by the parent's scale to 4 and turned onto +x by
    // its yaw, so 5 + 4 = 9.
    expectNear(child.transform().position(), {9, 0, 0});
    expectNear(child.transform().forward(), {1, 0, 0});
    expectNear(parent.transform().inverseTransformPoint({9, 0, 0}), {0, 0, 2});

    child.setParent(nullptr);
    expectNear(child.transform().position(), {9, 0, 0});
    // Leaving the parent keeps the world size, so the parent's scale of 2 has to move into the
    // child's own local scale.
    expectNear(child.transform().localScale(), {2, 2, 2});
    // With false the local values are kept instead, so the old world position (9, 0, 0) now counts
    // as an offset from the parent.
    child.setParent(&parent, false);
    expectNear(child.transform().localPosition(), {9, 0, 0});
}

TEST(Transform, MovesAndLookAt) {
    Runtime rt;
    Transform& t = rt.createObject("T").transform();
    t.setEulerAngles({0, 90, 0});
    t.translate({0, 0, 3});  // along its own forward
    expectNear(t.position(), {3, 0, 0});
    t.translate({0, 1, 0}, Space::World);
    expectNear(t.position(), {3, 1, 0});
    // The target lies straight along -z from (3, 1, 0). The further yaw of 90 below then turns
    // that facing onto -x.
    t.lookAt(Vec3(3, 1, -10));
    expectNear(t.forward(), {0, 0, -1});
    t.rotate({0, 90, 0});
    expectNear(t.forward(), {-1, 0, 0});
    t.setPosition({1, 0, 0});
    t.rotateAround(Vec3(0), math::kUp, 90);
    expectNear(t.position(), {0, 0, -1});
}

TEST(Transform, ReparentingRefusesCycles) {
    Runtime rt;
    GameObject& a = rt.createObject("A");
    GameObject& b = rt.createObject("B", &a);
    // B is already a child of A, so this would close a loop. The call must leave both parent links
    // as they were.
    a.setParent(&b);
    EXPECT_EQ(a.parent(), nullptr);
    EXPECT_EQ(b.parent(), &a);
}

}  // namespace
}  // namespace taxi
