/*
 * Converts between the service's date text, moments in whole seconds and the device's local
 * calendar. Parsing runs a cursor from left to right over the text and gives back the caller's
 * previous moment at the first thing that does not fit. Text without a zone goes through the
 * system's time zone, while text with one is computed directly in UTC. The remaining functions
 * derive ages, month lengths and display text from such moments.
 */
#include "leaderboard/EntryDate.h"

#include <ctime>
#include <iomanip>
#include <locale>
#include <sstream>
#include <stdexcept>

namespace taxi {

namespace {

// A cursor over the date text.
struct Reader {
    std::string_view text;
    // Consumes exactly count digits or nothing: on failure text has not moved, although out may
    // already hold a partial number.
    bool digits(int count, int& out) {
        if (text.size() < static_cast<std::size_t>(count)) return false;
        out = 0;
        for (int i = 0; i < count; ++i) {
            const char c = text[static_cast<std::size_t>(i)];
            if (c < '0' || c > '9') return false;
            out = out * 10 + (c - '0');
        }
        text.remove_prefix(static_cast<std::size_t>(count));
        return true;
    }
    bool take(char c) {
        if (text.empty() || text.front() != c) return false;
        text.remove_prefix(1);
        return true;
    }
};

// Local wall-clock fields to a moment, as the system's time zone says.
bool fromLocal(int y, int mo, int d, int h, int mi, int s, EntryTime& out) {
    std::tm tm{};
    tm.tm_year = y - 1900;
    tm.tm_mon = mo - 1;
    tm.tm_mday = d;
    tm.tm_hour = h;
    tm.tm_min = mi;
    tm.tm_sec = s;
    // A negative value lets mktime work out whether daylight saving time applied at that moment.
    tm.tm_isdst = -1;
    const std::time_t t = std::mktime(&tm);
    if (t == static_cast<std::time_t>(-1)) return false;
    out = EntryTime{std::chrono::seconds{t}};
    return true;
}

}  // namespace

EntryTime parseEntryDate(std::string_view text, EntryTime previous) {
    using namespace std::chrono;
    Reader r{text};
    int y = 0, mo = 0, d = 0, h = 0, mi = 0, s = 0;
    if (!r.digits(4, y) || !r.take('-') || !r.digits(2, mo) || !r.take('-') || !r.digits(2, d)) return previous;
    // ok() rejects dates that do not exist, such as month 13 or 2026-02-30.
    const year_month_day date{year{y}, month{static_cast<unsigned>(mo)}, day{static_cast<unsigned>(d)}};
    if (!date.ok() || y < 1) return previous;
    if (!r.text.empty()) {
        if (!r.take('T') && !r.take(' ')) return previous;
        if (!r.digits(2, h) || !r.take(':') || !r.digits(2, mi)) return previous;
        if (r.take(':')) {
            if (!r.digits(2, s)) return previous;
            if (r.take('.') || r.take(',')) {
                int digit = 0;
                if (!r.digits(1, digit)) return previous;
                // The fraction must be digits, but its value is dropped because an EntryTime holds
                // whole seconds.
                while (r.digits(1, digit)) {}
            }
        }
        // Two digits can read up to 99; without this check 25:00 would quietly become 01:00 of the
        // next day.
        if (h > 23 || mi > 59 || s > 59) return previous;
    }
    const seconds clock = hours{h} + minutes{mi} + seconds{s};
    if (r.text.empty()) {
        EntryTime local;
        return fromLocal(y, mo, d, h, mi, s, local) ? local : previous;
    }
    seconds offset{0};
    if (!r.take('Z')) {
        const bool east = r.take('+');
        if (!east && !r.take('-')) return previous;
        int oh = 0, om = 0;
        if (!r.digits(2, oh)) return previous;
        // The colon is optional, so "+0530" reads the same as "+05:30".
        r.take(':');
        if (!r.digits(2, om) || oh > 14 || om > 59) return previous;
        offset = (east ? 1 : -1) * (hours{oh} + minutes{om});
    }
    if (!r.text.empty()) return previous;
    // Local time minus its offset is UTC: 13:45 at +02:00 becomes 11:45.
    return EntryTime{sys_days{date}} + clock - offset;
}

long long ageInDays(EntryTime now, EntryTime entry) {
    // Truncation works on both sides of now: an entry 5 hours ahead is 0 days old, one 30 hours
    // ahead is -1.
    return std::chrono::duration_cast<std::chrono::days>(now - entry).count();
}

std::string localDateTimeText(EntryTime moment) {
    const std::time_t t = static_cast<std::time_t>(moment.time_since_epoch().count());
    std::tm tm{};
    localtime_r(&t, &tm);
    std::ostringstream out;
    try {
        out.imbue(std::locale(""));
    } catch (const std::runtime_error&) {
        // A locale named in the environment but not installed: keep the C locale.
    }
    out << std::put_time(&tm, "%x %X");
    std::string text = out.str();
    if (text.size() > 64) {
        std::size_t cut = 64;  // on a character boundary: the service wants whole UTF-8
        while (cut > 0 && (static_cast<unsigned char>(text[cut]) & 0xC0) == 0x80) --cut;
        text.resize(cut);
    }
    return text;
}

LocalDate localDate(EntryTime moment) {
    const std::time_t t = static_cast<std::time_t>(moment.time_since_epoch().count());
    std::tm tm{};
    localtime_r(&t, &tm);
    // std::tm counts years from 1900 and months from 0, so 126 and 4 mean May 2026.
    return {tm.tm_year + 1900, tm.tm_mon + 1, tm.tm_mday};
}

int daysInMonth(int y, int m) {
    // The calendar type resolves leap years: February has 29 days in 2024 and 28 in 2026.
    const std::chrono::year_month_day_last last{std::chrono::year{y} / std::chrono::month{static_cast<unsigned>(m)} /
                                                std::chrono::last};
    return static_cast<int>(static_cast<unsigned>(last.day()));
}

EntryTime entryNow() { return std::chrono::time_point_cast<std::chrono::seconds>(std::chrono::system_clock::now()); }

}  // namespace taxi
