/*
 * Ties a collider to the physics world while it is enabled and vets its settings. A setter that
 * accepts a new value stores it and calls shapeChanged(), which marks the shape stale and tells
 * the world, if there is one. A refused value leaves the old setting in place and costs at most
 * one log line per collider.
 */
#include "platform/physics/Collider.h"

#include <btBulletCollisionCommon.h>

#include <cmath>

#include "common/Log.h"
#include "platform/core/GameObject.h"
#include "platform/core/Runtime.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/physics/Rigidbody.h"

namespace taxi {

Collider::Collider() = default;
// Defined here because the header only forward-declares the Bullet types held by unique_ptr, and
// deleting them needs the complete types.
Collider::~Collider() = default;

void Collider::onEnable() {
    if (world_) return;
    if (auto* world = runtime().service<PhysicsWorld>())
        world->addCollider(*this);
    else
        log().print("Collider on \"", gameObject().name(), "\" has no physics world");
}

void Collider::onDisable() {
    if (world_) world_->removeCollider(*this);
}

void Collider::setTrigger(bool trigger) {
    if (trigger_ == trigger) return;
    trigger_ = trigger;
    shapeChanged();
}

void Collider::setCenter(const Vec3& center) {
    if (!math::isFinite(center)) return refuse("center");
    center_ = center;
    shapeChanged();
}

void Collider::setFriction(float friction) {
    if (!std::isfinite(friction) || friction < 0) return refuse("friction");
    friction_ = friction;
    shapeChanged();
}

void Collider::setRestitution(float restitution) {
    if (!std::isfinite(restitution) || restitution < 0 || restitution > 1) return refuse("restitution");
    restitution_ = restitution;
    shapeChanged();
}

void Collider::shapeChanged() {
    shapeDirty_ = true;
    if (world_) world_->colliderChanged(*this);
}

void Collider::refuse(const char* what) {
    if (refusedLogged_) return;
    refusedLogged_ = true;
    log().print("Collider on \"", gameObject().name(), "\": refused ", what, " setting");
}

}  // namespace taxi
