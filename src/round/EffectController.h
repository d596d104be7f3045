// EffectController: switches the camera's image effects with the graphics
// quality: on above level 2, off at 2 and below. Each effect is optional.
#pragma once

#include "platform/core/Component.h"
#include "platform/core/Handle.h"

namespace taxi {

class EffectController : public Component {
public:
    // Set with the scene; any may be missing.
    Ref<Component> generate2dReflection, glowEffect, motionBlur, colorCorrection;

    /// Whether effects run at a quality level.
    [[nodiscard]] static bool effectsOnAt(int qualityLevel) { return qualityLevel > 2; }

    void update() override;
};

}  // namespace taxi
