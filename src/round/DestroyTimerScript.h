// DestroyTimerScript: removes its scene object a set time after it appeared
// (effects, skid patches); or, for an effect kept in a pool, switches it off.
#pragma once

#include "platform/core/Component.h"

namespace taxi {

class DestroyTimerScript : public Component {
public:
    float destroyAfter = 7;  ///< seconds
    float timer = 0;         ///< seconds so far
    /// Switch the object off instead, to be shown again (a pooled template's tree).
    bool hideWhenDone = false;

    void onEnable() override;
    void update() override;
};

}  // namespace taxi
