/*
 * Resolves a hit's body, object and transform through its collider pointer, so every accessor
 * needs a non-null collider.
 */
#include "platform/physics/RaycastHit.h"

#include "platform/core/GameObject.h"
#include "platform/physics/Collider.h"

namespace taxi {

Rigidbody* RaycastHit::rigidbody() const { return collider->attachedRigidbody(); }
GameObject& RaycastHit::gameObject() const { return collider->gameObject(); }
Transform& RaycastHit::transform() const { return collider->gameObject().transform(); }

}  // namespace taxi
