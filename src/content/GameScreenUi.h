// The game screen's "UI Root": HUD, pedals, steer and hand-brake buttons,
// speed bars, bonus button, statistics line, prompts, lower message banner,
// pause, game-over, control-option and fare panels and the eight tutorial
// pages, laid out with screen anchors so that phone landscape and desktop
// windows both fit. Carries the Controller_GUIController.
#pragma once

namespace taxi {

class Runtime;
class GameObject;

/// Builds "UI Root" with every path the game screen and the round controller look up.
GameObject& buildGameScreenUi(Runtime& runtime);

}  // namespace taxi
