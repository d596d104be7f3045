/*
 * Matches lamps, light pools and glowing glass to the night level in RenderSettings. start applies
 * the level once; update calls show again only when it differs from shown_, the level last
 * applied.
 */
#include "content/NightLamps.h"

#include "platform/core/GameObject.h"
#include "platform/core/Runtime.h"
#include "platform/render/Light.h"
#include "platform/render/Material.h"
#include "platform/render/RenderSettings.h"

namespace taxi {

void NightLamps::start() {
    settings_ = runtime().findObjectOfType<RenderSettings>();
    show(settings_ ? settings_->nightLights : 0);
}

void NightLamps::update() {
    // The search repeats on each update until settings turn up; until then the level counts as 0.
    if (!settings_) settings_ = runtime().findObjectOfType<RenderSettings>();
    const float night = settings_ ? settings_->nightLights : 0;
    if (night != shown_) show(night);
}

void NightLamps::show(float nightLights) {
    const bool on = nightLights > 0;
    // Lights are touched only when on and off change, or while shown_ is negative: going from 0.4
    // to 0.6 leaves them alone.
    if (on != (shown_ > 0) || shown_ < 0)
        for (Light* l : lights)
            if (l) l->setEnabled(on);
    shown_ = nightLights;
    if (pools) pools->setActive(on);
    if (pool) {
        Color c = glow * (poolStrength * nightLights);
        // The scaling above also multiplied alpha, so it is set back to 1.
        c.a = 1;
        pool->setColor(c);
    }
    if (!glass) return;
    Color emission = glow * (on ? 3.0f * nightLights : 0.0f);
    emission.a = 1;
    glass->setColor(Material::kEmissionColor, emission);
}

}  // namespace taxi
