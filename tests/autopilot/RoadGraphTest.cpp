// The route planner on a small grid and on the city's plan: right-hand
// lanes, no turning round when a way round the block exists, stops where
// asked, and a city whose points and roads fit together.
#include <gtest/gtest.h>

#include <cmath>
#include <set>

#include "autopilot/RoadGraph.h"
#include "content/CityPlan.h"

namespace taxi {
namespace {

constexpr float kLane = 2.5f;

// Three by three junctions, 100 m apart, south-west corner at the origin.
RoadGraph grid() {
    RoadGraph g;
    g.setLaneOffset(kLane);
    g.setJunctionHalfWidth(8);
    for (int z = 0; z < 3; ++z)
        for (int x = 0; x < 3; ++x) g.addNode({100.0f * x, 100.0f * z});
    for (int z = 0; z < 3; ++z)
        for (int x = 0; x < 3; ++x) {
            if (x < 2) g.addRoad(z * 3 + x, z * 3 + x + 1);
            if (z < 2) g.addRoad(z * 3 + x, (z + 1) * 3 + x);
        }
    return g;
}

float pathLength(const RoadGraph::Route& r) {
    float len = 0;
    for (std::size_t i = 1; i < r.points.size(); ++i) len += glm::distance(r.points[i - 1], r.points[i]);
    return len;
}

// The largest change of direction between consecutive legs, degrees.
float sharpestTurn(const RoadGraph::Route& r) {
    float worst = 0;
    for (std::size_t i = 2; i < r.points.size(); ++i) {
        const Vec3 a = r.points[i - 1] - r.points[i - 2], b = r.points[i] - r.points[i - 1];
        if (glm::length(a) < 1e-3f || glm::length(b) < 1e-3f) continue;
        worst = std::max(
            worst, glm::degrees(std::acos(std::clamp(glm::dot(glm::normalize(a), glm::normalize(b)), -1.0f, 1.0f))));
    }
    return worst;
}

TEST(RoadGraph, StraightAheadOnTheRightLane) {
    const RoadGraph g = grid();
    RoadGraph::Route r;
    ASSERT_TRUE(g.plan({0, 0.4f, 20}, {0, 0, 1}, {0, 0, 80}, r));
    EXPECT_NEAR(r.length, 60, 1e-3f);
    ASSERT_GE(r.points.size(), 2u);
    // Northbound: the lane lies east of the centre line.
    EXPECT_NEAR(r.points.back().x, kLane, 1e-4f);
    EXPECT_NEAR(r.points.back().z, 80, 1e-4f);
    for (const Vec3& p : r.points) EXPECT_EQ(p.y, 0);
    EXPECT_NEAR(g.cost({0, 0, 20}, {0, 0, 1}, {0, 0, 80}), r.length, 1e-4f);
}

TEST(RoadGraph, ATargetBehindIsReachedRoundTheBlockNotByTurningRound) {
    const RoadGraph g = grid();
    RoadGraph::Route r;
    ASSERT_TRUE(g.plan({0, 0, 50}, {0, 0, 1}, {0, 0, 20}, r));
    EXPECT_GT(r.length, 250);
    EXPECT_LT(sharpestTurn(r), 100);
    // It arrives northbound again, on the east side of the road.
    EXPECT_NEAR(r.points.back().x, kLane, 1e-4f);
    EXPECT_GT(r.points.back().z - r.points[r.points.size() - 2].z, 0);
}

TEST(RoadGraph, TurnsAreArcsInsideTheJunction) {
    const RoadGraph g = grid();
    RoadGraph::Route r;
    // North from (100, 20) in the lane, then right (east) at the middle junction to (180, 100).
    ASSERT_TRUE(g.plan({100 + kLane, 0, 20}, {0, 0, 1}, {180, 0, 100}, r));
    EXPECT_NEAR(r.length, 80 + 80 + 5, 1e-3f);  // two half-roads and a right turn's cost
    EXPECT_LT(sharpestTurn(r), 20);             // smooth: no leg turns sharply
    for (const Vec3& p : r.points) {
        // Every point is on the right of its road: east of x = 100 going north,
        // south of z = 100 going east.
        if (p.z < 100 - 8) {
            EXPECT_GT(p.x, 100) << p.z;
        }
        if (p.x > 100 + 8) {
            EXPECT_LT(p.z, 100) << p.x;
        }
    }
    EXPECT_NEAR(r.points.back().z, 100 - kLane, 1e-4f);
    EXPECT_NEAR(pathLength(r), 160, 10);
}

TEST(RoadGraph, NoRoadsNoRoute) {
    RoadGraph g;
    RoadGraph::Route r;
    EXPECT_FALSE(g.plan({0, 0, 0}, {0, 0, 1}, {10, 0, 10}, r));
    EXPECT_TRUE(std::isinf(g.cost({0, 0, 0}, {0, 0, 1}, {10, 0, 10})));
}

TEST(CityPlan, PointsFitTheWavesAndTheRoads) {
    const city::Plan& p = city::plan();
    ASSERT_GE(p.shortRange.size(), 9u);
    ASSERT_GE(p.midRange.size(), 11u);
    ASSERT_GE(p.longRange.size(), 12u);
    std::set<int> ids;
    std::vector<Vec3> all;
    struct Class {
        const std::vector<city::PointPair>* pairs;
        int lo, hi, cat;
        float minDist, maxDist;
    };
    const Class classes[] = {{&p.shortRange, 0, 1000, 1, city::kShortDropMin, city::kShortDropMax},
                             {&p.midRange, 1000, 2000, 2, city::kMidDropMin, city::kMidDropMax},
                             {&p.longRange, 2000, 3000, 3, city::kLongDropMin, 1e9f}};
    auto onRoad = [](const Vec3& q) {
        for (float line : city::kRoadLines)
            if (std::fabs(q.x - line) < 1e-3f || std::fabs(q.z - line) < 1e-3f) return true;
        return false;
    };
    for (const Class& c : classes)
        for (const city::PointPair& pair : *c.pairs) {
            EXPECT_TRUE(ids.insert(pair.id).second) << pair.id;
            EXPECT_GE(pair.id, c.lo);
            EXPECT_LT(pair.id, c.hi);
            EXPECT_EQ(pair.cat, c.cat);
            const float d = glm::distance(Vec2(pair.pick.position.x, pair.pick.position.z),
                                          Vec2(pair.drop.position.x, pair.drop.position.z));
            EXPECT_GE(d, c.minDist) << pair.id;
            EXPECT_LE(d, c.maxDist) << pair.id;
            EXPECT_TRUE(onRoad(pair.pick.position)) << pair.id;
            EXPECT_TRUE(onRoad(pair.drop.position)) << pair.id;
            all.push_back(pair.pick.position);
            all.push_back(pair.drop.position);
        }
    // No two trigger volumes overlap.
    for (std::size_t i = 0; i < all.size(); ++i)
        for (std::size_t j = i + 1; j < all.size(); ++j)
            EXPECT_GE(glm::distance(all[i], all[j]), city::kPointSpacing) << i << " " << j;

    const int candidates[] = {2, 2, 4, 2, 6, 5, 4, 4, 3, 6, 6, 4};
    for (int g = 0; g < 12; ++g)
        EXPECT_EQ(static_cast<int>(p.groups[static_cast<std::size_t>(g)].size()), candidates[g]) << g;
}

TEST(CityPlan, EveryCustomerCanBeDrivenHome) {
    RoadGraph g;
    city::buildRoadGraph(g);
    EXPECT_EQ(g.nodeCount(), 49);
    EXPECT_EQ(g.roadCount(), 84);
    RoadGraph::Route r;
    const city::Plan& p = city::plan();
    for (const auto* pairs : {&p.shortRange, &p.midRange, &p.longRange})
        for (const city::PointPair& pair : *pairs) {
            ASSERT_TRUE(g.plan(pair.pick.position, pair.pick.along, pair.drop.position, r)) << pair.id;
            EXPECT_LT(sharpestTurn(r), 100) << pair.id;
        }
}

}  // namespace
}  // namespace taxi
