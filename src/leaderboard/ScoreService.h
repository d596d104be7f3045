// ScoreService: the game's client of the maker's score service: two form
// posts, the score list request and the score submission, awaited by
// routines that the leaderboard and submission screens run.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "leaderboard/ScoreList.h"
#include "platform/core/Routine.h"
#include "platform/web/WebForm.h"

namespace taxi {

class Log;
class Runtime;
class SettingsStore;
class WebService;

/// What a score list request ended with.
struct ScoreListOutcome {
    bool done = false;
    /// A network failure or error status, or an empty or "NA" body.
    bool failed = false;
    /// The rows as texts; their number decides how many strips a screen makes.
    std::vector<std::string> DataLine;
    /// The rows read up to the first unreadable one; `list.complete` is false
    /// when one was, which the screens report as a failure.
    ScoreList list;
};

/// What a score submission ended with.
struct SubmissionOutcome {
    bool done = false;
    /// The request failed: no web service, a transport error, an answer over
    /// its size bound, or an HTTP status of 400 or more. Any other answer is
    /// not a failure, whatever its body says; the caller reads `text`.
    bool failed = false;
    /// The answer's body, not interpreted.
    std::string text;
};

/// The fields of one submission, in the order they are sent.
struct ScoreSubmission {
    std::string gameid = "1093";
    std::string name;
    std::string score;
    std::string iconid;
    std::string star;
    std::string uid;
    std::string date;
    /// The submission's request key, sent with each of its tries so the
    /// service stores it once; empty: score() draws a random one.
    std::string key;
    /// The recording of the run that earned the score, for the service to
    /// replay; empty: none is sent (the row stays unverified).
    std::string replay;
};

class ScoreService {
public:
    static constexpr const char* kGameId = "1093";
    static constexpr const char* kGetScorePath = "/vantic/games/getscore.aspx";
    static constexpr const char* kSaveScorePath = "/vantic/games/savescore.aspx";
    static constexpr const char* kRegisterPath = "/vantic/games/register.aspx";
    /// Settings keys of the best run's round recording and of the score it reached.
    static constexpr const char* kReplayKey = "ScoreReplay";
    static constexpr const char* kReplayScoreKey = "ScoreReplayScore";
    /// The recording kept for a score, when it reached at least that score.
    [[nodiscard]] static std::string replayFor(const SettingsStore& settings, std::string_view score);

    /// `web` may be null (every request then fails); it and the log must
    /// outlive the routines started from this client. A trailing "/" of the
    /// base URL is dropped. With `settings` (which must outlive the routines
    /// too) submissions are signed: the device registers before its first
    /// one and keeps its secret there (DeviceCredential); without, they go
    /// unsigned, as a device that never registered sends them.
    ScoreService(WebService* web, Log& log, std::string baseUrl, SettingsStore* settings = nullptr);
    /// The runtime's web service and the services' address of its launch options.
    [[nodiscard]] static ScoreService from(Runtime& runtime);

    /// The score list form: "gameid", "uid".
    [[nodiscard]] static WebForm scoreListForm(const std::string& gameid, const std::string& uid);
    /// The submission form: "gameid", "name", "score", "iconid", "star", "uid", "date", "key", and "replay"
    /// when the submission has one.
    [[nodiscard]] static WebForm score(const ScoreSubmission& submission);

    /// Posts the score list request, waits for it and fills `out` (which must
    /// outlive the routine; a screen keeps it in a field). The routine keeps
    /// its own copy of the address: the client itself may go.
    Routine getscore(WebForm score_Getdata, ScoreListOutcome& out);
    /// Posts a submission, waits and fills `out`; the answer goes to the log after "text".
    /// A device without a credential registers first; when that fails the
    /// submission goes unsigned. A try that gets no answer, or 502, 503 or
    /// 504, is sent again (kTries in all) with the same key, signed anew.
    static constexpr int kTries = 3;
    Routine submitscore(WebForm score_Postdata, SubmissionOutcome& out);

    [[nodiscard]] const std::string& baseUrl() const { return baseUrl_; }

private:
    WebService* web_;
    Log* log_;
    std::string baseUrl_;
    SettingsStore* settings_;
};

}  // namespace taxi
