// PhysicsLink: a collider's or body's watch on its transform, so that the
// world syncs only what moved or changed layer since the last sync. Internal.
#pragma once

#include "platform/core/Transform.h"

namespace taxi {

class Collider;
class PhysicsWorld;
class Rigidbody;

struct PhysicsLink final : TransformWatcher {
    PhysicsWorld* world = nullptr;
    Collider* collider = nullptr;  // one of the two
    Rigidbody* body = nullptr;
    bool queued = false;  // in the world's list of changes

    void watchedTransformChanged() override;
};

}  // namespace taxi
