// Image effects: full-screen passes over what the cameras drew, before the
// 2D layers. Put them on any object; each runs while it is enabled (the
// round's effect controller switches them with the graphics quality).
#pragma once

#include "platform/core/Component.h"

namespace taxi {

class Renderer;

enum class ImageEffectKind { ColorCorrection, Glow, MotionBlur };

class ImageEffect : public Component {
public:
    [[nodiscard]] virtual ImageEffectKind kind() const = 0;
    void onEnable() final;
    void onDisable() final;

private:
    Renderer* registeredWith_ = nullptr;
};

/// A colour grade: saturation and contrast around mid grey, and a warm tint.
class ColorCorrection final : public ImageEffect {
public:
    float saturation = 1.12f;  ///< 1: unchanged, 0: grey
    float contrast = 1.06f;    ///< 1: unchanged
    float warmth = 0.03f;      ///< red up and blue down by this fraction
    [[nodiscard]] ImageEffectKind kind() const override { return ImageEffectKind::ColorCorrection; }
};

/// Bright parts bleed light around them.
class GlowEffect final : public ImageEffect {
public:
    float threshold = 0.93f;  ///< brightest channel from which a pixel glows
    float intensity = 0.35f;  ///< how much of the blurred glow is added
    [[nodiscard]] ImageEffectKind kind() const override { return ImageEffectKind::Glow; }
};

/// Each frame keeps a share of the one before, so fast movement smears.
class MotionBlur final : public ImageEffect {
public:
    float blurAmount = 0.25f;  ///< share of the previous frame, 0 to 0.9
    [[nodiscard]] ImageEffectKind kind() const override { return ImageEffectKind::MotionBlur; }
};

}  // namespace taxi
