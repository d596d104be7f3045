// NightLamps: switches the street lamps with the scene's night lights: their
// point lights are on, their heads glow and their pools of light lie on the
// ground while RenderSettings::nightLights is above zero; by day all are off
// and the pools are not drawn.
#pragma once

#include <memory>
#include <vector>

#include "platform/core/Component.h"
#include "platform/render/Color.h"

namespace taxi {

class GameObject;
class Light;
class Material;
class RenderSettings;

class NightLamps : public Component {
public:
    void start() override;
    void update() override;

    std::vector<Light*> lights;
    /// The lamp heads' material: its emission follows the night lights.
    std::shared_ptr<Material> glass;
    /// The pools' material (added light) and the object holding their meshes.
    std::shared_ptr<Material> pool;
    GameObject* pools = nullptr;
    Color glow = rgb(0xffd89a);
    /// How bright a pool is at its middle at full night.
    float poolStrength = 0.55f;

    /// Whether the lamps are lit now.
    [[nodiscard]] bool lit() const { return shown_ > 0; }

private:
    void show(float nightLights);

    RenderSettings* settings_ = nullptr;
    float shown_ = -1;
};

}  // namespace taxi
