/*
 * Spins its object about its own z axis, 2500 degrees a second.
 */
#include "menus/Controller_RotateTyre.h"

#include "platform/core/Time.h"
#include "platform/core/Transform.h"

namespace taxi {

void Controller_RotateTyre::update() { transform().rotate(Vec3(0, 0, 2500) * time().deltaTime(), Space::Self); }

}  // namespace taxi
