// AutopilotTaps: the autopilot's finger on the round's screens. Like a quick
// player it taps through the tutorial, picks the steer buttons in the control
// options, accepts the fare, and restarts after a game over; the driving is
// RoundAutopilot's.
#pragma once

#include "platform/core/Component.h"
#include "platform/core/Handle.h"

namespace taxi {

class Controller_GUIController;

class AutopilotTaps : public Component {
public:
    /// Seconds between taps on the screen's buttons.
    float tapDelay = 0.6f;
    /// Seconds the game-over screen shows before the restart tap.
    float restartDelay = 5;

    /// A finger on the screen: before what it drives, like the other controls.
    [[nodiscard]] int executionOrder() const override { return kOrderInput; }
    void start() override;
    void update() override;

private:
    void tapThroughScreens(Controller_GUIController& gui);

    Ref<Controller_GUIController> gui_;
    float tapTimer_ = 0;
};

}  // namespace taxi
