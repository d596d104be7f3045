/*
 * Resolves the other side of a collision to its body's object when there is one, so a hit on a
 * car's child collider reports the car.
 */
#include "platform/physics/Collision.h"

#include "platform/core/GameObject.h"
#include "platform/physics/Collider.h"
#include "platform/physics/Rigidbody.h"

namespace taxi {

Rigidbody* Collision::rigidbody() const { return collider->attachedRigidbody(); }

GameObject& Collision::gameObject() const {
    const Rigidbody* b = rigidbody();
    return b ? b->gameObject() : collider->gameObject();
}

Transform& Collision::transform() const { return gameObject().transform(); }

}  // namespace taxi
