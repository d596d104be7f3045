// The traffic of "Scene_Game": waypoint loops round rectangles of blocks,
// driven clockwise on the inner lane (right-hand traffic, right turns only),
// a few physics cars with CarAI and the gliding cars and vans with
// Traffic_Mover.
#pragma once

#include <vector>

#include "platform/core/Math.h"

namespace taxi {

class Runtime;

/// Lane points of a clockwise loop round the road lines ix0..ix1 by iz0..iz1
/// (indices into city::kRoadLines), about `spacing` metres apart, corners rounded.
[[nodiscard]] std::vector<Vec3> trafficLoop(int ix0, int iz0, int ix1, int iz1, float spacing);

/// Which traffic a city gets: the round's mix by default.
struct TrafficMix {
    int physicsCars = 2;  ///< CarAI cars on wheel colliders
    bool gliding = true;  ///< the Traffic_Mover cars and vans; without them their loops carry physics cars
};

/// Adds the loops and the traffic on them to the scene.
void buildTraffic(Runtime& runtime, const TrafficMix& mix = {});

}  // namespace taxi
