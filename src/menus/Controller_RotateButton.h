// Controller_RotateButton: spins its object about its own forward axis, 80
// degrees a second (menu decoration).
#pragma once

#include "platform/core/Component.h"

namespace taxi {

class Controller_RotateButton : public Component {
public:
    void update() override;
};

}  // namespace taxi
