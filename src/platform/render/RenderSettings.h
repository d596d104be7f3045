// RenderSettings: a scene's ambient light, fog, sky and time of day. Put one on any object
// of the scene; without one the renderer uses these defaults.
#pragma once

#include "platform/core/Component.h"
#include "platform/render/Color.h"

namespace taxi {

enum class FogMode { Off, Linear, Exponential };
enum class TimeOfDay { Day, Dusk, Night };

class RenderSettings : public Component {
public:
    Color ambient = rgb(0x8090a0);        ///< light from the sky, on surfaces facing up
    Color ambientGround = rgb(0x5f5a52);  ///< light bounced off the ground, on surfaces facing down
    FogMode fogMode = FogMode::Off;
    Color fogColor = rgb(0xb8c8d8);  ///< also the sky's horizon colour
    float fogStart = 50;             ///< metres, linear fog
    float fogEnd = 400;              ///< metres, linear fog
    float fogDensity = 0.005f;       ///< per metre, exponential fog (exp2 falloff)
    Color skyTop = rgb(0x4d86c9);    ///< zenith colour of the sky gradient
    TimeOfDay timeOfDay = TimeOfDay::Day;
    /// How far lamps, lit windows and headlights are on: 0 by day, 1 at night.
    float nightLights = 0;
    /// Brightness of the frame before tone mapping.
    float exposure = 1;
};

}  // namespace taxi
