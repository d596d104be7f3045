// Light: the sun, a lamp or a headlight. The renderer lights the scene with
// the first enabled directional light (the sun, shining along its object's
// forward direction); point and spot lights reach `range` metres, spots along
// the forward direction within `spotAngle` degrees (full cone).
#pragma once

#include "platform/core/Component.h"
#include "platform/render/Color.h"

namespace taxi {

class Renderer;

enum class LightType { Directional, Point, Spot };

class Light : public Component {
public:
    [[nodiscard]] LightType type() const { return type_; }
    void setType(LightType t) { type_ = t; }
    [[nodiscard]] float range() const { return range_; }
    void setRange(float metres) { range_ = metres; }
    [[nodiscard]] float spotAngle() const { return spotAngle_; }
    void setSpotAngle(float degrees) { spotAngle_ = degrees; }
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
    LightType type_ = LightType::Directional;
    float range_ = 10;
    float spotAngle_ = 60;
    Renderer* registeredWith_ = nullptr;
};

}  // namespace taxi
