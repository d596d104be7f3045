#include "round/Controller_ArrowDirection.h"

#include "platform/core/GameObject.h"

namespace taxi {

void Controller_ArrowDirection::update() {
    GameObject* target = destination_Transform.get();
    if (!target || !target->activeInHierarchy()) target = source_Transform.get();
    if (!target || !target->activeInHierarchy()) return;
    transform().lookAt(target->transform());
}

}  // namespace taxi
