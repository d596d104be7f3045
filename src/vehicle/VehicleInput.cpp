// The driver's axes: throttle from the press flags, steering from tilt or
// the steer buttons; the hand-brake button.
#include "platform/core/Runtime.h"
#include "platform/input/Input.h"
#include "state/Controller_StaticValues.h"
#include "vehicle/VehicleController.h"

namespace taxi {

using S = Controller_StaticValues;

void VehicleController::driverAxes() {
    if (kind_ == Kind::Player && beforeDriverInput) beforeDriverInput();
    const float dt = time().deltaTime();
    // Throttle, only while playing; otherwise it keeps its value.
    if (kind_ == Kind::Player && S::currentGameState == S::GAME_PLAY) {
        const float target = S::isAccPressed ? 1.0f : (S::isBrakePressed ? -1.0f : 0.0f);
        verticalInput = math::moveTowards(verticalInput, target, 3 * dt);
    }
    handBrakeButton = kind_ == Kind::Player && S::currentGameState == S::GAME_PLAY && S::isHBPressed;
    // Steering, whatever the game state.
    if (S::currentControl == 1) {
        const Input* input = runtime().service<Input>();
        const float tiltX = input ? input->acceleration().x : 0.0f;
        horizontalInput = math::clamp(tiltX * 1.2f, -1.0f, 1.0f);
    } else if (S::currentControl == 2) {
        if (S::isPressed)
            horizontalInput = math::moveTowards(horizontalInput, S::isRightPressed ? 1.0f : -1.0f, 2 * dt);
        else
            horizontalInput = math::moveTowards(horizontalInput, 0.0f, 10 * dt);
    }
}

}  // namespace taxi
