// "Scene_SubmitScore": the panel "Panel - SubmitBoard" that sends the high
// score under a name, a character icon and a star rating.
#pragma once

namespace taxi {

class Runtime;

inline constexpr const char* kSubmitScoreScene = "Scene_SubmitScore";

void buildSubmitScoreScene(Runtime& rt);

}  // namespace taxi
