#include "round/DestroyTimerScript.h"

#include "platform/core/GameObject.h"
#include "platform/core/Runtime.h"

namespace taxi {

void DestroyTimerScript::update() {
    timer += time().deltaTime();
    if (timer >= destroyAfter && !gameObject().destroyPending()) runtime().destroy(gameObject());
}

}  // namespace taxi
