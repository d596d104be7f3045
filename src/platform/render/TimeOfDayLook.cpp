/*
 * Turns a time of day into fixed light, sky and fog values and writes them into the scene's
 * settings and its sun. An hour or a name can be mapped to a TimeOfDay; applyTimeOfDay then looks
 * up that time's values and copies them over in one step, without blending from the previous time.
 * No state is kept between calls.
 */
#include "platform/render/TimeOfDayLook.h"

#include "platform/core/GameObject.h"
#include "platform/render/Light.h"

namespace taxi {

TimeOfDayLook timeOfDayLook(TimeOfDay time) {
    TimeOfDayLook l;
    switch (time) {
        case TimeOfDay::Day:
            // A warm sun high in the south-west, a cool blue sky light.
            l.sunColor = rgb(0xfff0d8);
            l.sunIntensity = 1.1f;
            l.sunAngles = {50, -40, 0};
            l.skyTop = rgb(0x3a78c4);
            l.horizon = rgb(0xc6d6e6);
            l.ambientSky = rgb(0x8fa0b8);
            l.ambientGround = rgb(0x6e675c);
            l.fogStart = 180, l.fogEnd = 650;
            l.nightLights = 0;
            l.exposure = 1;
            break;
        case TimeOfDay::Dusk:
            // The sun low in the west, orange; the sky purple above a glowing horizon.
            l.sunColor = rgb(0xff9a55);
            l.sunIntensity = 1.0f;
            // At a pitch of 11 degrees shadows are about 5 times an object's height (1 / tan 11),
            // against 0.84 times at the day's 50.
            l.sunAngles = {11, -75, 0};
            l.skyTop = rgb(0x34407a);
            l.horizon = rgb(0xe89a6c);
            l.ambientSky = rgb(0x6c6a92);
            l.ambientGround = rgb(0x574538);
            l.fogStart = 140, l.fogEnd = 560;
            l.nightLights = 0.6f;
            l.exposure = 1.05f;
            break;
        case TimeOfDay::Night:
            // A pale moon, a dark blue sky with the city's glow on the horizon.
            l.sunColor = rgb(0xa8bce8);
            l.sunIntensity = 0.22f;
            l.sunAngles = {38, 120, 0};
            l.skyTop = rgb(0x040916);
            l.horizon = rgb(0x1d2740);
            l.ambientSky = rgb(0x232d4a);
            l.ambientGround = rgb(0x1b1a20);
            l.fogStart = 90, l.fogEnd = 460;
            l.nightLights = 1;
            l.exposure = 1.15f;
            break;
    }
    return l;
}

void applyTimeOfDay(TimeOfDay time, RenderSettings& settings, Light& sun) {
    const TimeOfDayLook l = timeOfDayLook(time);
    settings.timeOfDay = time;
    settings.ambient = l.ambientSky;
    settings.ambientGround = l.ambientGround;
    settings.fogMode = FogMode::Linear;
    // Fog takes the horizon's colour so that distant things fade into the sky behind them.
    settings.fogColor = l.horizon;
    settings.fogStart = l.fogStart;
    settings.fogEnd = l.fogEnd;
    settings.skyTop = l.skyTop;
    settings.nightLights = l.nightLights;
    settings.exposure = l.exposure;
    sun.setType(LightType::Directional);
    sun.setColor(l.sunColor);
    sun.setIntensity(l.sunIntensity);
    sun.transform().setEulerAngles(l.sunAngles);
}

std::string_view timeOfDayName(TimeOfDay time) {
    switch (time) {
        case TimeOfDay::Day:
            return "day";
        case TimeOfDay::Dusk:
            return "dusk";
        case TimeOfDay::Night:
            return "night";
    }
    return "day";
}

std::optional<TimeOfDay> parseTimeOfDay(std::string_view name) {
    // Compares with timeOfDayName so that both directions share one spelling. The match is exact:
    // "Day" or an empty name gives nullopt.
    for (TimeOfDay t : {TimeOfDay::Day, TimeOfDay::Dusk, TimeOfDay::Night})
        if (name == timeOfDayName(t)) return t;
    return std::nullopt;
}

TimeOfDay timeOfDayAtHour(int hour) {
    // The % operator keeps the sign, so adding 24 lifts negative hours: -1 becomes 23, which is
    // Night, and 29 becomes 5, which is Dusk.
    hour = ((hour % 24) + 24) % 24;
    if (hour >= 21 || hour < 5) return TimeOfDay::Night;
    // Relies on the night test above: without it, 3 and 22 would count as dusk.
    if (hour >= 18 || hour < 7) return TimeOfDay::Dusk;
    return TimeOfDay::Day;
}

}  // namespace taxi
