// RoadGraph: the city's roads as junctions joined by two-way road segments,
// and the route planner of the autopilots: the shortest way along the
// right-hand lanes from a car's pose to a stop at a point on a road, with
// turn costs and smooth arcs through the junctions.
#pragma once

#include <vector>

#include "platform/core/Math.h"

namespace taxi {

class RoadGraph {
public:
    void clear();
    /// A junction at (x, z); returns its index.
    int addNode(const Vec2& position);
    /// A two-way road between two junctions.
    void addRoad(int a, int b);
    /// Distance of the lane centre to the right of a road's centre line, m.
    void setLaneOffset(float metres) { laneOffset_ = metres; }
    /// Where lanes leave and join a junction, from its centre, m (> lane offset).
    void setJunctionHalfWidth(float metres) { junctionHalf_ = metres; }

    [[nodiscard]] int nodeCount() const { return static_cast<int>(nodes_.size()); }
    [[nodiscard]] int roadCount() const { return static_cast<int>(roads_.size()); }

    struct Route {
        std::vector<Vec3> points;  ///< from the car to the stop, at ground height 0
        float length = 0;          ///< driving cost, m (turns included)
    };

    /// Plans from a car at `position` heading along `heading` to a stop at
    /// `target` (projected onto the nearest road). False without roads.
    /// `out` keeps its storage between plans.
    bool plan(const Vec3& position, const Vec3& heading, const Vec3& target, Route& out) const;

    /// Driving cost of plan() without building the points.
    [[nodiscard]] float cost(const Vec3& position, const Vec3& heading, const Vec3& target) const;

private:
    struct Road {
        int a, b;
        float length;
    };
    /// Directed lane: road r driven from a to b (forward) or back.
    struct Lane {
        int road;
        bool forward;
    };
    struct Place {
        int road = -1;
        float along = 0;
    };  // metres from road.a

    [[nodiscard]] Place nearestRoad(const Vec3& p) const;
    [[nodiscard]] int laneIndex(Lane l) const { return l.road * 2 + (l.forward ? 0 : 1); }
    [[nodiscard]] Lane laneAt(int index) const { return {index / 2, index % 2 == 0}; }
    [[nodiscard]] int fromNode(Lane l) const { return l.forward ? roads_[l.road].a : roads_[l.road].b; }
    [[nodiscard]] int toNode(Lane l) const { return l.forward ? roads_[l.road].b : roads_[l.road].a; }
    [[nodiscard]] Vec2 direction(Lane l) const;
    /// Metres along the lane from its start for a place on its road.
    [[nodiscard]] float alongLane(Lane l, float alongRoad) const;
    [[nodiscard]] Vec3 lanePoint(Lane l, float along) const;
    [[nodiscard]] float turnCost(Lane in, Lane out) const;
    void addTurn(Lane in, Lane out, std::vector<Vec3>& points) const;
    /// Dijkstra over lanes; fills the lane sequence and returns the cost (or a huge value).
    float search(const Vec3& position, const Vec3& heading, const Vec3& target, std::vector<int>* lanes,
                 float* startAlong, float* stopAlong) const;

    std::vector<Vec2> nodes_;
    std::vector<Road> roads_;
    std::vector<std::vector<int>> roadsAt_;  // roads touching each node
    float laneOffset_ = 3;
    float junctionHalf_ = 8;
    // Search scratch, sized to the graph (plans run between frames, not per step).
    mutable std::vector<float> dist_;
    mutable std::vector<int> previous_;
    mutable std::vector<char> done_;
    mutable std::vector<int> lanes_;  // the route being planned
};

}  // namespace taxi
