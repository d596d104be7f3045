// UtcTime: the time stamps the game and the services write, always in UTC.
#pragma once

#include <ctime>
#include <string>

namespace taxi {

/// "2027-01-03T12:00:00Z" (ISO 8601), as logs and score answers carry it.
[[nodiscard]] std::string utcStamp(std::time_t when);
/// "20270103-120000", for file names that sort by time.
[[nodiscard]] std::string utcFileStamp(std::time_t when);

}  // namespace taxi
