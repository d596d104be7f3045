// Road bonuses and hazards of "Scene_Game": spinning time pickups on the
// roads, hydrants and posts on the sidewalks that the taxi can knock over,
// the effect templates ("Prefabs/CFX_Hit_B Blue", the spark) and the taxi's
// companion TaxiCompanion.
#pragma once

namespace taxi {

class Runtime;
class GameObject;

/// Path of the spark template spawned where the taxi hits something.
inline constexpr const char* kSparkTemplate = "Prefabs/Spark";

/// Registers the two effect templates (once per runtime).
void registerRoadsideEffects(Runtime& runtime);

/// Adds pickups, hydrants and posts, and the companion component on the taxi.
void buildRoadside(Runtime& runtime, GameObject& taxi);

}  // namespace taxi
