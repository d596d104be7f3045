// "Scene_TestTrack": a closed loop to drive the taxi on: two straights of
// 1.8 km joined by curves, the east one clear for flat-out runs, a hill and a
// ramp on the west one, on a lawn ringed by a wall.
#pragma once

#include <vector>

#include "platform/core/Math.h"

namespace taxi {

class Runtime;

/// The loop's centre line, counter-clockwise seen from above, from the start line.
std::vector<Vec3> testTrackCentreLine();

void buildTestTrackScene(Runtime& runtime);

}  // namespace taxi
