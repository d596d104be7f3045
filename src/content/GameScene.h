// "Scene_Game": the city, its pick-up and drop points, point groups,
// beacons and arrow, the taxi, the game screen and the round's controllers;
// with --autopilot the built-in driver plays.
#pragma once

namespace taxi {

class Runtime;

inline constexpr const char* kGameScene = "Scene_Game";

void buildGameScene(Runtime& runtime);

}  // namespace taxi
