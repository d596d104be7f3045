// "Scene_Game": the city, its pick-up and drop points, point groups,
// beacons and arrow, the taxi, the game screen and the round's controllers;
// with --autopilot the built-in driver plays.
#pragma once

namespace taxi {

class Runtime;

inline constexpr const char* kGameScene = "Scene_Game";

struct TrafficMix;

void buildGameScene(Runtime& runtime);
/// The same city round with other traffic (the benchmarks' 13 physics cars).
void buildGameSceneWith(Runtime& runtime, const TrafficMix& traffic);

}  // namespace taxi
