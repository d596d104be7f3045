// The city's fixed plan: a 500 × 500 m grid of two-lane roads with the
// south-west corner at the origin, the use of every block, and the places of
// the pick-up points, their drop points and the twelve point groups. Scene
// builders and the autopilot's road graph read the same plan.
#pragma once

#include <array>
#include <vector>

#include "platform/core/Math.h"

namespace taxi {

class RoadGraph;

namespace city {

inline constexpr float kSize = 500;
/// Centre lines of the roads, the same along x and z.
inline constexpr std::array<float, 7> kRoadLines{10, 90, 170, 250, 330, 410, 490};
inline constexpr float kRoadHalfWidth = 6;
/// Where the route planner keeps a car: right of the road's centre line, a
/// little inside the lane's middle so right turns clear the kerb corner.
inline constexpr float kLaneOffset = 2.5f;
inline constexpr float kSidewalkWidth = 3;
inline constexpr float kCurbHeight = 0.12f;
/// Where the route planner's lanes leave and join a junction, from its centre.
inline constexpr float kJunctionHalfWidth = 9.5f;
/// Radius of a point's trigger.
inline constexpr float kPointRadius = 6;
/// Blocks per side (between neighbouring road lines).
inline constexpr int kBlocksPerSide = static_cast<int>(kRoadLines.size()) - 1;

enum class BlockUse { Buildings, Park, Plaza };

struct Block {
    int ix = 0, iz = 0;  ///< column (west to east) and row (south to north)
    BlockUse use = BlockUse::Buildings;
    /// The plot inside the sidewalks: x, z of the south-west corner and the far corner.
    Vec2 min{0}, max{0};
};

/// A point on a road: the road's centre at the point and the road's direction.
struct RoadSpot {
    Vec3 position{0};
    Vec3 along{0, 0, 1};
};

/// A pick-up point with the drop point of its customer.
struct PointPair {
    int id = 0;
    RoadSpot pick, drop;
    int cat = 1;  ///< reward class of the drop point
};

struct Plan {
    std::vector<Block> blocks;
    std::vector<PointPair> shortRange, midRange, longRange;
    /// Candidate points of "Points_0" .. "Points_11", on the sidewalks.
    std::array<std::vector<Vec3>, 12> groups;
    /// Where the taxi starts, on the northbound lane of the middle avenue.
    Vec3 taxiStart{0};
    float taxiStartYaw = 0;
};

/// The plan, built once from fixed numbers (the same in every run).
[[nodiscard]] const Plan& plan();

/// Straight-line distance bands of the drops, metres from their pick-up.
inline constexpr float kShortDropMin = 60, kShortDropMax = 150;
inline constexpr float kMidDropMin = 200, kMidDropMax = 320;
inline constexpr float kLongDropMin = 360;
/// The closest two points' centres come to each other.
inline constexpr float kPointSpacing = 30;

/// Fills a road graph with the plan's junctions and road segments.
void buildRoadGraph(RoadGraph& graph);

}  // namespace city
}  // namespace taxi
