// Rotate: spins its scene object about the vertical at 100 degrees a second.
#pragma once

#include "platform/core/Component.h"
#include "platform/core/Math.h"

namespace taxi {

class Rotate : public Component {
public:
    void start() override;
    void update() override;

    /// The rotation angles it keeps, degrees (pitch, yaw, roll); the yaw grows.
    Vec3 angles{0};
};

}  // namespace taxi
