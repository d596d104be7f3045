// The exact ball-against-box-face sweep the wheels use on static boxes:
// closed-form answers on faces, and edges, corners and starting contact
// handed back to the general sweep.
#include <gtest/gtest.h>

#include <btBulletCollisionCommon.h>

#include "platform/physics/BoxSweep.h"

namespace taxi {
namespace {

// A 4 × 1 × 4 m slab whose top is at y = 0, turned 30° about y and moved.
const btTransform kSlab(btQuaternion(btVector3(0, 1, 0), 0.5235988f), btVector3(10, -0.5f, 5));
// Half extents, as Bullet's box shape takes them. With the centre at y = -0.5 the top lies at 0,
// and a turn about y keeps it level, so its normal stays straight up.
const btVector3 kHalf(2, 0.5f, 2);

TEST(BoxSweep, AFallingBallMeetsTheTopFaceWhereItsRadiusTouches) {
    struct Case {
        btVector3 from, to;
        // The fraction is the share of the way from start to end at first touch; 1 marks a row
        // that must miss.
        float r, fraction;
    };
    // The centre stops one radius above the top. In the first row it falls 3 m from y = 2 and
    // touches at 0.34, so the fraction is 1.66 / 3, about 0.553. In the last row it ends at y = 1,
    // with 0.7 m still below the ball.
    const Case cases[] = {
        {{10, 2, 5}, {10, -1, 5}, 0.34f, (2 - 0.34f) / 3},  // centre of the face
        {{11.5f, 1, 5.5f}, {11.5f, 0, 5.5f}, 0.5f, 0.5f},   // off centre, still over the face
        {{10, 3, 5}, {10, 1, 5}, 0.3f, 1},                  // stops short: a miss
    };
    for (const Case& c : cases) {
        BoxSweepHit hit;
        const BoxSweepResult result = sweepBallAgainstBox(kSlab, kHalf, c.from, c.to, c.r, hit);
        if (c.fraction >= 1) {
            EXPECT_EQ(result, BoxSweepResult::Miss);
            continue;
        }
        ASSERT_EQ(result, BoxSweepResult::Face);
        EXPECT_NEAR(hit.fraction, c.fraction, 1e-5f);
        EXPECT_NEAR(hit.normal.y(), 1, 1e-5f);
        EXPECT_NEAR(hit.point.y(), 0, 1e-5f);
        // The reported point lies on the face, not at the ball's centre; on a vertical path over a
        // level face it keeps the x and z of the start.
        EXPECT_NEAR(hit.point.x(), c.from.x(), 1e-4f);
        EXPECT_NEAR(hit.point.z(), c.from.z(), 1e-4f);
    }
}

TEST(BoxSweep, AgreesWithBulletsSweepOnAFace) {
    btBoxShape box(kHalf);
    btSphereShape ball(0.34f);
    btCollisionObject object;
    // The object holds a plain pointer to the shape and does not own it, so the box is declared
    // first and outlives it.
    object.setCollisionShape(&box);
    object.setWorldTransform(kSlab);
    // A slanted path whose touch is well inside the face: the centre drops 1.8 m and meets it
    // after 0.86 m, at a fraction of about 0.478.
    const btVector3 from(9, 1.2f, 4.2f), to(9.3f, -0.6f, 4.4f);
    btCollisionWorld::ClosestConvexResultCallback bullet(from, to);
    // This queries the one object directly, so no collision world has to be built.
    btCollisionWorld::objectQuerySingle(&ball, btTransform(btQuaternion::getIdentity(), from),
                                        btTransform(btQuaternion::getIdentity(), to), &object, &box, kSlab, bullet, 0);
    ASSERT_TRUE(bullet.hasHit());
    BoxSweepHit hit;
    ASSERT_EQ(sweepBallAgainstBox(kSlab, kHalf, from, to, 0.34f, hit), BoxSweepResult::Face);
    // Bullet's convex sweep approaches the touch by iteration, hence wider tolerances than in the
    // closed-form test.
    EXPECT_NEAR(hit.fraction, bullet.m_closestHitFraction, 2e-3f);
    EXPECT_NEAR(hit.normal.dot(bullet.m_hitNormalWorld.normalized()), 1, 1e-3f);
    EXPECT_NEAR(hit.point.distance(bullet.m_hitPointWorld), 0, 5e-3f);
}

TEST(BoxSweep, EdgesCornersAndTouchesAtTheStartGoToTheGeneralSweep) {
    // Points in the slab's own frame (its top face at y = 0.5).
    const btTransform at = kSlab;
    const auto world = [&](float x, float y, float z) { return at * btVector3(x, y, z); };
    struct Case {
        const char* what;
        btVector3 from, to;
        BoxSweepResult expected;
    };
    // The ball's radius is 0.34. Over the corner its centre is 0.2 m outside on both axes, 0.283 m
    // away, so it still touches, but not on the face; over the edge it is 0.2 m out. Starting 0.2
    // m above the top is a clear overlap, while half a millimetre too deep is too close to call.
    // Beside the box the gap is 1 m less the radius, and the last ball starts 0.16 m clear and
    // rises.
    const Case cases[] = {
        {"down over the corner", world(2.2f, 1.5f, 2.2f), world(2.2f, -1, 2.2f), BoxSweepResult::Unsure},
        {"down over an edge", world(0, 1.5f, 2.2f), world(0, -1, 2.2f), BoxSweepResult::Unsure},
        {"starting in it", world(0, 0.7f, 0), world(0, -1, 0), BoxSweepResult::Overlapping},
        {"starting just touching", world(0, 0.5f + 0.34f - 0.0005f, 0), world(0, -1, 0), BoxSweepResult::Unsure},
        {"beside the box", world(3, 1.5f, 0), world(3, -1, 0), BoxSweepResult::Miss},
        {"moving away", world(0, 1, 0), world(0, 2, 0), BoxSweepResult::Miss},
    };
    for (const Case& c : cases) {
        BoxSweepHit hit;
        EXPECT_EQ(sweepBallAgainstBox(kSlab, kHalf, c.from, c.to, 0.34f, hit), c.expected) << c.what;
    }
}

TEST(BoxSweep, ARayFromInsideMeetsNothingAsInBulletsRayTest) {
    btBoxShape box(kHalf);
    btCollisionObject object;
    object.setCollisionShape(&box);
    object.setWorldTransform(kSlab);
    const auto world = [&](float x, float y, float z) { return kSlab * btVector3(x, y, z); };
    struct Case {
        const char* what;
        btVector3 from, to;
        BoxSweepResult expected;
    };
    // The first three rays start well within the half extents, whether or not they leave the box.
    // The last starts half a millimetre under the top face, inside the margin where the answer is
    // Unsure.
    const Case cases[] = {
        {"out through the side", world(0.5f, 0, 0.3f), world(4, 0, 0.3f), BoxSweepResult::Overlapping},
        {"out through the top", world(-1, 0.2f, 1), world(-1, 3, 1), BoxSweepResult::Overlapping},
        {"staying inside", world(0, 0, 0), world(1, 0.1f, -1), BoxSweepResult::Overlapping},
        {"from on the top face", world(0, 0.5f - 0.0005f, 0), world(0, 2, 0), BoxSweepResult::Unsure},
    };
    for (const Case& c : cases) {
        BoxSweepHit hit;
        // A radius of 0 turns the ball into a ray.
        EXPECT_EQ(sweepBallAgainstBox(kSlab, kHalf, c.from, c.to, 0, hit), c.expected) << c.what;
        // Unsure makes no claim about a hit, so only the overlapping rows are held against Bullet.
        if (c.expected != BoxSweepResult::Overlapping) continue;
        btCollisionWorld::ClosestRayResultCallback bullet(c.from, c.to);
        btCollisionWorld::rayTestSingle(btTransform(btQuaternion::getIdentity(), c.from),
                                        btTransform(btQuaternion::getIdentity(), c.to), &object, &box, kSlab, bullet);
        // Bullet's ray finds no hit when it starts inside the box, so for a ray Overlapping agrees
        // with meeting nothing, even where the path leaves through a face.
        EXPECT_FALSE(bullet.hasHit()) << c.what;
    }
}

}  // namespace
}  // namespace taxi
