// The city's traffic mixes: the round's (two physics cars, gliding cars and
// vans) and the benchmarks' thirteen physics cars (twelve here, the taxi is
// the thirteenth), spread over the loops.
#include <set>

#include "TrafficFixture.h"
#include "content/TrafficContent.h"
#include "traffic/CarAI.h"
#include "traffic/Traffic_Mover.h"

namespace taxi::test {
namespace {

struct TrafficMixTest : TrafficFixture {};

TEST_F(TrafficMixTest, EachMixBuildsItsCarsOnTheirLoops) {
    struct Case {
        TrafficMix mix;
        std::size_t physics, gliding;
    };
    const Case cases[] = {
        {TrafficMix{}, 2, 10},
        {TrafficMix{.physicsCars = 12, .gliding = false}, 12, 0},
        {TrafficMix{.physicsCars = 3, .gliding = false}, 3, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.physics);
        rt.clear();
        buildTraffic(rt, c.mix);
        std::vector<CarAI*> cars;
        std::vector<Traffic_Mover*> movers;
        rt.findObjectsOfType(cars);
        rt.findObjectsOfType(movers);
        EXPECT_EQ(cars.size(), c.physics);
        EXPECT_EQ(movers.size(), c.gliding);
        // No two physics cars start on the same spot.
        std::set<std::pair<int, int>> spots;
        for (const CarAI* car : cars) {
            const Vec3 p = car->transform().position();
            spots.insert({static_cast<int>(std::round(p.x)), static_cast<int>(std::round(p.z))});
        }
        EXPECT_EQ(spots.size(), cars.size());
    }
}

}  // namespace
}  // namespace taxi::test
