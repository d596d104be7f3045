// Light: the sun. The renderer lights the scene with the first enabled
// directional light; it shines along its object's forward direction.
#pragma once

#include "platform/core/Component.h"
#include "platform/render/Color.h"

namespace taxi {

class Renderer;

class Light : public Component {
public:
    [[nodiscard]] const Color& color() const { return color_; }
    void setColor(const Color& c) { color_ = c; }
    [[nodiscard]] float intensity() const { return intensity_; }
    void setIntensity(float i) { intensity_ = i; }
    /// World direction the light travels.
    [[nodiscard]] Vec3 direction() const;

    void onEnable() final;
    void onDisable() final;

private:
    Color color_ = rgb(0xfff4e0);
    float intensity_ = 1;
    Renderer* registeredWith_ = nullptr;
};

}  // namespace taxi
