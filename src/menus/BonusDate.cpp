/*
 * Converts the device clock to local ticks, packs a moment into a decimal number for storage and
 * compares moments by calendar date. The stored number counts in UTC, so DecodeLocalDate() needs
 * an offset to return to local ticks, which is the form DaysBetween() expects for both arguments.
 */
#include "menus/BonusDate.h"

#include <charconv>
#include <ctime>

namespace taxi {

namespace {

constexpr std::uint64_t kTickMask = (std::uint64_t{1} << 62) - 1;
constexpr std::uint64_t kLocalKind = std::uint64_t{2} << 62;

// Plain division rounds toward zero, which would put a moment just before tick 0 on day 0; this
// puts it on day -1.
std::int64_t floorDiv(std::int64_t a, std::int64_t b) { return a / b - ((a % b != 0) && ((a < 0) != (b < 0))); }

}  // namespace

LocalMoment localMoment(std::int64_t unixSeconds, std::int64_t offsetSeconds) {
    return {(unixSeconds + offsetSeconds) * kTicksPerSecond + kUnixEpochTicks, offsetSeconds * kTicksPerSecond};
}

LocalMoment deviceNow() {
    const std::time_t now = std::time(nullptr);
    std::tm local{};
    localtime_r(&now, &local);
    return localMoment(static_cast<std::int64_t>(now), local.tm_gmtoff);
}

std::string EncodeLocalDate(const LocalMoment& moment) {
    // Two's complement wrap: a negative UTC tick count becomes count + 2^62.
    const auto utc = static_cast<std::uint64_t>(moment.localTicks - moment.offsetTicks) & kTickMask;
    return std::to_string(static_cast<std::int64_t>(utc | kLocalKind));
}

std::optional<std::int64_t> DecodeLocalDate(std::string_view text, std::int64_t offsetTicks) {
    std::int64_t value = 0;
    // The end pointer must reach the end of the text, so "12x" is refused and not read as 12.
    const auto [ptr, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (text.empty() || ec != std::errc() || ptr != text.data() + text.size()) return std::nullopt;
    const auto utc = static_cast<std::int64_t>(static_cast<std::uint64_t>(value) & kTickMask);
    return utc + offsetTicks;
}

// Counts midnights passed, not spans of 24 hours: 23:59 to 00:01 is one day. The result is
// negative when the second date is the earlier one.
std::int64_t DaysBetween(std::int64_t fromLocalTicks, std::int64_t toLocalTicks) {
    return floorDiv(toLocalTicks, kTicksPerDay) - floorDiv(fromLocalTicks, kTicksPerDay);
}

}  // namespace taxi
