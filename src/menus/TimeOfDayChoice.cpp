/*
 * Decides which time of day a round gets. A mode comes from the launch options if they name a
 * valid one, otherwise from the settings store, and roundTimeOfDay turns it into a TimeOfDay,
 * reading the local clock if the mode asks for it. Choosing a mode writes the store and empties
 * the launch option, so that later lookups reach the stored value.
 */
#include "menus/TimeOfDayChoice.h"

#include <ctime>

#include "platform/core/LaunchOptions.h"
#include "platform/core/Runtime.h"
#include "platform/render/TimeOfDayLook.h"
#include "platform/settings/SettingsStore.h"

namespace taxi {

std::string_view timeOfDayModeName(TimeOfDayMode mode) {
    switch (mode) {
        case TimeOfDayMode::Day:
            return "day";
        case TimeOfDayMode::Dusk:
            return "dusk";
        case TimeOfDayMode::Night:
            return "night";
        case TimeOfDayMode::Clock:
            return "clock";
    }
    return "day";
}

std::optional<TimeOfDayMode> parseTimeOfDayMode(std::string_view name) {
    // Compares with the very names that are stored, so writing and reading cannot drift apart. The
    // match is exact: "Night" or an empty name gives nullopt.
    for (TimeOfDayMode m : {TimeOfDayMode::Day, TimeOfDayMode::Dusk, TimeOfDayMode::Night, TimeOfDayMode::Clock})
        if (name == timeOfDayModeName(m)) return m;
    return std::nullopt;
}

TimeOfDayMode nextTimeOfDayMode(TimeOfDayMode mode) {
    switch (mode) {
        case TimeOfDayMode::Day:
            return TimeOfDayMode::Dusk;
        case TimeOfDayMode::Dusk:
            return TimeOfDayMode::Night;
        case TimeOfDayMode::Night:
            return TimeOfDayMode::Clock;
        case TimeOfDayMode::Clock:
            return TimeOfDayMode::Day;
    }
    return TimeOfDayMode::Day;
}

TimeOfDay timeOfDayOf(TimeOfDayMode mode, int localHour) {
    switch (mode) {
        case TimeOfDayMode::Day:
            return TimeOfDay::Day;
        case TimeOfDayMode::Dusk:
            return TimeOfDay::Dusk;
        case TimeOfDayMode::Night:
            return TimeOfDay::Night;
        case TimeOfDayMode::Clock:
            // The one mode that looks at localHour; the fixed ones ignore it.
            return timeOfDayAtHour(localHour);
    }
    return TimeOfDay::Day;
}

TimeOfDayMode storedTimeOfDayMode(const SettingsStore* store) {
    if (!store) return TimeOfDayMode::Day;
    return parseTimeOfDayMode(store->getString(kTimeOfDayKey, "day")).value_or(TimeOfDayMode::Day);
}

void storeTimeOfDayMode(SettingsStore& store, TimeOfDayMode mode) {
    (void)store.setString(kTimeOfDayKey, timeOfDayModeName(mode));
}

namespace {

int localHourNow() {
    const std::time_t now = std::time(nullptr);
    std::tm local{};
    // If the local time cannot be worked out, the hour counts as noon.
    if (!localtime_r(&now, &local)) return 12;
    return local.tm_hour;
}

}  // namespace

TimeOfDayMode timeOfDayModeInEffect(Runtime& rt) {
    // A name that does not parse is treated like no name at all, and the stored choice decides.
    if (const auto* launch = rt.service<LaunchOptions>(); launch && !launch->timeOfDay.empty())
        if (const auto mode = parseTimeOfDayMode(launch->timeOfDay)) return *mode;
    return storedTimeOfDayMode(rt.service<SettingsStore>());
}

void chooseTimeOfDayMode(Runtime& rt, TimeOfDayMode mode) {
    if (auto* store = rt.service<SettingsStore>()) storeTimeOfDayMode(*store, mode);
    // timeOfDayModeInEffect asks the launch options first, so a name left here would go on hiding
    // the choice just stored.
    if (auto* launch = rt.service<LaunchOptions>()) launch->timeOfDay.clear();
}

TimeOfDay roundTimeOfDay(Runtime& rt) {
    const TimeOfDayMode mode = timeOfDayModeInEffect(rt);
    // The clock is read afresh for each call in Clock mode; for the other modes 12 is a filler
    // that timeOfDayOf ignores.
    return timeOfDayOf(mode, mode == TimeOfDayMode::Clock ? localHourNow() : 12);
}

}  // namespace taxi
