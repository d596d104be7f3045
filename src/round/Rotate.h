// Rotate: spins its scene object about the vertical, 100 degrees a second unless set.
#pragma once

#include "platform/core/Component.h"
#include "platform/core/Math.h"

namespace taxi {

class Rotate : public Component {
public:
    void onEnable() override;
    void start() override;
    void update() override;

    float degreesPerSecond = 100;
    /// The rotation angles it keeps, degrees (pitch, yaw, roll); the yaw grows.
    Vec3 angles{0};
};

}  // namespace taxi
