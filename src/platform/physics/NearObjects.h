// The objects near a cast: the bodies and the static colliders through their
// grids, in place of Bullet's walk of its broadphase tree. Internal to the
// physics module.
#pragma once

#include <btBulletDynamicsCommon.h>

#include "platform/physics/Collider.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/physics/Rigidbody.h"

namespace taxi {

template <typename Visit>
void PhysicsWorld::forEachNear(const btVector3& lo, const btVector3& hi, bool statics, Visit&& visit) {
    if (nearStale_) rebuildNearObjects();
    if (movingStale_) {
        movingStale_ = false;
        if (!movingGrid_.refresh()) movingGrid_.build(movingObjects_);
    }
    movingGrid_.queryInOrder(lo, hi, visit);
    if (statics) staticGrid_.query(lo, hi, visit);
}

template <typename Callback>
void PhysicsWorld::rayNear(const btVector3& from, const btVector3& to, Callback& cb) {
    btVector3 lo = from, hi = from;
    lo.setMin(to);
    hi.setMax(to);
    const btTransform fromT(btMatrix3x3::getIdentity(), from), toT(btMatrix3x3::getIdentity(), to);
    forEachNear(lo, hi, true, [&](btCollisionObject& o) {
        if (cb.m_closestHitFraction == 0 || !cb.needsCollision(o.getBroadphaseHandle())) return;
        btCollisionWorld::rayTestSingle(fromT, toT, &o, o.getCollisionShape(), o.getWorldTransform(), cb);
    });
}

template <typename Shape, typename Callback>
void PhysicsWorld::sweepNear(const Shape& shape, const btTransform& from, const btTransform& to, Callback& cb,
                             float allowedPenetration, bool statics) {
    // The shape's bounds at its start rotation, swept along the segment.
    btVector3 lo, hi;
    shape.getAabb(btTransform(from.getBasis()), lo, hi);
    btVector3 a = from.getOrigin(), b = from.getOrigin();
    a.setMin(to.getOrigin());
    b.setMax(to.getOrigin());
    lo += a;
    hi += b;
    forEachNear(lo, hi, statics, [&](btCollisionObject& o) {
        if (cb.m_closestHitFraction == 0 || !cb.needsCollision(o.getBroadphaseHandle())) return;
        btCollisionWorld::objectQuerySingle(&shape, from, to, &o, o.getCollisionShape(), o.getWorldTransform(), cb,
                                            allowedPenetration);
    });
}

}  // namespace taxi
