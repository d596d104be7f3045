/*
 * Derives the target's active state from the prompt's after each update; with no prompt the target
 * is shown.
 */
#include "menus/HideUnderPrompt.h"

#include "platform/core/GameObject.h"

namespace taxi {

void HideUnderPrompt::lateUpdate() {
    GameObject* t = target.get();
    const GameObject* p = prompt.get();
    if (!t) return;
    const bool show = !(p && p->activeSelf());
    if (t->activeSelf() != show) t->setActive(show);
}

}  // namespace taxi
