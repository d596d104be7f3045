/*
 * Keeps the light registered with the runtime's renderer while enabled; without a renderer both
 * callbacks do nothing. Its direction follows the object's transform.
 */
#include "platform/render/Light.h"

#include "platform/core/Runtime.h"
#include "platform/render/Renderer.h"

namespace taxi {

Vec3 Light::direction() const { return transform().forward(); }

void Light::onEnable() {
    registeredWith_ = runtime().service<Renderer>();
    if (registeredWith_) registeredWith_->addLight(*this);
}

void Light::onDisable() {
    if (registeredWith_) registeredWith_->removeLight(*this);
    registeredWith_ = nullptr;
}

}  // namespace taxi
