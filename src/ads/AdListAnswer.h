// AdListAnswer: the ad service's priority-list answers, read leniently: a
// piece that is no number ends the reading and what came before it stays.
#pragma once

#include <optional>
#include <span>
#include <string_view>
#include <vector>

namespace taxi {

/// Appends the "#"-separated network ids of `text` to `list`, stopping at
/// the first piece that is not a signed 32-bit decimal (blanks around the
/// digits are allowed). An empty text appends nothing.
void appendIdList(std::string_view text, std::vector<int>& list);

/// The interstitial answer "ids~type": `fulladType` from the text after the
/// last "~" (the whole text without one), then the ids before the first "~".
/// A failing step leaves what earlier steps set.
void readInterAnswer(std::string_view text, std::vector<int>& list, int& fulladType);

/// How often interstitials may be shown: at most one in `everyRounds`
/// rounds, and at least `gapSeconds` apart. The defaults: one every round.
struct InterstitialCap {
    int everyRounds = 1;
    int gapSeconds = 0;
    bool operator==(const InterstitialCap&) const = default;
};

/// The cap an interstitial answer "ids~rounds#seconds~type" carries between
/// its first and last "~" (readers that know no cap skip that part). No
/// such part, or one that is not two numbers (rounds at least 1, seconds at
/// least 0; a lone number is the rounds): the defaults.
[[nodiscard]] InterstitialCap readInterCap(std::string_view text);

/// Removes every id not in `supported`, keeping order and duplicates.
void removeUnsupported(std::vector<int>& list, std::span<const int> supported);

/// One signed 32-bit decimal with optional blanks around it.
[[nodiscard]] std::optional<int> parseAdInt(std::string_view text);

}  // namespace taxi
