// NightLamps: switches the street lamps with the scene's night lights: their
// point lights are on and their heads glow while RenderSettings::nightLights
// is above zero, and both are off by day.
#pragma once

#include <memory>
#include <vector>

#include "platform/core/Component.h"
#include "platform/render/Color.h"

namespace taxi {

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
    Color glow = rgb(0xffd89a);

    /// Whether the lamps are lit now.
    [[nodiscard]] bool lit() const { return shown_ > 0; }

private:
    void show(float nightLights);

    RenderSettings* settings_ = nullptr;
    float shown_ = -1;
};

}  // namespace taxi
