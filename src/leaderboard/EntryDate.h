// EntryDate: the dates of the score list and of submissions. The service
// writes each entry's date as ISO 8601 ("2026-05-01T13:45:00Z"); the client
// sends its own local date and time in the device's format.
#pragma once

#include <chrono>
#include <string>
#include <string_view>

namespace taxi {

/// A moment in time, in whole seconds (wide enough for the year 1).
using EntryTime = std::chrono::sys_seconds;

/// The date in use before any entry date has parsed: 0001-01-01 00:00:00 UTC.
inline constexpr EntryTime kEarliestEntryTime{std::chrono::sys_days{std::chrono::year{1} / 1 / 1}};

/// Reads "YYYY-MM-DD", "YYYY-MM-DDTHH:MM[:SS[.fraction]]" (or with a space
/// for the "T"), followed by "Z" or "+HH:MM"/"-HH:MM" for a given offset and
/// by nothing for the device's local time. Returns `previous` for any other
/// text, so one bad date leaves the last good one in use.
[[nodiscard]] EntryTime parseEntryDate(std::string_view text, EntryTime previous);

/// Whole days from `entry` to `now`, truncated toward zero: an entry less than
/// 24 hours old is 0 days old.
[[nodiscard]] long long ageInDays(EntryTime now, EntryTime entry);

/// The local date and time in the device's general format (its short date,
/// then its long time), from the user's locale; the C locale's when that
/// cannot be loaded. At most 64 bytes.
[[nodiscard]] std::string localDateTimeText(EntryTime moment);

/// A calendar date on the device's clock.
struct LocalDate {
    int year = 1;
    int month = 1;  ///< 1..12
    int day = 1;    ///< 1..31
};
/// The moment's date in the system's time zone.
[[nodiscard]] LocalDate localDate(EntryTime moment);
/// Days in that month of that year (28..31).
[[nodiscard]] int daysInMonth(int year, int month);

/// Now, to the second.
[[nodiscard]] EntryTime entryNow();

}  // namespace taxi
