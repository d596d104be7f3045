#include "round/Rotate.h"

#include "platform/core/GameObject.h"
#include "platform/core/Time.h"

namespace taxi {

// Switched on again (a pooled effect shown elsewhere): from its new pose.
void Rotate::onEnable() { angles = transform().eulerAngles(); }

void Rotate::start() { angles = transform().eulerAngles(); }

void Rotate::update() {
    angles.y += degreesPerSecond * time().deltaTime();
    transform().setEulerAngles(angles);
}

}  // namespace taxi
