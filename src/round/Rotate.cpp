#include "round/Rotate.h"

#include "platform/core/GameObject.h"
#include "platform/core/Time.h"

namespace taxi {

namespace {
constexpr float kYawDegreesPerSecond = 100;
}

void Rotate::start() { angles = transform().eulerAngles(); }

void Rotate::update() {
    angles.y += kYawDegreesPerSecond * time().deltaTime();
    transform().setEulerAngles(angles);
}

}  // namespace taxi
