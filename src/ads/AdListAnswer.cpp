/*
 * Turns the ad service's text answers into lists of network ids. The readers append to the
 * caller's list without clearing it and stop where parseAdInt() yields nothing; AdEngine then
 * filters the result with removeUnsupported().
 */
#include "ads/AdListAnswer.h"

#include <algorithm>
#include <charconv>

#include "platform/web/AnswerText.h"

namespace taxi {

std::optional<int> parseAdInt(std::string_view text) {
    text = trimBlanks(text);
    // std::from_chars accepts a minus sign but no plus, so a plus is removed first.
    if (!text.empty() && text.front() == '+') text.remove_prefix(1);
    if (text.empty()) return std::nullopt;
    int value = 0;
    const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
    // Rejects overflow and trailing characters alike: 12x gives no value, not 12.
    if (ec != std::errc{} || end != text.data() + text.size()) return std::nullopt;
    return value;
}

void appendIdList(std::string_view text, std::vector<int>& list) {
    if (text.empty()) return;
    for (const std::string& piece : splitAll(text, "#")) {
        const auto id = parseAdInt(piece);
        if (!id) return;
        list.push_back(*id);
    }
}

void readInterAnswer(std::string_view text, std::vector<int>& list, int& fulladType) {
    // For 3#4~2 the type is 2 and the ids are 3 and 4.
    const auto last = text.rfind('~');
    const auto type = parseAdInt(last == std::string_view::npos ? text : text.substr(last + 1));
    if (!type) return;
    fulladType = *type;
    const auto first = text.find('~');
    if (first == std::string_view::npos) return;
    appendIdList(text.substr(0, first), list);
}

void removeUnsupported(std::vector<int>& list, std::span<const int> supported) {
    std::erase_if(list, [supported](int id) { return std::ranges::find(supported, id) == supported.end(); });
}

}  // namespace taxi
