// The chasing camera keeps out of walls: the clearance's pull-in and easing
// out, and the taxi's own follow camera with a wall behind it.
#include <gtest/gtest.h>

#include <algorithm>

#include "VehicleFixture.h"
#include "platform/render/Camera.h"
#include "support/AllocationCounter.h"
#include "vehicle/CameraClearance.h"

namespace taxi::test {
namespace {

struct ClearanceTest : VehicleFixture {
    GameObject& wall(const Vec3& at, const Vec3& size) {
        GameObject& w = rt.createObject("Wall");
        w.transform().setPosition(at);
        w.addComponent<BoxCollider>().setSize(size);
        return w;
    }
    PhysicsWorld& world() { return *rt.service<PhysicsWorld>(); }
};

// A wall between the pivot and the wanted place pulls the camera in at once
// to short of its face and lifts it to look down over the pivot; with the
// wall gone it eases back out and down at its pace.
TEST_F(ClearanceTest, PullsInAtOnceAndEasesBackOut) {
    GameObject& w = wall({0, 2, -4}, {20, 8, 0.5f});
    CameraClearance c;
    const Vec3 pivot(0, 2, 0), wanted(0, 2, -9);
    const Vec3 pulled = c.place(world(), pivot, wanted, kFrame, kAllLayers);
    EXPECT_GT(pulled.z, -3.75f + c.radius);
    EXPECT_LT(pulled.z, -2.5f);
    EXPECT_NEAR(pulled.x, 0, 1e-4f);
    EXPECT_GT(pulled.y, 2.5f) << "lifted over the pivot";
    EXPECT_NEAR(c.lift(), c.maxRise, 1e-4f);
    w.setActive(false);
    const Vec3 next = c.place(world(), pivot, wanted, 0.1f, kAllLayers);
    EXPECT_LT(next.z, pulled.z) << "on its way out";
    EXPECT_GT(next.z, -9 + 1) << "but not there at once";
    Vec3 now = next;
    for (int i = 0; i < 30; ++i) now = c.place(world(), pivot, wanted, 0.1f, kAllLayers);
    EXPECT_NEAR(glm::distance(now, wanted), 0, 1e-4f);
    EXPECT_EQ(c.lift(), 0);
    // Back in at once when the wall returns.
    w.setActive(true);
    EXPECT_GT(c.place(world(), pivot, wanted, 0.1f, kAllLayers).z, -3.75f + c.radius);
}

// Only the static world pulls the camera in: not a car passing between, not
// a layer left out of the mask; a wall close behind the pivot keeps the
// camera in front of it.
TEST_F(ClearanceTest, OnlyStaticCollidersOnTheMaskPullIn) {
    const Vec3 pivot(0, 2, 0), wanted(0, 2, -9);
    GameObject& crate = wall({0, 2, -4}, {2, 2, 2});
    crate.addComponent<Rigidbody>().setUseGravity(false);
    frames(1);
    CameraClearance c;
    EXPECT_NEAR(c.place(world(), pivot, wanted, kFrame, kAllLayers).z, -9, 1e-4f);
    GameObject& w = wall({0, 2, -6}, {20, 4, 0.5f});
    w.setLayer(4);
    EXPECT_NEAR(c.place(world(), pivot, wanted, kFrame, ~(1u << 4)).z, -9, 1e-4f);
    const Vec3 layered = c.place(world(), pivot, wanted, kFrame, kAllLayers);
    EXPECT_GT(layered.z, -5.75f + c.radius);
    EXPECT_LT(layered.z, -4.5f);
    c.reset();
    wall({0, 2, -1.2f}, {20, 40, 0.2f});
    const float z = c.place(world(), pivot, wanted, kFrame, kAllLayers).z;
    EXPECT_GT(z, -1.1f + c.margin);
    EXPECT_LT(z, 0);
}

// The taxi's chasing camera sits 7 m behind it. With a wall 4 m behind the
// taxi it is on the taxi's side of the wall from the first frame and stays
// there, short of the wall's face; it goes back out when the wall goes.
TEST_F(ClearanceTest, TheTaxisChaseCameraStaysOnItsSideOfAWall) {
    spawnTaxi();
    GameObject& w = wall({0, 3, -4}, {20, 6, 0.5f});
    const Transform& camera = car->transform().find("Camera_Follow")->gameObject().transform();
    float farthest = -100;
    for (int i = 0; i < 120; ++i) {
        frames(1);
        farthest = std::max(farthest, -camera.position().z);
        ASSERT_GT(camera.position().z, -3.75f + 0.3f) << "frame " << i + 1 << ": in or behind the wall";
        ASSERT_LT(camera.position().y, 2.6f + 3.5f) << "frame " << i + 1 << ": lifted no higher than it needs";
    }
    EXPECT_LT(camera.position().z, -2.0f) << "still behind the taxi";
    w.setActive(false);
    seconds(3);
    EXPECT_LT(camera.position().z, -6.5f) << "back out where it belongs";
}

TEST_F(ClearanceTest, PlacingAllocatesNothing) {
    wall({0, 2, -4}, {20, 4, 0.5f});
    CameraClearance c;
    frames(1);
    (void)c.place(world(), {0, 2, 0}, {0, 2, -9}, kFrame, kAllLayers);
    AllocationScope scope;
    float nearest = 0;
    for (int i = 0; i < 100; ++i)
        nearest = std::max(nearest, c.place(world(), {0, 2, 0}, {static_cast<float>(i % 7), 2, -9}, kFrame, kAllLayers).z);
    EXPECT_EQ(scope.count(), 0u);
    EXPECT_GT(nearest, -3.75f) << "and it did meet the wall";
}

}  // namespace
}  // namespace taxi::test
