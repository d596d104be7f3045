/*
 * Applies the quality level to the effects every frame, so a changed level shows at the next
 * update; without the quality service, kDefaultLevel decides.
 */
#include "round/EffectController.h"

#include "platform/core/Runtime.h"
#include "platform/render/QualitySettings.h"

namespace taxi {

void EffectController::update() {
    const QualitySettings* quality = runtime().service<QualitySettings>();
    const bool on = effectsOnAt(quality ? quality->level() : QualitySettings::kDefaultLevel);
    for (const Ref<Component>* effect : {&generate2dReflection, &glowEffect, &motionBlur, &colorCorrection})
        if (Component* c = effect->get()) c->setEnabled(on);
}

}  // namespace taxi
