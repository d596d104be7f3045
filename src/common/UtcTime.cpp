/*
 * Formats through the reentrant gmtime_r, so neither the local time zone nor another thread's
 * conversion changes the text. The longer stamp takes 20 characters.
 */
#include "common/UtcTime.h"

namespace taxi {

namespace {
std::string formatUtc(std::time_t when, const char* format) {
    std::tm tm{};
    gmtime_r(&when, &tm);
    char text[32];
    const std::size_t n = std::strftime(text, sizeof text, format, &tm);
    return std::string(text, n);
}
}  // namespace

std::string utcStamp(std::time_t when) { return formatUtc(when, "%Y-%m-%dT%H:%M:%SZ"); }

std::string utcFileStamp(std::time_t when) { return formatUtc(when, "%Y%m%d-%H%M%S"); }

}  // namespace taxi
