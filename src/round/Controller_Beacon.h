// Controller_Beacon: a marker that spins about its own up axis.
#pragma once

#include "platform/core/Component.h"

namespace taxi {

class Controller_Beacon : public Component {
public:
    void update() override;
};

}  // namespace taxi
