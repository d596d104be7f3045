// The ad service's priority-list answers: id lists, the interstitial answer
// with its type and cap, and the filter to the networks the game drives.
#include <cstddef>
#include <cstdint>
#include <string_view>
#include <vector>

#include "ads/AdListAnswer.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    std::vector<int> ids;
    taxi::appendIdList(text, ids);
    if (ids.size() > size / 2 + 1) __builtin_trap();
    std::vector<int> inter;
    int fulladType = 0;
    taxi::readInterAnswer(text, inter, fulladType);
    const taxi::InterstitialCap cap = taxi::readInterCap(text);
    if (cap.everyRounds < 1 || cap.gapSeconds < 0) __builtin_trap();
    const int supported[] = {3, 4};
    taxi::removeUnsupported(ids, supported);
    for (const int id : ids)
        if (id != 3 && id != 4) __builtin_trap();
    (void)taxi::parseAdInt(text);
    return 0;
}
