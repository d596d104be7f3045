// "Scene_Leaderboard": the ranked lists of the score service, with the mode
// and period tabs, the list board and the strip template "Prefabs/SetOfOne".
#pragma once

namespace taxi {

class Runtime;

inline constexpr const char* kLeaderboardScene = "Scene_Leaderboard";

void buildLeaderboardScene(Runtime& rt);

}  // namespace taxi
