// "Scene_Garage": the showroom with the taxi turning on its stand, and the
// garage screen's "UI Root" with the Controller_Garage: handle buttons with
// level meters, the five option panels, the buy prompt, money and exit.
#pragma once

namespace taxi {

class Runtime;

void buildGarageScene(Runtime& runtime);

}  // namespace taxi
