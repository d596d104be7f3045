// GameScreen: what the round controller asks of the game screen on the scene
// object "UI Root". The screen's controller implements it; the round does
// not depend on the screen's module.
#pragma once

#include "platform/core/Component.h"

namespace taxi {

class GameScreen : public Component {
public:
    /// The round is over (the state is already GAME_OVER): show the game-over panel.
    virtual void SetGameOver() = 0;
};

}  // namespace taxi
