// The link service's feed answer.
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "promo/FeedAnswer.h"

// The input is never null-terminated, so the pointer and length go in together.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const taxi::FeedAnswer feed = taxi::FeedAnswer::read({reinterpret_cast<const char*>(data), size});
    // Pictures and links must come out in equal number and within kMaxEntries; a breach traps.
    if (feed.AppImage.size() != feed.AppLink.size() || feed.AppImage.size() > taxi::FeedAnswer::kMaxEntries)
        __builtin_trap();
    return 0;
}
