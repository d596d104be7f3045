/*
 * Adds up frame time and, once destroyAfter is reached, switches the object off for reuse or
 * destroys it.
 */
#include "round/DestroyTimerScript.h"

#include "platform/core/GameObject.h"
#include "platform/core/Runtime.h"

namespace taxi {

void DestroyTimerScript::onEnable() {
    // Otherwise a reused object would keep its expired time and vanish on its first update.
    if (hideWhenDone) timer = 0;  // shown again: a new life
}

void DestroyTimerScript::update() {
    timer += time().deltaTime();
    if (timer < destroyAfter) return;
    if (hideWhenDone)
        gameObject().setActive(false);
    else if (!gameObject().destroyPending())
        runtime().destroy(gameObject());
}

}  // namespace taxi
