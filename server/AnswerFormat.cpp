#include "AnswerFormat.h"

#include <ctime>

#include "Clock.h"
#include "Text.h"
#include "common/UtcTime.h"

namespace taxi::server {

std::string formatUtc(int64_t us) {
    std::time_t seconds = static_cast<std::time_t>(us / kUsPerSecond);
    if (us < 0 && us % kUsPerSecond != 0) --seconds;
    return utcStamp(seconds);
}

namespace {

// Stored texts were cleaned on the way in; cleaning again here keeps a row
// intact even for data written by other tools into the same database.
// `guard`, when not empty, is the asking device's id, which a field of a
// foreign row must not equal.
void appendField(std::string& out, std::string_view text, std::string_view guard) {
    std::string clean = cleanRowText(text);
    if (clean.empty() || (!guard.empty() && clean == guard)) clean += ' ';
    out += clean;
}

}  // namespace

std::string formatRow(const ScoreRow& row, std::string_view askerId) {
    const std::string_view guard = row.deviceId == askerId ? std::string_view() : askerId;
    std::string out = std::to_string(row.score);
    out += "##";
    appendField(out, row.name, guard);
    out += "##" + std::to_string(row.star) + "##" + std::to_string(row.iconId) + "##";
    appendField(out, row.deviceId, guard);
    out += "##";
    appendField(out, row.countryShort, guard);
    out += "##";
    appendField(out, row.countryLong, guard);
    out += "##" + formatUtc(row.createdUs);
    // A ninth field, which clients that read eight never look at: "+" when a
    // replay of the round reached the score, "~" otherwise (neither can be a device id).
    out += row.replayVerified ? "##+" : "##~";
    return out;
}

std::string formatRows(const std::vector<ScoreRow>& rows, std::string_view askerId) {
    if (rows.empty()) return "NA";
    std::string out;
    for (const ScoreRow& row : rows) {
        if (!out.empty()) out += "######";
        out += formatRow(row, askerId);
    }
    out += "###";
    return out;
}

}  // namespace taxi::server
