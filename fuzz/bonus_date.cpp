// The daily bonus's stored date ("CurDate3"): decoded with the offsets a
// device may have, and the days from it to now.
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "menus/BonusDate.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    const taxi::LocalMoment now = taxi::localMoment(1'780'000'000, 0);
    for (const std::int64_t offsetHours : {-12, 0, 14}) {
        const std::int64_t offset = offsetHours * 3600 * taxi::kTicksPerSecond;
        if (const auto stored = taxi::DecodeLocalDate(text, offset)) {
            (void)taxi::DaysBetween(*stored, now.localTicks);
            (void)taxi::DaysBetween(now.localTicks, *stored);
        }
    }
    return 0;
}
