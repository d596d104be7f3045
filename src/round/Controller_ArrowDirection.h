// Controller_ArrowDirection: an arrow that turns (about the vertical) toward the active beacon, the
// destination first; with neither active it keeps its direction.
#pragma once

#include "platform/core/Component.h"
#include "platform/core/Handle.h"

namespace taxi {

class Controller_ArrowDirection : public Component {
public:
    ObjectRef destination_Transform;  ///< the destination beacon, set with the scene
    ObjectRef source_Transform;       ///< the pick-up beacon, set with the scene

    void update() override;
};

}  // namespace taxi
