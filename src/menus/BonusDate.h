// BonusDate: the date value the daily bonus stores in "CurDate3": a signed
// 64-bit number whose low 62 bits count 100 ns ticks since 0001-01-01 UTC
// and whose two top bits hold the kind 2 (local time), so it is negative.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace taxi {

/// A moment on the device: local time in ticks and the UTC offset then in force.
struct LocalMoment {
    std::int64_t localTicks = 0;
    std::int64_t offsetTicks = 0;  ///< local minus UTC
};

inline constexpr std::int64_t kTicksPerSecond = 10'000'000;
inline constexpr std::int64_t kTicksPerDay = 86'400 * kTicksPerSecond;
/// Ticks from 0001-01-01 to 1970-01-01.
inline constexpr std::int64_t kUnixEpochTicks = 621'355'968'000'000'000;

/// The device's clock and UTC offset now.
LocalMoment deviceNow();
/// A local moment from Unix seconds and an offset in seconds (tests, the device clock).
LocalMoment localMoment(std::int64_t unixSeconds, std::int64_t offsetSeconds);

/// The stored value of a local moment, in decimal.
std::string EncodeLocalDate(const LocalMoment& moment);
/// The local ticks of a stored value, converted with the offset now in force;
/// nullopt when the text is not a decimal 64-bit integer.
std::optional<std::int64_t> DecodeLocalDate(std::string_view text, std::int64_t offsetTicks);
/// Whole calendar days from the date of one local moment to the date of another.
std::int64_t DaysBetween(std::int64_t fromLocalTicks, std::int64_t toLocalTicks);

}  // namespace taxi
