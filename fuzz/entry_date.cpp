// Entry dates as the score list and stored texts carry them.
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "leaderboard/EntryDate.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    const taxi::EntryTime when = taxi::parseEntryDate(text, taxi::kEarliestEntryTime);
    (void)taxi::ageInDays(taxi::entryNow(), when);
    (void)taxi::ageInDays(when, taxi::kEarliestEntryTime);
    (void)taxi::localDateTimeText(when);
    return 0;
}
