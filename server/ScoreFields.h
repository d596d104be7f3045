// The score service's form fields: what savescore and getscore accept, with
// the length and character limits applied to each field.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>

#include "Form.h"
#include "Result.h"

namespace taxi::server {

/// A checked savescore form. The name is already cleaned (see cleanName).
struct Submission {
    std::string gameId;
    std::string name;
    int64_t score = 0;
    int iconId = 1;
    int star = 1;
    std::string deviceId;
    std::string clientDate;
    std::string requestKey;  ///< empty when the client sent none
    /// The recording of the run that earned the score (base64url text), and
    /// the build id it names (32 hex digits); both empty when none was sent.
    std::string replay;
    std::string replayBuild;
};

/// A checked getscore form.
struct ScoreQuery {
    std::string gameId;
    std::string deviceId;  ///< may be empty: then no own rows are added
};

constexpr int64_t kMaxScore = 1'000'000'000;
constexpr std::size_t kMaxGameIdDigits = 10;
constexpr std::size_t kMaxDeviceIdBytes = 128;
constexpr std::size_t kMaxNameBytes = 256;
constexpr std::size_t kMaxNameCodePoints = 32;
constexpr std::size_t kMaxDateBytes = 64;
constexpr std::size_t kMinRequestKeyBytes = 16;
constexpr std::size_t kMaxRequestKeyBytes = 64;
/// A round recording: the game's bound, and the least that holds its header.
constexpr std::size_t kMaxReplayBytes = 12000;
constexpr std::size_t kMinReplayBytes = 32;

/// The build id a round recording names (32 hex digits), or nothing when the
/// text is not base64url of at most kMaxReplayBytes, or its header is not a
/// recording's.
[[nodiscard]] std::optional<std::string> replayBuildOf(std::string_view text);

/// Reads and checks a savescore form; the error names the bad field only.
[[nodiscard]] Result<Submission> readSubmission(const Form& form);

/// Reads and checks a getscore form.
[[nodiscard]] Result<ScoreQuery> readScoreQuery(const Form& form);

/// The stored form of a player's name: "#", "," and control characters
/// become spaces, spaces collapse and the ends are trimmed, then the name is
/// cut to kMaxNameCodePoints. Fails when nothing visible is left (only
/// zero-width characters, direction overrides or a byte-order mark, say) or
/// the text is not UTF-8. The answer format has no escape for "#" or ",", so a name keeps
/// exactly what it can be shown with, and the stored name is what every
/// leaderboard shows.
[[nodiscard]] Result<std::string> cleanName(std::string_view raw);

/// Device identifiers: 1..kMaxDeviceIdBytes of [A-Za-z0-9._:-], so one always
/// stands as a whole field between "##" separators.
bool isValidDeviceId(std::string_view id);

}  // namespace taxi::server
