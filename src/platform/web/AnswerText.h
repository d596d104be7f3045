// AnswerText: the two text operations the game's services' plain-text
// answers are read with, their separators being runs of "#" and ",".
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace taxi {

/// Every occurrence of `from` replaced by `to`, left to right, not overlapping.
[[nodiscard]] std::string replaceAll(std::string_view text, std::string_view from, std::string_view to);
/// The pieces between the separators (an empty text gives one empty piece).
[[nodiscard]] std::vector<std::string> splitAll(std::string_view text, std::string_view separator);
/// The text without blanks, tabs and line ends at either end.
[[nodiscard]] std::string_view trimBlanks(std::string_view text);

}  // namespace taxi
