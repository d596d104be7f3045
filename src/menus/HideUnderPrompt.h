// HideUnderPrompt: keeps an object hidden while a prompt is open. Put it on
// an object that stays active (the menu page) and point it at a child drawn
// by the immediate-mode GUI, which would otherwise show over the prompt.
#pragma once

#include "platform/core/Component.h"
#include "platform/core/Handle.h"

namespace taxi {

class HideUnderPrompt : public Component {
public:
    /// The object switched off while the prompt is open and on again after.
    ObjectRef target;
    /// The prompt; while it is active, `target` is not.
    ObjectRef prompt;

    void lateUpdate() override;
};

}  // namespace taxi
