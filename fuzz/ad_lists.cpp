// The ad service's priority-list answers: the banner and reward lists, and
// the interstitial answer with its type.
#include <array>
#include <cstddef>
#include <cstdint>
#include <string_view>
#include <vector>

#include "ads/AdListAnswer.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    std::vector<int> list;
    taxi::appendIdList(text, list);
    // Every id is a piece of its own between "#" separators.
    if (list.size() > text.size() / 2 + 1) __builtin_trap();
    constexpr std::array<int, 2> supported{3, 4};
    taxi::removeUnsupported(list, supported);
    for (int id : list)
        if (id != 3 && id != 4) __builtin_trap();
    std::vector<int> inter;
    int type = 1;
    taxi::readInterAnswer(text, inter, type);
    // Ids only ever come from before a "~".
    if (!inter.empty() && text.find('~') == std::string_view::npos) __builtin_trap();
    return 0;
}
