// "Scene_Splash": the title screen with its start button, the splash
// privacy prompt (until accepted once) and the daily bonus panel.
#pragma once

namespace taxi {

class Runtime;

void buildSplashScene(Runtime& runtime);

}  // namespace taxi
