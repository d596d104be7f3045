/*
 * Parses the ad service's text answers piece by piece. Numbers go through parseAdInt, whose empty
 * result tells the caller to stop or fall back to defaults. Ids are appended to the caller's list,
 * and removeUnsupported filters such a list afterwards.
 */
#include "ads/AdListAnswer.h"

#include <algorithm>
#include <charconv>

#include "platform/web/AnswerText.h"

namespace taxi {

std::optional<int> parseAdInt(std::string_view text) {
    text = trimBlanks(text);
    // from_chars accepts a minus sign but no plus, so " +4 " is read as 4 only because the plus is
    // dropped here.
    if (!text.empty() && text.front() == '+') text.remove_prefix(1);
    if (text.empty()) return std::nullopt;
    int value = 0;
    const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
    // The end test refuses trailing text such as "3a"; a number too large for int fails through
    // ec.
    if (ec != std::errc{} || end != text.data() + text.size()) return std::nullopt;
    return value;
}

void appendIdList(std::string_view text, std::vector<int>& list) {
    if (text.empty()) return;
    for (const std::string& piece : splitAll(text, "#")) {
        const auto id = parseAdInt(piece);
        // "3#x#4" adds only 3, and so does "3##4", since an empty piece is no number.
        if (!id) return;
        list.push_back(*id);
    }
}

void readInterAnswer(std::string_view text, std::vector<int>& list, int& fulladType) {
    const auto last = text.rfind('~');
    const auto type = parseAdInt(last == std::string_view::npos ? text : text.substr(last + 1));
    if (!type) return;
    fulladType = *type;
    const auto first = text.find('~');
    if (first == std::string_view::npos) return;
    appendIdList(text.substr(0, first), list);
}

InterstitialCap readInterCap(std::string_view text) {
    const auto first = text.find('~');
    const auto last = text.rfind('~');
    // "3#4~1" has a single "~", so there is no middle part and the defaults apply.
    if (first == std::string_view::npos || first == last) return {};
    const std::string_view middle = text.substr(first + 1, last - first - 1);
    const auto hash = middle.find('#');
    const auto rounds = parseAdInt(middle.substr(0, hash));
    const auto seconds = hash == std::string_view::npos ? std::optional<int>(0) : parseAdInt(middle.substr(hash + 1));
    if (!rounds || !seconds || *rounds < 1 || *seconds < 0) return {};
    return {*rounds, *seconds};
}

void removeUnsupported(std::vector<int>& list, std::span<const int> supported) {
    std::erase_if(list,
                  [supported](int id) { return std::find(supported.begin(), supported.end(), id) == supported.end(); });
}

}  // namespace taxi
