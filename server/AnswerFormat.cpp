#include "AnswerFormat.h"

#include <ctime>

#include "Clock.h"
#include "Text.h"

namespace taxi::server {

std::string formatUtc(int64_t us) {
  std::time_t seconds = static_cast<std::time_t>(us / kUsPerSecond);
  if (us < 0 && us % kUsPerSecond != 0) --seconds;
  std::tm tm{};
  gmtime_r(&seconds, &tm);
  char text[32];
  std::strftime(text, sizeof text, "%Y-%m-%dT%H:%M:%SZ", &tm);
  return text;
}

namespace {

// Stored texts were cleaned on the way in; cleaning again here keeps a row
// intact even for data written by other tools into the same database.
void appendField(std::string& out, std::string_view text) {
  std::string clean = cleanRowText(text);
  out += clean.empty() ? std::string(" ") : clean;
}

}  // namespace

std::string formatRow(const ScoreRow& row) {
  std::string out = std::to_string(row.score);
  out += "##";
  appendField(out, row.name);
  out += "##" + std::to_string(row.star) + "##" + std::to_string(row.iconId) + "##";
  appendField(out, row.deviceId);
  out += "##";
  appendField(out, row.countryShort);
  out += "##";
  appendField(out, row.countryLong);
  out += "##" + formatUtc(row.createdUs);
  return out;
}

std::string formatRows(const std::vector<ScoreRow>& rows) {
  if (rows.empty()) return "NA";
  std::string out;
  for (const ScoreRow& row : rows) {
    if (!out.empty()) out += "######";
    out += formatRow(row);
  }
  out += "###";
  return out;
}

}  // namespace taxi::server
