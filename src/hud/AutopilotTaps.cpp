#include "hud/AutopilotTaps.h"

#include "hud/Controller_GUIController.h"
#include "platform/core/GameObject.h"
#include "platform/core/Runtime.h"
#include "platform/core/Time.h"
#include "state/Controller_StaticValues.h"

namespace taxi {

using S = Controller_StaticValues;

void AutopilotTaps::start() {
    if (GameObject* root = runtime().findIncludingInactive("UI Root")) gui_ = root->getComponent<Controller_GUIController>();
}

void AutopilotTaps::tapThroughScreens(Controller_GUIController& gui) {
    tapTimer_ += time().deltaTime();
    if (tapTimer_ < tapDelay) return;
    tapTimer_ = 0;
    GameObject* tutorial = gui.tutorialParent.get();
    GameObject* options = gui.menu_ControlOption.get();
    if (tutorial && tutorial->activeSelf()) {
        gui.Clicked_Tutorial_Done();
    } else if (options && options->activeSelf()) {
        if (S::currentControl != 2) gui.Clicked_JoyStick();
        else gui.Clicked_OkControl();
    } else if (GameObject* fares = gui.menu_FareOption.get(); fares && fares->activeSelf()) {
        gui.Clicked_OkFare();
    }
}

void AutopilotTaps::update() {
    Controller_GUIController* gui = gui_.get();
    if (!gui) return;
    switch (S::currentGameState) {
        case S::GAME_IDLE: tapThroughScreens(*gui); break;
        case S::GAME_OVER:
            tapTimer_ += time().deltaTime();
            if (tapTimer_ > restartDelay && !gui->isInvoking("LoadGame")) {
                tapTimer_ = 0;
                gui->Clicked_Restart();
            }
            break;
        default: break;
    }
}

}  // namespace taxi
