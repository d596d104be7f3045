/*
 * Takes the score service's list answer apart, first into row texts and then into rows with
 * checked numbers. splitRows() cuts the body, read() turns the texts into rows until one fails,
 * and the row's own methods limit what a screen displays. The row texts stay useful by themselves,
 * since isOwnRow() searches the raw text and not the split fields.
 */
#include "leaderboard/ScoreList.h"

#include <charconv>

#include "platform/core/Random.h"
#include "platform/web/AnswerText.h"

namespace taxi {

namespace {

std::optional<int> parseInt(std::string_view text) {
    // Like the number parsing the screens were written against: blanks around and a sign are fine.
    while (!text.empty() && text.front() == ' ') text.remove_prefix(1);
    while (!text.empty() && text.back() == ' ') text.remove_suffix(1);
    // One sign at most: from_chars takes a '-' itself, so a '+' must not hide one.
    if (!text.empty() && text.front() == '+') {
        text.remove_prefix(1);
        if (!text.empty() && text.front() == '-') return std::nullopt;
    }
    int value = 0;
    const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
    // The number must fill the whole text: "4x", an empty text and a value too large for int are
    // all refused.
    if (ec != std::errc() || end != text.data() + text.size() || text.empty()) return std::nullopt;
    return value;
}

std::size_t characterCount(std::string_view utf8) {
    std::size_t n = 0;
    // Counts the bytes that start a character and skips UTF-8 continuation bytes, so an accented
    // letter stored in two bytes counts once.
    for (unsigned char c : utf8) n += (c & 0xC0) != 0x80;
    return n;
}

}  // namespace

std::optional<ScoreRow> ScoreRow::read(std::string_view line) {
    ScoreRow row;
    row.fields = splitAll(line, "##");
    // This check is what lets score(), date() and country() index up to field 7 without testing
    // again.
    if (row.fields.size() < kFieldCount) return std::nullopt;
    const auto star = parseInt(row.fields[2]);
    const auto icon = parseInt(row.fields[3]);
    if (!star || !icon) return std::nullopt;
    row.star = *star;
    row.iconid = *icon;
    return row;
}

int ScoreRow::starsShown() const { return star >= 1 && star <= 4 ? star : 5; }

// The substitute icon is drawn anew on each call, so the same row can show another icon the next
// time.
int ScoreRow::iconShown(Random& random) const { return iconid >= 1 && iconid <= 10 ? iconid : random.range(1, 11); }

const std::string& ScoreRow::country() const { return characterCount(fields[5]) > 6 ? fields[6] : fields[5]; }

std::vector<std::string> ScoreList::splitRows(std::string_view body) {
    if (body.empty() || body == "NA") return {};
    // "######" has to go first; deleting "###" before it would join neighbouring rows.
    // "a##b######c##d###" becomes "a##b,c##d", which splits into two rows.
    auto rows = splitAll(replaceAll(replaceAll(body, "######", ","), "###", ""), ",");
    if (rows.size() > kMaxRows) rows.resize(kMaxRows);
    return rows;
}

ScoreList ScoreList::read(const std::vector<std::string>& DataLine) {
    ScoreList list;
    for (const auto& line : DataLine) {
        auto row = ScoreRow::read(line);
        if (!row) {
            list.complete = false;
            break;
        }
        list.rows.push_back(std::move(*row));
    }
    return list;
}

bool isOwnRow(std::string_view line, std::string_view deviceUniqueID) {
    // The marks on both sides keep "abc" from matching inside "##abcd##".
    return line.find(std::string("##").append(deviceUniqueID).append("##")) != std::string_view::npos;
}

}  // namespace taxi
