/*
 * Searches, splits and trims text in single left-to-right passes; the first two return copies, the
 * trim a view into its argument.
 */
#include "platform/web/AnswerText.h"

namespace taxi {

// `from` must not be empty, as the search moves on by its length; inserted text is not searched
// again.
std::string replaceAll(std::string_view text, std::string_view from, std::string_view to) {
    std::string out;
    out.reserve(text.size());
    for (std::size_t at = 0;;) {
        const std::size_t hit = text.find(from, at);
        if (hit == std::string_view::npos) {
            out.append(text.substr(at));
            return out;
        }
        out.append(text.substr(at, hit - at)).append(to);
        at = hit + from.size();
    }
}

// "a##b" split at "#" gives "a", "" and "b": neighbouring separators keep an empty piece between
// them.
std::vector<std::string> splitAll(std::string_view text, std::string_view separator) {
    std::vector<std::string> pieces;
    for (std::size_t at = 0;;) {
        const std::size_t hit = text.find(separator, at);
        pieces.emplace_back(text.substr(at, hit == std::string_view::npos ? std::string_view::npos : hit - at));
        if (hit == std::string_view::npos) return pieces;
        at = hit + separator.size();
    }
}

std::string_view trimBlanks(std::string_view text) {
    const auto first = text.find_first_not_of(" \t\r\n");
    if (first == std::string_view::npos) return {};
    return text.substr(first, text.find_last_not_of(" \t\r\n") - first + 1);
}

}  // namespace taxi
