// DestroyTimerScript: removes its scene object a set time after it appeared
// (effects, skid patches).
#pragma once

#include "platform/core/Component.h"

namespace taxi {

class DestroyTimerScript : public Component {
public:
    float destroyAfter = 7;  ///< seconds
    float timer = 0;         ///< seconds so far

    void update() override;
};

}  // namespace taxi
