// The look of each time of day: the sun's (or moon's) colour and angle, the
// sky, the ambient light from sky and ground, fog, night lights and exposure.
#pragma once

#include <optional>
#include <string_view>

#include "platform/core/Math.h"
#include "platform/render/Color.h"
#include "platform/render/RenderSettings.h"

namespace taxi {

class Light;

struct TimeOfDayLook {
    Color sunColor;
    float sunIntensity = 1;
    Vec3 sunAngles{50, -40, 0};  ///< Euler degrees of the sun's object: pitch below the horizon, heading
    Color skyTop, horizon;       ///< the horizon is also the fog's colour
    Color ambientSky, ambientGround;
    float fogStart = 180, fogEnd = 650;
    float nightLights = 0;
    float exposure = 1;
};

[[nodiscard]] TimeOfDayLook timeOfDayLook(TimeOfDay time);

/// Sets the scene's settings and its sun to the time of day.
void applyTimeOfDay(TimeOfDay time, RenderSettings& settings, Light& sun);

/// "day", "dusk", "night".
[[nodiscard]] std::string_view timeOfDayName(TimeOfDay time);
[[nodiscard]] std::optional<TimeOfDay> parseTimeOfDay(std::string_view name);
/// The time of day a clock shows at this hour (0..23): night from 21 to 5,
/// dusk from 18 to 20 and at 5 and 6, day between.
[[nodiscard]] TimeOfDay timeOfDayAtHour(int hour);

}  // namespace taxi
