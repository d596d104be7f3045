/*
 * Checks only the direct parent, so a collider nested deeper under "Car" is not matched; standing
 * still counts speed in every direction, vertical included.
 */
#include "round/TaxiContact.h"

#include "platform/core/GameObject.h"
#include "platform/physics/Collider.h"
#include "platform/physics/Rigidbody.h"

namespace taxi {

Rigidbody* taxiBodyOf(const Collider& collider) {
    GameObject* parent = collider.gameObject().parent();
    if (!parent || parent->name() != "Car") return nullptr;
    return parent->getComponent<Rigidbody>();
}

bool taxiStandsStill(const Rigidbody& body) { return glm::length(body.velocity()) < 1.0f; }

}  // namespace taxi
