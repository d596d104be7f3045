/*
 * Works out the city's layout once and hands it out read-only: blocks from the road lines, then
 * evenly spread spots on the roads, from which the point pairs and point groups are chosen. One
 * seeded generator and one placer serve the pair lists in turn, so the order of the steps shapes
 * the result. The road graph is filled from the same road lines.
 */
#include "content/CityPlan.h"

#include <algorithm>

#include "autopilot/RoadGraph.h"
#include "platform/core/Random.h"

namespace taxi::city {

namespace {

constexpr std::uint64_t kPlanSeed = 0x5eed0c17u;
constexpr int kLines = static_cast<int>(kRoadLines.size());
constexpr float kShortInset = 130;

BlockUse useOf(int ix, int iz) {
    if ((ix == 1 && iz == 1) || (ix == 4 && iz == 3)) return BlockUse::Plaza;
    if ((ix == 3 && iz == 4) || (ix == 2 && iz == 2)) return BlockUse::Park;
    return BlockUse::Buildings;
}

// The inset is 6 + 3 = 9 m from a road's centre line, so the first block runs from 19 to 81.
// Blocks are stored row by row, at iz * kBlocksPerSide + ix.
std::vector<Block> makeBlocks() {
    std::vector<Block> blocks;
    const float inset = kRoadHalfWidth + kSidewalkWidth;
    for (int iz = 0; iz < kBlocksPerSide; ++iz)
        for (int ix = 0; ix < kBlocksPerSide; ++ix) {
            Block b;
            b.ix = ix;
            b.iz = iz;
            b.use = useOf(ix, iz);
            b.min = {kRoadLines[ix] + inset, kRoadLines[iz] + inset};
            b.max = {kRoadLines[ix + 1] - inset, kRoadLines[iz + 1] - inset};
            blocks.push_back(b);
        }
    return blocks;
}

// Spots at 30 %, 50 % and 70 % of every road segment between two junctions.
std::vector<RoadSpot> makeSpots() {
    // 7 lines, 6 segments, 3 fractions and 2 directions give 252 spots; the segment from 10 to 90
    // has them at 34, 50 and 66.
    std::vector<RoadSpot> spots;
    const float fractions[] = {0.3f, 0.5f, 0.7f};
    for (int line = 0; line < kLines; ++line)
        for (int seg = 0; seg + 1 < kLines; ++seg)
            for (float f : fractions) {
                const float a = kRoadLines[seg] + f * (kRoadLines[seg + 1] - kRoadLines[seg]);
                spots.push_back({{a, 0, kRoadLines[line]}, {1, 0, 0}});  // east-west road
                spots.push_back({{kRoadLines[line], 0, a}, {0, 0, 1}});  // north-south road
            }
    return spots;
}

float flatDistance(const Vec3& a, const Vec3& b) { return glm::distance(Vec2(a.x, a.z), Vec2(b.x, b.z)); }

// Remembers each spot it has handed out, so points keep kPointSpacing apart across calls,
// whichever list they end up in.
class PointPlacer {
public:
    explicit PointPlacer(std::vector<RoadSpot> spots) : spots_(std::move(spots)) {}

    // A free spot, tried in the generator's order, whose distance from `from`
    // lies in the band (any distance without `from`).
    const RoadSpot* take(Random& random, const RoadSpot* from, float minDist, float maxDist, float inset = 0) {
        const int n = static_cast<int>(spots_.size());
        const int offset = random.range(0, n);
        for (int k = 0; k < n; ++k) {
            // Steps of 37 visit each spot exactly once, because 37 and 252 share no factor. A spot
            // count divisible by 37 would leave most spots untried.
            const RoadSpot& s = spots_[static_cast<std::size_t>((offset + k * 37) % n)];
            const Vec3& q = s.position;
            if (q.x < inset || q.z < inset || q.x > kSize - inset || q.z > kSize - inset) continue;
            if (from) {
                const float d = flatDistance(s.position, from->position);
                if (d < minDist || d > maxDist) continue;
            }
            if (!free(s)) continue;
            used_.push_back(s.position);
            return &s;
        }
        return nullptr;
    }

private:
    bool free(const RoadSpot& s) const {
        return std::all_of(used_.begin(), used_.end(),
                           [&](const Vec3& u) { return flatDistance(u, s.position) >= kPointSpacing; });
    }
    std::vector<RoadSpot> spots_;
    std::vector<Vec3> used_;
};

// Pick-ups and drops at least `inset` metres inside the city's edge.
void placePairs(PointPlacer& placer, Random& random, int count, int firstId, int cat, float minDist, float maxDist,
                float inset, std::vector<PointPair>& out) {
    // The limit of 20 tries per pair ends the loop when picks keep finding no drop, so a list may
    // come out shorter than `count`. Ids follow the list's length and so have no gaps.
    for (int guard = 0; static_cast<int>(out.size()) < count && guard < count * 20; ++guard) {
        const RoadSpot* pick = placer.take(random, nullptr, 0, 0, inset);
        if (!pick) break;
        const RoadSpot* drop = placer.take(random, pick, minDist, maxDist, inset);
        if (!drop) continue;  // the pick-up spot stays reserved; try another
        out.push_back({firstId + static_cast<int>(out.size()), *pick, *drop, cat});
    }
}

// Twelve regions, four columns by three rows; each group takes the sidewalk
// beside spots of its region, spread at least 25 m apart.
void placeGroups(const std::vector<RoadSpot>& spots, Plan& p) {
    const int counts[] = {2, 2, 4, 2, 6, 5, 4, 4, 3, 6, 6, 4};
    for (int g = 0; g < 12; ++g) {
        const int col = g % 4, row = g / 4;
        const float x0 = col * kSize / 4, x1 = (col + 1) * kSize / 4;
        const float z0 = row * kSize / 3, z1 = (row + 1) * kSize / 3;
        auto& group = p.groups[static_cast<std::size_t>(g)];
        for (const RoadSpot& s : spots) {
            if (static_cast<int>(group.size()) >= counts[g]) break;
            // Half-open bounds give a spot on a shared edge to one region only. The road's centre
            // is tested, not the sidewalk point, which may lie just across the edge.
            if (s.position.x < x0 || s.position.x >= x1 || s.position.z < z0 || s.position.z >= z1) continue;
            // For a road along (1, 0, 0) the right is (0, 0, -1), its south side; for a
            // north-south road it is the east side. The point lies 6 + 1.5 = 7.5 m from the centre
            // line, in the middle of the sidewalk.
            const Vec3 right(s.along.z, 0, -s.along.x);
            const Vec3 at = s.position + right * (kRoadHalfWidth + kSidewalkWidth * 0.5f);
            if (std::any_of(group.begin(), group.end(), [&](const Vec3& q) { return flatDistance(q, at) < 25; }))
                continue;
            group.push_back(at);
        }
    }
}

Plan makePlan() {
    Plan p;
    p.blocks = makeBlocks();
    const std::vector<RoadSpot> spots = makeSpots();
    // Each placePairs call advances this generator and reserves spots in the placer, so a changed
    // count or order moves the later pairs too. The groups draw no random numbers.
    Random random(kPlanSeed);
    PointPlacer placer(spots);
    // Long pairs first: they need the widest choice of far spots. Short trips
    // stay in the inner city, where the taxi begins its round.
    placePairs(placer, random, 13, 2000, 3, kLongDropMin, kSize * 2, 0, p.longRange);
    placePairs(placer, random, 12, 1000, 2, kMidDropMin, kMidDropMax, 0, p.midRange);
    placePairs(placer, random, 10, 0, 1, kShortDropMin, kShortDropMax, kShortInset, p.shortRange);
    placeGroups(spots, p);
    p.taxiStart = {kRoadLines[3] + kLaneOffset, 0, kRoadLines[1] + 20};
    p.taxiStartYaw = 0;
    return p;
}

}  // namespace

const Plan& plan() {
    static const Plan p = makePlan();
    return p;
}

void buildRoadGraph(RoadGraph& graph) {
    graph.clear();
    graph.setLaneOffset(kLaneOffset);
    graph.setJunctionHalfWidth(kJunctionHalfWidth);
    for (int iz = 0; iz < kLines; ++iz)
        for (int ix = 0; ix < kLines; ++ix) graph.addNode({kRoadLines[ix], kRoadLines[iz]});
    for (int iz = 0; iz < kLines; ++iz)
        for (int ix = 0; ix < kLines; ++ix) {
            // Nodes were added row by row, so column 3 of row 1 is node 10. Linking only east and
            // north adds each road once, and needs all the nodes in place first.
            const int n = iz * kLines + ix;
            if (ix + 1 < kLines) graph.addRoad(n, n + 1);
            if (iz + 1 < kLines) graph.addRoad(n, n + kLines);
        }
}

}  // namespace taxi::city
