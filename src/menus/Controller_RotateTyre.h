// Controller_RotateTyre: spins its object about its own z axis, 2500
// degrees a second (menu decoration).
#pragma once

#include "platform/core/Component.h"

namespace taxi {

class Controller_RotateTyre : public Component {
public:
    void update() override;
};

}  // namespace taxi
