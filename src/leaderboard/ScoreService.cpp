/*
 * Runs the two exchanges with the score service, fetching the list and submitting a score, as
 * routines that fill an outcome object owned by the caller. Forms are built by static helpers and
 * handed in, so the routines work from their own copies. A submission first loads the device's
 * credential or registers for one, then posts the form up to a fixed number of times, signing each
 * copy anew. In both routines done is set last, after the other outcome fields are final.
 */
#include "leaderboard/ScoreService.h"

#include <charconv>

#include <chrono>

#include "common/Log.h"
#include "leaderboard/DeviceCredential.h"
#include "platform/core/Runtime.h"
#include "platform/settings/SettingsStore.h"
#include "platform/web/AnswerText.h"
#include "platform/web/DeviceInfo.h"
#include "platform/web/ServicesUrl.h"
#include "platform/web/WebService.h"

namespace taxi {

namespace {

// One log line of at most 200 printable characters, whatever the service sent.
std::string logSafe(std::string_view text) {
    std::string out;
    // The cast matters where char is signed: bytes of UTF-8 text would be negative there and turn
    // into blanks.
    for (char c : text.substr(0, 200)) out += static_cast<unsigned char>(c) < 0x20 ? ' ' : c;
    return out;
}

bool noList(std::string_view body) {
    body = trimBlanks(body);
    return body.empty() || body == "NA";
}

// Without a web service the request has failed before it started.
std::shared_ptr<WebRequest> postTo(WebService* web, std::string url, const WebForm& form) {
    if (web) return web->post(std::move(url), form);
    auto failed = std::make_shared<WebRequest>(std::move(url), WebRequest::Kind::Text);
    // The request ends with status 0, the same status worthRetrying() takes for a missing answer.
    failed->finish(0, "no web service");
    return failed;
}

// The routines copy what they use from the client, so a client may go
// before the routines it started; the web service and log may not.
Routine listRoutine(WebService* web, Log* log, std::string url, WebForm form, ScoreListOutcome& out) {
    out = {};
    auto W_get_score = postTo(web, std::move(url), form);
    const WebRequest& answer = co_await W_get_score;
    if (answer.failed()) {
        log->print("score list: ", answer.error());
        out.failed = true;
    } else if (noList(answer.text())) {
        out.failed = true;
    } else {
        out.DataLine = ScoreList::splitRows(answer.text());
        out.list = ScoreList::read(out.DataLine);
        // An incomplete list does not set failed. DataLine still holds all the row texts,
        // including the one that could not be read.
        if (!out.list.complete) log->line("score list: a row could not be read");
    }
    out.done = true;
}

// Returns the first value with that name, or an empty text. An empty uid gets no credential, as
// both load() and keep() refuse it.
std::string fieldOf(const WebForm& form, std::string_view name) {
    for (const auto& [field, value] : form.fields())
        if (field == name) return value;
    return {};
}

std::int64_t nowMs() {
    using namespace std::chrono;
    return duration_cast<milliseconds>(system_clock::now().time_since_epoch()).count();
}

// No answer at all, or a proxy's or a busy server's refusal: the save may
// still go through on another try. Any other answer is final.
bool worthRetrying(const WebRequest& answer) {
    const long status = answer.status();
    // A status such as 400 or 404 is an answer, so it is not tried again even though the request
    // counts as failed.
    return answer.failed() && (status == 0 || status == 502 || status == 503 || status == 504);
}

Routine submissionRoutine(WebService* web, Log* log, SettingsStore* settings, std::string baseUrl, WebForm form,
                          SubmissionOutcome& out) {
    out = {};
    std::optional<DeviceCredential> credential;
    if (settings) {
        const std::string uid = fieldOf(form, "uid");
        credential = DeviceCredential::load(*settings, uid);
        if (!credential) {
            WebForm registration;
            registration.addField("uid", uid);
            auto W_register = postTo(web, baseUrl + ScoreService::kRegisterPath, registration);
            const WebRequest& answer = co_await W_register;
            // keep() wants exactly 64 digits, so a line end after the secret must be trimmed
            // first. Any other body, such as an error page, gives no credential and the form goes
            // out unsigned.
            if (!answer.failed()) credential = DeviceCredential::keep(*settings, uid, trimBlanks(answer.text()));
            if (!credential) log->line("score submission: the device could not register; sent unsigned");
        }
    }
    // Indexed by the attempt that just failed. With kTries at 3 a pause follows attempts 0 and 1
    // only; raising kTries needs more entries here.
    static constexpr float kPauseSeconds[] = {1.0f, 2.0f};
    for (int attempt = 0;; ++attempt) {
        // Each try is signed anew: its stamp must be later than the last one's.
        WebForm sent = form;
        // Signing adds "ts" and "sig", so it works on a copy. The original form stays unsigned,
        // and its "key" is the same in every try.
        if (credential) credential->sign(sent, *settings, nowMs());
        auto W_submit_score = postTo(web, baseUrl + ScoreService::kSaveScorePath, sent);
        const WebRequest& answer = co_await W_submit_score;
        // Without a web service each try would fail with status 0, and the pauses would only delay
        // the result.
        if (web && attempt + 1 < ScoreService::kTries && worthRetrying(answer)) {
            log->print("score submission: ", answer.error(), "; trying again");
            co_await waitRealtime(kPauseSeconds[attempt]);
            continue;
        }
        out.failed = answer.failed();
        out.text = answer.text();
        log->print("text ", logSafe(answer.text()));
        if (out.failed) log->print("score submission: ", answer.error());
        break;
    }
    out.done = true;
}

}  // namespace

// The service paths begin with "/", so the base address must not end in one.
ScoreService::ScoreService(WebService* web, Log& log, std::string baseUrl, SettingsStore* settings)
    : web_(web), log_(&log), baseUrl_(joinUrl(baseUrl, "")), settings_(settings) {}

ScoreService ScoreService::from(Runtime& runtime) {
    return ScoreService(runtime.service<WebService>(), runtime.log(), servicesUrl(runtime, ""),
                        runtime.service<SettingsStore>());
}

WebForm ScoreService::scoreListForm(const std::string& gameid, const std::string& uid) {
    WebForm form;
    form.addField("gameid", gameid);
    form.addField("uid", uid);
    return form;
}

WebForm ScoreService::score(const ScoreSubmission& s) {
    WebForm form;
    form.addField("gameid", s.gameid);
    form.addField("name", s.name);
    form.addField("score", s.score);
    form.addField("iconid", s.iconid);
    form.addField("star", s.star);
    form.addField("uid", s.uid);
    form.addField("date", s.date);
    // 128 random bits, drawn once per submission.
    form.addField("key", s.key.empty() ? makeDeviceIdentifier() : s.key);
    // Leaves the field out altogether when there is no recording, instead of sending an empty one.
    if (!s.replay.empty()) form.addField("replay", s.replay);
    return form;
}

std::string ScoreService::replayFor(const SettingsStore& settings, std::string_view score) {
    long long kept = -1, sent = 0;
    const std::string keptText = settings.getString(kReplayScoreKey);
    const auto a = std::from_chars(keptText.data(), keptText.data() + keptText.size(), kept);
    const auto b = std::from_chars(score.data(), score.data() + score.size(), sent);
    // Both numbers must parse and the sent score must be positive. With a kept score of 1200, a
    // score of 900 gets the recording, while 1500 gets an empty text because the recorded run did
    // not reach it.
    if (a.ec != std::errc() || b.ec != std::errc() || kept < sent || sent <= 0) return {};
    return settings.getString(kReplayKey);
}

Routine ScoreService::getscore(WebForm score_Getdata, ScoreListOutcome& out) {
    return listRoutine(web_, log_, baseUrl_ + kGetScorePath, std::move(score_Getdata), out);
}

Routine ScoreService::submitscore(WebForm score_Postdata, SubmissionOutcome& out) {
    return submissionRoutine(web_, log_, settings_, baseUrl_, std::move(score_Postdata), out);
}

}  // namespace taxi
