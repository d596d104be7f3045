#include "round/Controller_ArrowDirection.h"

#include "platform/core/GameObject.h"
#include "platform/core/Transform.h"

namespace taxi {

void Controller_ArrowDirection::update() {
    GameObject* target = destination_Transform.get();
    if (!target || !target->activeInHierarchy()) target = source_Transform.get();
    if (!target || !target->activeInHierarchy()) return;
    // Turned about the vertical only: the beacon's foot lies below the road,
    // and the needle over the roof should lie flat.
    Vec3 at = target->transform().position();
    at.y = transform().position().y;
    transform().lookAt(at);
}

}  // namespace taxi
