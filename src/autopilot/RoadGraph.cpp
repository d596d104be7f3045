/*
 * Plans driving routes over a graph of two-way roads, each split into two directed lanes. Nodes
 * are added before the roads that join them; a query then projects the car and the target onto
 * their nearest roads and runs Dijkstra with lanes as its states, so that turn costs and the car's
 * heading count. cost() returns only the price, while plan() also turns the lane sequence into
 * points to follow. Both write the same mutable scratch vectors although they are const, so
 * searches on one graph must run one at a time.
 */
#include "autopilot/RoadGraph.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace taxi {

namespace {

constexpr float kInfinity = std::numeric_limits<float>::infinity();
// Turn costs in metres of driving: the planner prefers straight on, then
// right turns (across no lane), then left turns; turning round is a last resort.
constexpr float kRightTurnCost = 5;
constexpr float kLeftTurnCost = 12;
// Finite on purpose: a dead end can still be left, but a detour less than 500 m dearer wins.
constexpr float kTurnRoundCost = 500;
// A stop closer ahead than this cannot be braked for: go round instead.
constexpr float kMinStopAhead = 12;
// How far ahead of the car the route joins its lane.
constexpr float kJoinAhead = 5;
constexpr int kArcSteps = 6;
// Points a turn adds at most (a quarter circle, or five through a U-turn).
constexpr std::size_t kMaxTurnPoints = std::max<std::size_t>(kArcSteps + 1, 5);

Vec2 rightOf(const Vec2& d) { return {d.y, -d.x}; }
Vec3 ground(const Vec2& p) { return {p.x, 0, p.y}; }

}  // namespace

void RoadGraph::clear() {
    nodes_.clear();
    roads_.clear();
    roadsAt_.clear();
}

int RoadGraph::addNode(const Vec2& position) {
    nodes_.push_back(position);
    roadsAt_.emplace_back();
    return static_cast<int>(nodes_.size()) - 1;
}

// Both nodes must exist already: their positions give the length, and their lists take the new
// road's index.
void RoadGraph::addRoad(int a, int b) {
    const int r = static_cast<int>(roads_.size());
    roads_.push_back({a, b, glm::distance(nodes_[a], nodes_[b])});
    roadsAt_[a].push_back(r);
    roadsAt_[b].push_back(r);
}

// The floor on the length makes a road between coinciding nodes yield a zero vector instead of a
// division by zero.
Vec2 RoadGraph::direction(Lane l) const {
    const Vec2 d = (nodes_[toNode(l)] - nodes_[fromNode(l)]) / std::max(roads_[l.road].length, 1e-4f);
    return d;
}

float RoadGraph::alongLane(Lane l, float alongRoad) const {
    return l.forward ? alongRoad : roads_[l.road].length - alongRoad;
}

Vec3 RoadGraph::lanePoint(Lane l, float along) const {
    const Vec2 d = direction(l);
    return ground(nodes_[fromNode(l)] + d * along + rightOf(d) * laneOffset_);
}

// Clamps the perpendicular foot to each road's ends; on a tie the road added first wins. Without
// roads the result keeps road -1, so search() returns before asking.
RoadGraph::Place RoadGraph::nearestRoad(const Vec3& p) const {
    Place best;
    float bestDist = kInfinity;
    const Vec2 q(p.x, p.z);
    for (int r = 0; r < roadCount(); ++r) {
        const Vec2 a = nodes_[roads_[r].a], b = nodes_[roads_[r].b];
        const Vec2 ab = b - a;
        const float len2 = std::max(glm::dot(ab, ab), 1e-8f);
        const float t = std::clamp(glm::dot(q - a, ab) / len2, 0.0f, 1.0f);
        const float d = glm::distance(q, a + ab * t);
        if (d < bestDist) {
            bestDist = d;
            best = {r, t * roads_[r].length};
        }
    }
    return best;
}

// A dot above 0.7 is within about 45 degrees of straight on, below -0.9 within about 26 degrees of
// reversal. In between, the cross product's sign picks the side: from (0, 1) to (1, 0) it is -1, a
// right turn.
float RoadGraph::turnCost(Lane in, Lane out) const {
    const Vec2 a = direction(in), b = direction(out);
    const float dot = glm::dot(a, b);
    if (dot > 0.7f) return 0;
    if (dot < -0.9f) return kTurnRoundCost;
    const float cross = a.x * b.y - a.y * b.x;
    return cross < 0 ? kRightTurnCost : kLeftTurnCost;
}

void RoadGraph::addTurn(Lane in, Lane out, std::vector<Vec3>& points) const {
    const Vec2 y = nodes_[toNode(in)];
    const Vec2 din = direction(in), dout = direction(out);
    const Vec2 rin = rightOf(din), rout = rightOf(dout);
    const float L = laneOffset_, J = junctionHalf_;
    const Vec2 exit = y - din * J + rin * L;
    const Vec2 entry = y + dout * J + rout * L;
    const float dot = glm::dot(din, dout);
    if (dot > 0.7f) {
        points.push_back(ground(exit));
        points.push_back(ground(entry));
        return;
    }
    if (dot < -0.9f) {
        // Round through the junction's width.
        points.push_back(ground(exit));
        // These three points swing from the incoming lane's side over the centre line to the other
        // side, which is the right-hand one once the car has reversed.
        points.push_back(ground(y + rin * L + din * (J * 0.4f)));
        points.push_back(ground(y + din * (J * 0.8f)));
        points.push_back(ground(y - rin * L + din * (J * 0.4f)));
        points.push_back(ground(entry));
        return;
    }
    // A quarter circle tangent to both lanes: it starts where the lane
    // leaves the junction zone and ends where the next one joins it.
    const float radius = J + glm::dot(rout, din) * L;
    // With L 3 and J 8 a right turn gets radius 8 - 3 = 5 and a left turn 8 + 3 = 11. Turning from
    // (0, 1) to (1, 0) at the origin, corner is (3, -3) and centre (8, -8), so the arc runs from
    // (3, -8) to (8, -3), the same points as exit and entry.
    const Vec2 corner = y + rin * L + rout * L;
    const Vec2 centre = corner - din * radius + dout * radius;
    for (int k = 0; k <= kArcSteps; ++k) {
        const float th = 0.5f * 3.14159265f * static_cast<float>(k) / kArcSteps;
        points.push_back(ground(centre + (-dout * std::cos(th) + din * std::sin(th)) * radius));
    }
}

float RoadGraph::search(const Vec3& position, const Vec3& heading, const Vec3& target, std::vector<int>* lanes,
                        float* startAlong, float* stopAlong) const {
    if (roads_.empty()) return kInfinity;
    const Place start = nearestRoad(position);
    const Place goal = nearestRoad(target);
    Lane first{start.road, true};
    if (glm::dot(direction(first), Vec2(heading.x, heading.z)) < 0) first.forward = false;
    const float s0 = alongLane(first, start.along);

    const int laneCount = roadCount() * 2;
    dist_.assign(static_cast<std::size_t>(laneCount), kInfinity);
    previous_.assign(static_cast<std::size_t>(laneCount), -1);
    done_.assign(static_cast<std::size_t>(laneCount), 0);

    float bestCost = kInfinity;
    int bestLane = -1, bestPrevious = -1;
    const Lane goalLanes[2] = {{goal.road, true}, {goal.road, false}};
    for (const Lane& g : goalLanes) {
        const float stop = alongLane(g, goal.along);
        // Only a stop well ahead on the car's own lane needs no junction: from 10 m, one at 30
        // costs 20, while one at 15 has to be reached by going round.
        if (laneIndex(g) == laneIndex(first) && stop >= s0 + kMinStopAhead && stop - s0 < bestCost) {
            bestCost = stop - s0;
            bestLane = laneIndex(g);
        }
    }
    // Only the rest of this lane is still to be driven. Its previous_ stays -1, which ends the
    // walk back below.
    dist_[static_cast<std::size_t>(laneIndex(first))] = roads_[first.road].length - s0;

    // Dijkstra over lanes; dist is the cost to the lane's far junction.
    for (;;) {
        int lane = -1;
        float d = kInfinity;
        for (int i = 0; i < laneCount; ++i)
            if (!done_[static_cast<std::size_t>(i)] && dist_[static_cast<std::size_t>(i)] < d) {
                d = dist_[static_cast<std::size_t>(i)];
                lane = i;
            }
        // Costs never fall along a route, so once the cheapest open lane costs as much as the best
        // stop, nothing better can follow.
        if (lane < 0 || d >= bestCost) break;
        done_[static_cast<std::size_t>(lane)] = 1;
        const Lane in = laneAt(lane);
        const int node = toNode(in);
        // The road just driven is listed here too and comes out as its opposite lane, which is how
        // turning round enters the search.
        for (int r : roadsAt_[static_cast<std::size_t>(node)]) {
            const Lane out{r, roads_[r].a == node};
            const float c = d + turnCost(in, out);
            // The stop lies part way along the lane, so it is priced apart from dist_. Its
            // predecessor goes into bestPrevious because the goal lane can be the first lane again
            // after a loop, and that lane's previous_ must stay -1.
            if (out.road == goal.road) {
                const float total = c + alongLane(out, goal.along);
                if (total < bestCost) {
                    bestCost = total;
                    bestLane = laneIndex(out);
                    bestPrevious = lane;
                }
            }
            const float full = c + roads_[r].length;
            const int o = laneIndex(out);
            if (full < dist_[static_cast<std::size_t>(o)]) {
                dist_[static_cast<std::size_t>(o)] = full;
                previous_[static_cast<std::size_t>(o)] = lane;
            }
        }
    }
    if (bestLane < 0) return kInfinity;
    if (lanes) {
        lanes->clear();
        lanes->push_back(bestLane);
        for (int l = bestPrevious; l >= 0; l = previous_[static_cast<std::size_t>(l)]) lanes->push_back(l);
        std::reverse(lanes->begin(), lanes->end());
    }
    if (startAlong) *startAlong = s0;
    if (stopAlong) *stopAlong = alongLane(laneAt(bestLane), goal.along);
    return bestCost;
}

float RoadGraph::cost(const Vec3& position, const Vec3& heading, const Vec3& target) const {
    return search(position, heading, target, nullptr, nullptr, nullptr);
}

bool RoadGraph::plan(const Vec3& position, const Vec3& heading, const Vec3& target, Route& out) const {
    // Sized once for the longest route (every lane, each turn a few points):
    // planning while driving does not allocate.
    const std::size_t lanesMax = static_cast<std::size_t>(roadCount()) * 2;
    if (lanes_.capacity() < lanesMax) lanes_.reserve(lanesMax);
    if (out.points.capacity() < lanesMax * kMaxTurnPoints + 4) out.points.reserve(lanesMax * kMaxTurnPoints + 4);
    std::vector<int>& lanes = lanes_;
    float s0 = 0, stop = 0;
    out.points.clear();
    out.length = search(position, heading, target, &lanes, &s0, &stop);
    if (!std::isfinite(out.length)) return false;
    out.points.push_back({position.x, 0, position.z});
    const Lane first = laneAt(lanes.front());
    // The joining point must come before the stop or the junction zone, or the path would double
    // back. On a 100 m road with a half width of 8 the limit is 92: a car at 85 joins at 90, one
    // at 90 goes straight to the turn.
    const float firstEnd = lanes.size() == 1 ? stop : roads_[first.road].length - junctionHalf_;
    if (s0 + kJoinAhead < firstEnd) out.points.push_back(lanePoint(first, s0 + kJoinAhead));
    for (std::size_t i = 1; i < lanes.size(); ++i) addTurn(laneAt(lanes[i - 1]), laneAt(lanes[i]), out.points);
    out.points.push_back(lanePoint(laneAt(lanes.back()), stop));
    return true;
}

}  // namespace taxi
