/*
 * Registers an effect with the runtime's renderer on enable and removes it on disable, through the
 * renderer pointer remembered in between.
 */
#include "platform/render/ImageEffects.h"

#include "platform/core/Runtime.h"
#include "platform/render/Renderer.h"

namespace taxi {

void ImageEffect::onEnable() {
    registeredWith_ = runtime().service<Renderer>();
    if (registeredWith_) registeredWith_->addEffect(*this);
}

void ImageEffect::onDisable() {
    if (registeredWith_) registeredWith_->removeEffect(*this);
    registeredWith_ = nullptr;
}

}  // namespace taxi
