// The game's scenes: every scene builder registered by name, and the choice
// of the scene the game opens after start-up.
#pragma once

#include <string>

namespace taxi {

class Runtime;

/// The start-up scene: it carries the objects that live for the whole run.
inline constexpr const char* kStartupScene = "Scene_Engine";

/// Registers every scene of the game with the runtime.
void registerScenes(Runtime& runtime);

/// The scene the game opens after start-up.
std::string firstScene(const Runtime& runtime);

}  // namespace taxi
