// A stand-in "Scene_MainMenu" until the menus exist: a title and a PLAY
// button that starts a round with the tutorial, so the game screen's
// main-menu button has somewhere to go and a way back.
#pragma once

namespace taxi {

class Runtime;

void buildMenuPlaceholderScene(Runtime& runtime);

}  // namespace taxi
