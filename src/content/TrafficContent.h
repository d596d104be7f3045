// The traffic of "Scene_Game": waypoint loops round rectangles of blocks,
// driven clockwise on the inner lane (right-hand traffic, right turns only),
// a few physics cars with CarAI and the gliding cars and vans with
// Traffic_Mover.
#pragma once

#include <vector>

#include "platform/core/Math.h"

namespace taxi {

class Runtime;
class GameObject;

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

/// How many parked cars differ (shape × paint); variants past it repeat.
[[nodiscard]] int parkedCarVariants();

/// A parked car of variant `variant` (any number; shape and paint follow
/// from it) standing on the ground at the pose: the traffic's shared mesh of
/// its shape in its paint, lamps dark, and one static box collider on the
/// physics layer "CAR". Under `parent` when given.
GameObject& buildParkedCar(Runtime& runtime, int variant, const Vec3& position, const Quat& rotation,
                           GameObject* parent = nullptr);

}  // namespace taxi
