// Road bonuses and hazards of "Scene_Game": spinning time pickups on the
// roads, hydrants and posts on the sidewalks that the taxi can knock over,
// the pick-up burst template ("Prefabs/CFX_Hit_B Blue") and the taxi's
// companion TaxiCompanion.
#pragma once

namespace taxi {

class Runtime;
class GameObject;

/// Registers the pick-up burst template (once per runtime).
void registerRoadsideEffects(Runtime& runtime);

/// Adds pickups, hydrants and posts, and the companion component on the taxi.
void buildRoadside(Runtime& runtime, GameObject& taxi);

}  // namespace taxi
