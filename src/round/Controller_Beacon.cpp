/*
 * Turns the object 50 degrees a second about its own up axis, whatever the frame rate.
 */
#include "round/Controller_Beacon.h"

#include "platform/core/Time.h"
#include "platform/core/Transform.h"

namespace taxi {

void Controller_Beacon::update() { transform().rotate(Vec3(0, 50 * time().deltaTime(), 0), Space::Self); }

}  // namespace taxi
