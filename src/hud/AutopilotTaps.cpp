/*
 * Presses the round's screen buttons by itself, so that a round can begin and restart without a
 * player. start() looks up the GUI controller on "UI Root"; without it update() does nothing.
 * While the game is idle or over, one shared timer paces the taps, and those on the opening
 * screens go through the UI's click queue where that is possible.
 */
#include "hud/AutopilotTaps.h"

#include <string_view>

#include "hud/Controller_GUIController.h"
#include "platform/core/GameObject.h"
#include "platform/core/Runtime.h"
#include "platform/core/Time.h"
#include "platform/ui/Button.h"
#include "platform/ui/UiSystem.h"
#include "state/Controller_StaticValues.h"

namespace taxi {

using S = Controller_StaticValues;

namespace {

// The button of a screen, by the name of its object anywhere below the screen.
Button* buttonIn(const GameObject* screen, std::string_view name) {
    if (!screen) return nullptr;
    for (GameObject* child : screen->children()) {
        // Depth first, and the first match wins. A child of the right name without a Button does
        // not end the search; its own children are tried next.
        if (child->name() == name)
            if (Button* b = child->getComponent<Button>()) return b;
        if (Button* b = buttonIn(child, name)) return b;
    }
    return nullptr;
}

// A tap on the screen's button where the widgets route pointers, so that it
// arrives as a player's tap does (and a round recording holds it); without
// widgets the handler is called.
template <typename Handler>
void tapOrCall(Runtime& runtime, const GameObject* screen, std::string_view name, Controller_GUIController& gui,
               Handler handler) {
    UiSystem* ui = runtime.service<UiSystem>();
    Button* button = buttonIn(screen, name);
    if (ui && button)
        ui->queueClick(*button);
    else
        (gui.*handler)();
}

}  // namespace

void AutopilotTaps::start() {
    if (GameObject* root = runtime().findIncludingInactive("UI Root"))
        gui_ = root->getComponent<Controller_GUIController>();
}

void AutopilotTaps::tapThroughScreens(Controller_GUIController& gui) {
    tapTimer_ += time().deltaTime();
    if (tapTimer_ < tapDelay) return;
    // The timer restarts even when no screen is open, so a newly opened one may wait up to
    // tapDelay for its tap.
    tapTimer_ = 0;
    GameObject* tutorial = gui.tutorialParent.get();
    GameObject* options = gui.menu_ControlOption.get();
    if (tutorial && tutorial->activeSelf()) {
        tapOrCall(runtime(), tutorial, "Done", gui, &Controller_GUIController::Clicked_Tutorial_Done);
    } else if (options && options->activeSelf()) {
        // Takes two taps: the first picks control_2, and once currentControl is 2, a later one
        // presses Ok.
        if (S::currentControl != 2)
            tapOrCall(runtime(), options, "control_2", gui, &Controller_GUIController::Clicked_JoyStick);
        else
            tapOrCall(runtime(), options, "Ok", gui, &Controller_GUIController::Clicked_OkControl);
    } else if (GameObject* fares = gui.menu_FareOption.get(); fares && fares->activeSelf()) {
        tapOrCall(runtime(), fares, "OkFare", gui, &Controller_GUIController::Clicked_OkFare);
    }
}

void AutopilotTaps::update() {
    Controller_GUIController* gui = gui_.get();
    if (!gui) return;
    switch (S::currentGameState) {
        case S::GAME_IDLE:
            tapThroughScreens(*gui);
            break;
        case S::GAME_OVER:
            tapTimer_ += time().deltaTime();
            // While "LoadGame" is pending a restart is already under way, so it is not asked for
            // again.
            if (tapTimer_ > restartDelay && !gui->isInvoking("LoadGame")) {
                tapTimer_ = 0;
                gui->Clicked_Restart();
            }
            break;
        default:
            break;
    }
}

}  // namespace taxi
