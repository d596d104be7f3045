// The chasing camera keeps out of walls: the clearance's pull-in and easing
// out, and the taxi's own follow camera with a wall behind it.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <vector>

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

// A building: an axis-aligned static box.
struct Building {
    Vec3 centre, size;
};

// How far the camera's near plane reaches into a box (0 when it is clear of
// it): its centre and corners at the widest screen the game draws on.
float intoBox(const Camera& camera, const Building& b) {
    const Transform& t = camera.transform();
    const float n = camera.nearClipPlane();
    const float hh = n * std::tan(0.5f * camera.fieldOfView() * math::kDeg2Rad), hw = hh * 2340.0f / 1080.0f;
    const Vec3 c = t.position() + t.forward() * n, r = t.right() * hw, u = t.up() * hh;
    const Vec3 lo = b.centre - 0.5f * b.size, hi = b.centre + 0.5f * b.size;
    float deepest = 0;
    for (const Vec3& p : {t.position(), c - r - u, c - r + u, c + r + u, c + r - u}) {
        const Vec3 in = glm::min(p - lo, hi - p);
        deepest = std::max(deepest, std::min({in.x, in.y, in.z}));
    }
    return deepest;
}

// Timed pedals and steering for a scripted drive.
struct Drive {
    float from, to;  ///< seconds
    bool accelerate = false, brake = false;
    int steer = 0;  ///< -1 left, 1 right
};

// The taxi's chasing camera never goes into a building, its near plane
// included, in the places where a chase camera goes wrong: reversing into
// a wall, a tight corner between buildings, a tunnel of buildings and a
// scrape along a wall; and it moves smoothly, never jumping far in a frame.
TEST_F(ClearanceTest, TheChaseCameraStaysOutOfBuildingsOnDrivesAlongWalls) {
    const struct {
        const char* place;
        std::vector<Building> buildings;
        std::vector<Drive> drive;
        float seconds;
    } kCases[] = {
        {"reversing against a wall",
         {{{0, 6, -3.6f}, {30, 12, 1}}, {{-6, 6, 0}, {1, 12, 30}}},
         {{0.2f, 6, false, true}},
         6},
        {"reversing into a corner between buildings",
         {{{0, 6, -3.6f}, {30, 12, 1}}, {{-1.9f, 6, -10}, {1, 12, 14}}},
         {{0.2f, 2, false, true}, {2, 3, false, true, 1}, {3, 6, false, true}},
         6},
        {"a tight corner between buildings",
         {{{-6.5f, 6, 20}, {6, 12, 60}}, {{6.5f, 6, 10}, {6, 12, 40}}, {{0, 6, 38}, {40, 12, 6}}},
         {{0.2f, 2.5f, true}, {2.5f, 6, true, false, 1}, {6, 9, false, true}},
         9},
        {"a tunnel of buildings",
         {{{-3.4f, 6, 40}, {2, 12, 60}}, {{3.4f, 6, 40}, {2, 12, 60}}, {{0, 7.5f, 40}, {8.8f, 6, 60}}},
         {{0.2f, 7, true}, {4, 5, true, false, -1}, {7, 10, false, true}},
         10},
        {"a scrape along a wall",
         {{{2.6f, 6, 30}, {1.4f, 12, 80}}},
         {{0.2f, 8, true}, {1.5f, 2.5f, true, false, 1}, {4, 4.6f, true, false, -1}, {5, 8, true, false, 1}},
         8},
    };
    for (const auto& c : kCases) {
        SCOPED_TRACE(c.place);
        std::vector<GameObject*> made;
        for (const Building& b : c.buildings) made.push_back(&wall(b.centre, b.size));
        spawnTaxi();
        const Camera& camera = *car->transform().find("Camera_Follow")->gameObject().getComponent<Camera>();
        float worst = 0, jump = 0;
        Vec3 last = camera.transform().position();
        const int steps = static_cast<int>(c.seconds / kFrame);
        for (int i = 0; i < steps; ++i) {
            const float t = static_cast<float>(i) * kFrame;
            S::isAccPressed = S::isBrakePressed = S::isPressed = S::isLeftPressed = S::isRightPressed = false;
            for (const Drive& d : c.drive)
                if (t >= d.from && t < d.to) {
                    S::isAccPressed = d.accelerate;
                    S::isBrakePressed = d.brake;
                    S::isPressed = d.steer != 0;
                    S::isRightPressed = d.steer > 0;
                    S::isLeftPressed = d.steer < 0;
                }
            frames(1);
            for (const Building& b : c.buildings) worst = std::max(worst, intoBox(camera, b));
            if (i > 0) jump = std::max(jump, glm::distance(camera.transform().position(), last));
            last = camera.transform().position();
        }
        EXPECT_EQ(worst, 0) << "metres inside a building";
        EXPECT_LT(jump, 1.0f) << "metres in one frame";
        EXPECT_GT(glm::distance(car->transform().position(), Vec3(0)), 0.5f) << "the taxi moved";
        rt.destroyImmediate(*car);
        for (GameObject* o : made) rt.destroyImmediate(*o);
        frames(1);
    }
}

// The framing: the chase camera looks past the taxi, so that the street and
// the city take most of the frame and the taxi sits low in it.
TEST_F(ClearanceTest, TheChaseCameraShowsTheStreetAheadWithTheTaxiLowInTheFrame) {
    spawnTaxi();
    const Camera& camera = *car->transform().find("Camera_Follow")->gameObject().getComponent<Camera>();
    const Transform& t = camera.transform();
    seconds(2);
    const float pitch = std::asin(-t.forward().y) * math::kRad2Deg;
    EXPECT_GT(pitch, 3.0f) << "looking down a little";
    EXPECT_LT(pitch, 14.0f) << "not at the road";
    // The taxi's roof is below the middle of the view.
    const Vec3 roof = car->transform().position() + Vec3(0, 1.5f, 0) - t.position();
    EXPECT_LT(glm::dot(roof, t.up()), 0);
    EXPECT_GT(t.position().y - car->transform().position().y, 2.8f);
}

// An impact's jolt turns the view for a moment and moves the camera nowhere.
TEST_F(ClearanceTest, AnImpactJoltTurnsTheViewAndFades) {
    spawnTaxi();
    const Transform& t = car->transform().find("Camera_Follow")->gameObject().transform();
    seconds(2);
    const Vec3 at = t.position(), facing = t.forward();
    controller->shakeCamera(1);
    float turned = 0;
    for (int i = 0; i < 6; ++i) {
        frames(1);
        turned = std::max(turned, std::acos(std::min(1.0f, glm::dot(t.forward(), facing))) * math::kRad2Deg);
        EXPECT_NEAR(glm::distance(t.position(), at), 0, 1e-3f) << "frame " << i + 1;
    }
    EXPECT_GT(turned, 1.0f) << "degrees";
    seconds(1);
    EXPECT_NEAR(glm::dot(t.forward(), facing), 1, 1e-5f) << "steady again";
    EXPECT_EQ(controller->cameraShake().strength(), 0);
}

TEST_F(ClearanceTest, PlacingAllocatesNothing) {
    wall({0, 2, -4}, {20, 4, 0.5f});
    CameraClearance c;
    frames(1);
    (void)c.place(world(), {0, 2, 0}, {0, 2, -9}, kFrame, kAllLayers);
    AllocationScope scope;
    float nearest = 0;
    for (int i = 0; i < 100; ++i)
        nearest =
            std::max(nearest, c.place(world(), {0, 2, 0}, {static_cast<float>(i % 7), 2, -9}, kFrame, kAllLayers).z);
    EXPECT_EQ(scope.count(), 0u);
    EXPECT_GT(nearest, -3.75f) << "and it did meet the wall";
}

}  // namespace
}  // namespace taxi::test
