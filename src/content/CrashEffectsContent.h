// The taxi's crash effects in a round: CrashEffects with its spark and chip
// materials and its knock and crunch.
#pragma once

namespace taxi {

class Runtime;
class GameObject;

/// Adds CrashEffects to the taxi; registers the game's sounds when missing.
void addCrashEffects(Runtime& runtime, GameObject& car);

}  // namespace taxi
