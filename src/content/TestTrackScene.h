// "Scene_TestTrack": a closed loop to drive the taxi on: two long straights
// joined by curves, a ramp on one straight and a hill on the other.
#pragma once

#include <vector>

#include "platform/core/Math.h"

namespace taxi {

class Runtime;

/// The loop's centre line, counter-clockwise seen from above, from the start line.
std::vector<Vec3> testTrackCentreLine();

void buildTestTrackScene(Runtime& runtime);

}  // namespace taxi
