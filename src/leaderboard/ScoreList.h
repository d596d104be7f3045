// ScoreList: reading the score service's list answer. Rows are joined by
// "######", the body may end in "###", fields are joined by "##"; there is no
// escape, so a comma anywhere splits a row. Reading is lenient: the first
// row that cannot be read ends it and the rows before it stay.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace taxi {

class Random;

/// One readable row of the list.
struct ScoreRow {
    /// Fewer fields than this make a row unreadable.
    static constexpr std::size_t kFieldCount = 8;

    /// The fields, split at every "##"; extra fields after the eighth are kept.
    std::vector<std::string> fields;
    /// Field 2 and field 3 as integers.
    int star = 0;
    int iconid = 0;

    /// Null when the row has fewer than eight fields or its star rating or
    /// icon id is not an integer.
    [[nodiscard]] static std::optional<ScoreRow> read(std::string_view line);

    [[nodiscard]] const std::string& score() const { return fields[0]; }
    [[nodiscard]] const std::string& name() const { return fields[1]; }
    /// The date text of the entry (see EntryDate).
    [[nodiscard]] const std::string& date() const { return fields[7]; }
    /// Stars to show: 1 to 4 as given, five for any other rating.
    [[nodiscard]] int starsShown() const;
    /// Icon to show: 1 to 10 as given, otherwise a random one from 1 to 10.
    [[nodiscard]] int iconShown(Random& random) const;
    /// The services' ninth field: "+" when a replay of the round reached the score.
    [[nodiscard]] bool replayVerified() const { return fields.size() > 8 && fields[8] == "+"; }
    /// Field 5, or field 6 when field 5 is longer than 6 characters.
    [[nodiscard]] const std::string& country() const;
};

struct ScoreList {
    /// Rows kept from one answer; the services send a few hundred at most.
    static constexpr std::size_t kMaxRows = 5000;

    /// The answer's rows as texts, `DataLine` of the screens: "######" becomes
    /// ",", every remaining "###" is deleted, the result is split at every
    /// ",". Empty for "NA" or an empty body. At most kMaxRows.
    [[nodiscard]] static std::vector<std::string> splitRows(std::string_view body);

    /// The readable rows in order, up to the first unreadable one.
    std::vector<ScoreRow> rows;
    /// True when every row could be read.
    bool complete = true;

    /// Reads the rows of `DataLine`.
    [[nodiscard]] static ScoreList read(const std::vector<std::string>& DataLine);
};

/// True when the row text holds "##" + the identifier + "##": the identifier
/// stands as a whole inner field, as the device's own rows carry it.
[[nodiscard]] bool isOwnRow(std::string_view line, std::string_view deviceUniqueID);

}  // namespace taxi
