// The start-up scene: the global game state with the music source.
#pragma once

namespace taxi {

class Runtime;

void buildEngineScene(Runtime& runtime);

}  // namespace taxi
