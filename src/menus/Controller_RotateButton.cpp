#include "menus/Controller_RotateButton.h"

#include "platform/core/Time.h"
#include "platform/core/Transform.h"

namespace taxi {

void Controller_RotateButton::update() {
    // Euler angles taken from the forward direction, as the menu art expects.
    transform().rotate(transform().forward() * 80.0f * time().deltaTime(), Space::Self);
}

}  // namespace taxi
