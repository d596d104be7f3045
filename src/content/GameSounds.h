// The game's sounds, synthesised at start-up and registered as resources:
// "Sounds/engine", "Sounds/skid", "Sounds/wheel_knock", "Sounds/crash_light", "Sounds/crash_heavy"
// and the background music "Sounds/music".
#pragma once

#include <memory>

namespace taxi {

class Runtime;
struct AudioClip;

/// Makes the clips once per runtime; later calls do nothing.
void registerGameSounds(Runtime& runtime);

/// A registered clip, or null.
std::shared_ptr<const AudioClip> gameSound(Runtime& runtime, const char* path);

}  // namespace taxi
