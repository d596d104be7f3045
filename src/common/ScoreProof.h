// ScoreProof: the text a device's signature on a score submission covers,
// built the same way by the game that signs and the service that checks.
#pragma once

#include <array>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

namespace taxi {

/// The fields covered, in order. The request key ("key") and the round's
/// recording ("replay") only when the submission carries them, so no one can
/// pin either on a post.
inline constexpr std::array<std::string_view, 10> kScoreProofFields = {"gameid", "name", "score", "iconid", "star",
                                                                       "uid",    "date", "key",   "replay", "ts"};

/// "savescore\n", then for each covered field "name=" + its byte length +
/// ":" + its value + "\n". `field` gives a field's value, or nothing when the
/// submission lacks it (a missing field other than "key" and "replay" counts
/// as empty).
[[nodiscard]] std::string scoreProofText(const std::function<std::optional<std::string_view>(std::string_view)>& field);

}  // namespace taxi
