// TimeOfDayChoice: when the rounds are played: always by day, at dusk or at
// night, or by the player's clock. The choice is stored ("timeOfDay"); a
// time named on the command line holds for the run instead.
#pragma once

#include <optional>
#include <string_view>

#include "platform/render/RenderSettings.h"

namespace taxi {

class Runtime;
class SettingsStore;

enum class TimeOfDayMode { Day, Dusk, Night, Clock };

/// The stored setting that keeps the choice: "day", "dusk", "night" or "clock".
inline constexpr std::string_view kTimeOfDayKey = "timeOfDay";

[[nodiscard]] std::string_view timeOfDayModeName(TimeOfDayMode mode);
[[nodiscard]] std::optional<TimeOfDayMode> parseTimeOfDayMode(std::string_view name);
/// The choice after this one, round the four.
[[nodiscard]] TimeOfDayMode nextTimeOfDayMode(TimeOfDayMode mode);
/// The time of day of a mode at a local hour (0..23).
[[nodiscard]] TimeOfDay timeOfDayOf(TimeOfDayMode mode, int localHour);

/// The stored choice; day when none (or an unknown one) is stored.
[[nodiscard]] TimeOfDayMode storedTimeOfDayMode(const SettingsStore* store);
void storeTimeOfDayMode(SettingsStore& store, TimeOfDayMode mode);

/// The choice in effect for this run: the command line's, else the stored one.
[[nodiscard]] TimeOfDayMode timeOfDayModeInEffect(Runtime& rt);
/// Makes `mode` the choice: stores it and lets it replace a time named on
/// the command line for the rest of the run.
void chooseTimeOfDayMode(Runtime& rt, TimeOfDayMode mode);

/// The time of day of the round about to start: the command line's, else the
/// stored choice, the clock's read now.
[[nodiscard]] TimeOfDay roundTimeOfDay(Runtime& rt);

}  // namespace taxi
