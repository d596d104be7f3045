// KeyboardDriving: desktop keys on the same global press flags the game
// screen's pedals and steer buttons set: W or Up accelerate, S or Down brake,
// A/D or Left/Right steer, Space the hand brake. Flags change only when a
// key goes down or up, so touch and mouse buttons keep working beside it.
#pragma once

#include "platform/core/Component.h"

namespace taxi {

class KeyboardDriving : public Component {
public:
    [[nodiscard]] int executionOrder() const override { return kOrderInput; }
    void update() override;
};

}  // namespace taxi
