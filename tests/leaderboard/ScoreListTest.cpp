// Reading the score list answer and the entry dates.
#include <gtest/gtest.h>

#include "leaderboard/EntryDate.h"
#include "leaderboard/ScoreList.h"
#include "platform/core/Random.h"

namespace taxi {
namespace {

// Checks how a score list answer is cut into rows and typed fields, and how entry dates turn into
// ages in days. ScoreList::splitRows() cuts the body into lines, ScoreList::read() reads them up
// to the first bad one, and ScoreRow::read() handles a single line; the malformed-answer test
// sends odd and random text through the whole chain. The helper here joins one line in field
// order: score, name, star, icon, device identifier, two country fields and date. The age checks
// pass in fixed times, so they do not depend on the clock.
std::string row(std::string_view name, std::string_view star = "3", std::string_view icon = "4",
                std::string_view country5 = "IN", std::string_view country6 = "India") {
    return "1200##" + std::string(name) + "##" + std::string(star) + "##" + std::string(icon) + "##dev1##" +
           std::string(country5) + "##" + std::string(country6) + "##2026-05-01T13:45:00Z";
}

TEST(ScoreList, RowsAndFieldsAsTheServiceJoinsThem) {
    // "NA" stands for a list without scores and gives no rows, as an empty body does.
    EXPECT_TRUE(ScoreList::splitRows("NA").empty());
    EXPECT_TRUE(ScoreList::splitRows("").empty());

    // Six hashes join two rows and three end the answer; neither leaves an empty row behind.
    const auto two = ScoreList::splitRows(row("Ann") + "######" + row("Bo") + "###");
    ASSERT_EQ(two.size(), 2u);
    const ScoreList list = ScoreList::read(two);
    ASSERT_TRUE(list.complete);
    ASSERT_EQ(list.rows.size(), 2u);
    for (const auto& r : list.rows) EXPECT_EQ(r.fields.size(), 8u);
    EXPECT_EQ(list.rows[0].score(), "1200");
    EXPECT_EQ(list.rows[1].name(), "Bo");
    EXPECT_EQ(list.rows[1].date(), "2026-05-01T13:45:00Z");

    // A comma splits a row: both halves are rows, neither has eight fields.
    const auto split = ScoreList::splitRows(row("Ann, the Great") + "######" + row("Bo"));
    // The pieces are "1200##Ann", the rest of that row with its leading blank, and Bo's row.
    // Reading stops at the first, which has two fields, so even Bo's intact row is not kept.
    ASSERT_EQ(split.size(), 3u);
    EXPECT_EQ(split[1], " the Great##3##4##dev1##IN##India##2026-05-01T13:45:00Z");
    const ScoreList cut = ScoreList::read(split);
    EXPECT_FALSE(cut.complete);
    EXPECT_TRUE(cut.rows.empty());

    // What was read before a bad row stays.
    const ScoreList prefix = ScoreList::read({row("Ann"), "garbage", row("Bo")});
    EXPECT_FALSE(prefix.complete);
    // Bo's row is well formed but comes after the bad one, so it is not read.
    ASSERT_EQ(prefix.rows.size(), 1u);
    EXPECT_EQ(prefix.rows[0].name(), "Ann");
}

TEST(ScoreList, StarsIconsAndCountryRules) {
    Random random(7);
    struct Case {
        const char* star;
        int stars;
    };
    // Ratings of 1, 2 and 4 are shown as sent; zero, five and a negative one all show five stars.
    for (const Case c : {Case{"1", 1}, {"4", 4}, {"0", 5}, {"5", 5}, {"-2", 5}, {" 2", 2}})
        EXPECT_EQ(ScoreRow::read(row("A", c.star))->starsShown(), c.stars) << c.star;
    EXPECT_EQ(ScoreRow::read(row("A", "3", "7"))->iconShown(random), 7);
    // An icon outside 1 to 10 is replaced by a random one, so it is drawn many times to check the
    // range.
    for (const char* icon : {"0", "11", "-1"}) {
        const auto r = ScoreRow::read(row("A", "3", icon));
        for (int i = 0; i < 50; ++i) {
            const int shown = r->iconShown(random);
            EXPECT_GE(shown, 1);
            EXPECT_LE(shown, 10);
        }
    }
    // The first country field is shown up to six characters; with seven, the second is taken.
    EXPECT_EQ(ScoreRow::read(row("A", "3", "4", "ABCDEF", "long"))->country(), "ABCDEF");
    EXPECT_EQ(ScoreRow::read(row("A", "3", "4", "ABCDEFG", "long"))->country(), "long");
    // Seven bytes but six characters, as the first letter takes two bytes in UTF-8: the limit
    // counts characters.
    EXPECT_EQ(ScoreRow::read(row("A", "3", "4", "\xC3\x96sterr", "long"))->country(), "\xC3\x96sterr");

    // The last value is too large for an int. One unreadable number makes the whole row
    // unreadable.
    for (const char* bad : {"x", "", "3.5", "99999999999"}) {
        EXPECT_FALSE(ScoreRow::read(row("A", bad))) << bad;
        EXPECT_FALSE(ScoreRow::read(row("A", "3", bad))) << bad;
    }
}

// Star and icon fields are read as integers the way the screens read them:
// blanks around, one sign, decimal digits; any other form makes the row unreadable.
TEST(ScoreList, IntegerFieldsTakeOneSignBesideLeadingBlanks) {
    struct Case {
        const char* text;
        std::optional<int> value;
    };
    // Both ends of the int range are read, and 2147483648, one past the top, is refused. The
    // lowest value is written as a subtraction because 2147483648 does not fit an int before the
    // minus is applied.
    const Case cases[] = {
        {" 2", 2},
        {"   +4", 4},
        {" -2", -2},
        {" 003", 3},
        {" -0", 0},
        {" 3 ", 3},
        {" 2147483647", 2147483647},
        {" -2147483648", -2147483647 - 1},
        {" 2147483648", {}},
        {" +-3", {}},
        {" -+3", {}},
        {" ++3", {}},
        {" --3", {}},
        {" + 3", {}},
        {" - 3", {}},
        {" 0x3", {}},
        {" 3.0", {}},
        {" 1e1", {}},
        {" +", {}},
        {" -", {}},
        {" ", {}},
        {" 3-", {}},
        {" 3 4", {}},
        {" Ù£", {}},
    };
    for (const Case& c : cases) {
        // Each text goes through the star field and the icon field, which must follow the same
        // rules.
        const auto asStar = ScoreRow::read(row("A", c.text));
        const auto asIcon = ScoreRow::read(row("A", "3", c.text));
        // A fatal check, since the values are read from the optionals below.
        ASSERT_EQ(asStar.has_value(), c.value.has_value()) << "[" << c.text << "]";
        ASSERT_EQ(asIcon.has_value(), c.value.has_value()) << "[" << c.text << "]";
        if (!c.value) continue;
        EXPECT_EQ(asStar->star, *c.value) << "[" << c.text << "]";
        EXPECT_EQ(asIcon->iconid, *c.value) << "[" << c.text << "]";
    }
}

TEST(ScoreList, OwnRowsByTheWholeIdentifierField) {
    EXPECT_TRUE(isOwnRow(row("A"), "dev1"));
    EXPECT_FALSE(isOwnRow(row("A"), "dev"));
    EXPECT_FALSE(isOwnRow(row("A"), "ev1"));
    // The identifier is here, but as the first field; it counts only in its own place, the fifth.
    EXPECT_FALSE(isOwnRow("dev1##x", "dev1"));
}

TEST(ScoreList, MalformedAnswersNeverBreakTheReader) {
    // The last entry gives its length because it holds a zero byte, which would otherwise end the
    // text after "1".
    const std::string_view table[] = {
        "#",
        "##",
        "###",
        "####",
        "#####",
        "######",
        "#######",
        "############",
        ",",
        ",,,",
        "NA###",
        "1##2##3##4##5##6##7",
        "1##2##3##4##5##6##7##",
        "##############",
        "1##2##3##4##5##6##7##8,",
        "\n\r\t",
        std::string_view("1\0##2", 5),
    };
    // A fixed seed, so that a failing body comes up again on the next run.
    Random random(3);
    // Runs one body through the whole chain. Whatever the text, the row count stays capped, a row
    // that was read has all its fields, and stars and icons stay in the range the screens can
    // draw. Country and date only have to be read without trouble.
    auto check = [&](std::string_view body) {
        const auto lines = ScoreList::splitRows(body);
        EXPECT_LE(lines.size(), ScoreList::kMaxRows);
        const ScoreList list = ScoreList::read(lines);
        EXPECT_LE(list.rows.size(), lines.size());
        for (const auto& r : list.rows) {
            ASSERT_GE(r.fields.size(), ScoreRow::kFieldCount);
            EXPECT_GE(r.starsShown(), 1);
            EXPECT_LE(r.starsShown(), 5);
            const int icon = r.iconShown(random);
            EXPECT_TRUE(icon >= 1 && icon <= 10);
            (void)r.country();
            (void)parseEntryDate(r.date(), kEarliestEntryTime);
        }
    };
    for (const auto body : table) check(body);
    // Mostly separators, digits and date characters, so random bodies often come close to real
    // rows. The last two bytes form one letter but are drawn separately, which also gives broken
    // UTF-8.
    const std::string_view alphabet = "#,0123456789-:TZ NA\xC3\x96";
    for (int i = 0; i < 3000; ++i) {
        std::string body(static_cast<std::size_t>(random.range(0, 80)), ' ');
        for (char& c : body) c = alphabet[static_cast<std::size_t>(random.range(0, static_cast<int>(alphabet.size())))];
        check(body);
    }
    // Empty pieces between commas count as rows too, so this body has more than the limit and is
    // cut to exactly that.
    EXPECT_EQ(ScoreList::splitRows(std::string(ScoreList::kMaxRows * 2, ',')).size(), ScoreList::kMaxRows);
}

TEST(EntryDate, ReadsTheServiceDatesAndKeepsThePreviousOnBadText) {
    using namespace std::chrono;
    const EntryTime may1 = sys_days{2026y / 5 / 1} + 13h + 45min;
    // A date that none of the texts spells, so a returned fallback cannot be mistaken for a parsed
    // date.
    const EntryTime previous = sys_days{2020y / 1 / 1};
    struct Case {
        const char* text;
        EntryTime expected;
    };
    // The first five all mean 13:45 UTC: 15:45 at +02:00 is two hours less, and 08:15 at -0530 is
    // five and a half hours more. The others, such as 30 February, hour 24 or trailing text, give
    // back the previous value.
    const Case cases[] = {
        {"2026-05-01T13:45:00Z", may1},
        {"2026-05-01T13:45:00.123Z", may1},
        {"2026-05-01 13:45Z", may1},
        {"2026-05-01T15:45:00+02:00", may1},
        {"2026-05-01T08:15:00-0530", may1},
        {"2026-02-30T00:00:00Z", previous},
        {"2026-05-01T24:00:00Z", previous},
        {"2026-05-01T13:45:00Q", previous},
        {"2026-05-01T13:45:00Z trailing", previous},
        {"05/01/2026 13:45:00", previous},
        {"", previous},
        {"0000-01-01", previous},
    };
    for (const auto& c : cases) EXPECT_EQ(parseEntryDate(c.text, previous), c.expected) << c.text;
    // Without a zone it is the device's local time: one day later is exactly one day later.
    const EntryTime local = parseEntryDate("2026-05-01T13:45:00", previous);
    EXPECT_NE(local, previous);
    EXPECT_EQ(parseEntryDate("2026-05-02", previous) - parseEntryDate("2026-05-01", previous), days{1});
    // The earliest date is 0001-01-01: 719,162 days before 1970-01-01.
    EXPECT_EQ(ageInDays(sys_days{1970y / 1 / 1} + 23h, kEarliestEntryTime), 719162);
    // One second short of the full count, so the last day is not complete.
    EXPECT_EQ(ageInDays(sys_days{1970y / 1 / 1}, kEarliestEntryTime + 1s), 719161);
}

TEST(EntryDate, AgesInWholeDaysTowardZero) {
    using namespace std::chrono;
    const EntryTime now = sys_days{2026y / 5 / 20} + 12h;
    EXPECT_EQ(ageInDays(now, now - 20h), 0);
    EXPECT_EQ(ageInDays(now, now - 24h), 1);
    EXPECT_EQ(ageInDays(now, now - 47h), 1);
    EXPECT_EQ(ageInDays(now, now + 20h), 0);
    // 30 hours ahead is -1.25 days, cut to -1; rounding down would give -2.
    EXPECT_EQ(ageInDays(now, now + 30h), -1);

    // This text is sent as a submission's date, so it has to stay short and free of control
    // characters.
    const std::string text = localDateTimeText(now);
    EXPECT_FALSE(text.empty());
    EXPECT_LE(text.size(), 64u);
    for (char c : text) EXPECT_GE(static_cast<unsigned char>(c), 0x20);
}

// "+" in the ninth field marks a verified row and "~" does not. A row without that field still
// reads and counts as not verified.
TEST(ScoreList, TheNinthFieldMarksRowsAReplayVerified) {
    const auto verified = ScoreRow::read("400##Jo##3##7##dev-1## ## ##2026-05-01T13:45:00Z##+");
    const auto unchecked = ScoreRow::read("400##Jo##3##7##dev-1## ## ##2026-05-01T13:45:00Z##~");
    const auto old = ScoreRow::read("400##Jo##3##7##dev-1## ## ##2026-05-01T13:45:00Z");
    ASSERT_TRUE(verified && unchecked && old);
    EXPECT_TRUE(verified->replayVerified());
    EXPECT_FALSE(unchecked->replayVerified());
    EXPECT_FALSE(old->replayVerified()) << "services that send eight fields";
    EXPECT_EQ(verified->date(), old->date());
}

}  // namespace
}  // namespace taxi
