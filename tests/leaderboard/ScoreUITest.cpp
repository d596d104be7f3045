// The leaderboard screen over fixed answers of a loopback score service:
// strips made, the rules of the two modes and three periods, the row rules
// (icons, stars, country), failures and the tabs before the list arrives.
#include <ctime>

#include "ScreenFixture.h"
#include "content/LeaderboardScene.h"
#include "leaderboard/ScoreUI.h"

namespace taxi::test {
namespace {

using namespace std::chrono;

// Noon is the default so that an entry 20 hours old falls on the previous calendar day (16:00),
// which lets a case tell elapsed 24-hour days from calendar dates.
EntryTime at(int y, unsigned m, unsigned d, int hour = 12) {
    return EntryTime{sys_days{year{y} / month{m} / day{d}}} + hours{hour};
}

// The tick count goes straight into time_t, so EntryTime has to count whole seconds since the
// epoch. gmtime_r keeps the text in UTC, as the closing Z claims.
std::string iso(EntryTime t) {
    const std::time_t tt = static_cast<std::time_t>(t.time_since_epoch().count());
    std::tm tm{};
    gmtime_r(&tt, &tm);
    char text[32];
    std::strftime(text, sizeof text, "%Y-%m-%dT%H:%M:%SZ", &tm);
    return text;
}

// One row of the answer: the entry made `ageHours` before `now`.
struct Entry {
    std::string name;
    // May be fractional; body() turns it into whole seconds, dropping the rest.
    double ageHours = 1;
    // An own row is sent with this device's uid, which is how the screen can tell it from the
    // others.
    bool own = false;
    std::string star = "5", icon = "3", country = "DE", countryLong = "Germany";
};

// What one strip shows.
struct Shown {
    std::string number, name;
    bool selected = false;
    // Lets EXPECT_EQ compare whole vectors of strips, so an extra, missing or misplaced row fails
    // the test as well as a wrong one.
    friend bool operator==(const Shown&, const Shown&) = default;
};
// Used by gtest to print a mismatch: a selected first row named Me reads "1:Me*".
std::ostream& operator<<(std::ostream& o, const Shown& s) {
    return o << s.number << ":" << s.name << (s.selected ? "*" : "");
}

class ScoreUITest : public ScreenFixture {
protected:
    // The zone is fixed before any scene loads, so that local-time conversions in this process
    // agree with the UTC dates that iso() writes. tzset makes the C library take up the changed
    // variable.
    ScoreUITest() {
        setenv("TZ", "UTC", 1);
        tzset();
        driver.runtime.registerScene(kLeaderboardScene, buildLeaderboardScene);
    }

    // Writes the service's text format: fields parted by "##", rows by "######", and "###" at the
    // end. Scores fall by 10 per row, so the order given is also the ranking order. With now at
    // noon on 2026-03-10, the first default row named P0 is
    // "10000##P0##5##3##other0##DE##Germany##2026-03-10T11:00:00Z".
    std::string body(const std::vector<Entry>& entries, EntryTime now) const {
        std::string out;
        for (std::size_t i = 0; i < entries.size(); ++i) {
            const Entry& e = entries[i];
            const EntryTime date = now - seconds{static_cast<long long>(e.ageHours * 3600)};
            if (i) out += "######";
            out += std::to_string(10000 - 10 * static_cast<int>(i)) + "##" + e.name + "##" + e.star + "##" + e.icon +
                   "##" + (e.own ? uid() : "other" + std::to_string(i)) + "##" + e.country + "##" + e.countryLong +
                   "##" + iso(date);
        }
        return out + "###";
    }

    /// Opens the screen on a day, with the service answering those entries.
    ScoreUI& open(const std::vector<Entry>& entries, EntryTime now, int answerStatus = 200) {
        // The answer has to be in place before the scene loads, since the screen sends its request
        // by itself once it runs.
        answerWith(answerStatus, body(entries, now));
        return openWithAnswer(now);
    }
    ScoreUI& openWithAnswer(EntryTime now) {
        EXPECT_TRUE(driver.runtime.loadSceneImmediately(kLeaderboardScene));
        ScoreUI& board = *driver.runtime.findObjectOfType<ScoreUI>();
        // Set before the first frame is stepped, so that ages are judged against the test's day
        // and not the real clock.
        board.SetCurrentDate(now);
        // Either flag ends the wait, so a failed answer also returns here; callers check which of
        // the two was set.
        EXPECT_TRUE(driver.stepUntil([&] { return board.AllClickEvent || board.ResponseFail; }));
        return board;
    }

    // Lists the visible strips in slot order. Empty and inactive slots are skipped, but the labels
    // are looked up by slot index k, which is not always the position in the result.
    std::vector<Shown> strips(const ScoreUI& board) const {
        std::vector<Shown> out;
        for (std::size_t k = 0; k < board.Strip.size(); ++k) {
            GameObject* s = board.Strip[k].get();
            if (!s || !s->activeInHierarchy()) continue;
            const std::string n = std::to_string(k);
            out.push_back({text("Number_" + n), text("Name_" + n), sprite("Strip_" + n) == "strip_selected"});
        }
        return out;
    }
    // Each shown() adds 0 or 1. Stars count from 1 while the row k counts from 0.
    int starsShown(int k) const {
        int n = 0;
        for (int s = 1; s <= 5; ++s) n += shown("Star_" + std::to_string(s) + "_" + std::to_string(k));
        return n;
    }
};

std::vector<Entry> named(int count, double ageHours = 1) {
    std::vector<Entry> out;
    for (int i = 0; i < count; ++i) out.push_back({"P" + std::to_string(i), ageHours});
    return out;
}

TEST_F(ScoreUITest, StripsAreMadeForAtMostTenRowsAndPlacedDownTheList) {
    // 25 rows exceed the limit and give 10 strips; 3 rows stay below it and give 3. The second
    // pass loads the scene afresh, so strips of the first must not remain.
    for (const int rows : {25, 3}) {
        ScoreUI& board = open(named(rows), at(2026, 3, 10));
        const int expected = std::min(rows, 10);
        ASSERT_EQ(board.DL, expected) << rows;
        for (int k = 0; k < expected; ++k) {
            GameObject* strip = board.Strip[static_cast<std::size_t>(k)].get();
            ASSERT_NE(strip, nullptr);
            EXPECT_EQ(strip->name(), "Strip_" + std::to_string(k));
            EXPECT_EQ(strip->parent(), board.ScrollView.get());
            // Strips are 36 units apart going down from 8: strip 1 is at -28 and strip 9 at -316.
            EXPECT_FLOAT_EQ(strip->transform().localPosition().y, 8.0f - 36.0f * static_cast<float>(k));
            EXPECT_NE(strip->findChild("Star_5_" + std::to_string(k)), nullptr);
        }
        // None of these rows is the player's own, so the world ranking would be empty; the top ten
        // shows them.
        board.ClickOnTopTen();
        EXPECT_EQ(strips(board).size(), static_cast<std::size_t>(expected));
        EXPECT_EQ(text("Name_0"), "P0");
        EXPECT_FALSE(shown("NoticeBoardText"));
    }
}

TEST_F(ScoreUITest, ViewsFollowTheModeAndPeriodRules) {
    struct Case {
        const char* what;
        EntryTime now;
        std::vector<Entry> entries;
        int topIndex;  // 0 world ranking, 1 top ten
        int period;    // 0 today, 1 week, 2 month
        std::vector<Shown> expected;
    };
    // Takes a zero-based position for the own row and replaces the entry there, so the others keep
    // their names: own 2 of 5 gives P0, P1, Me, P3, P4.
    auto ownAt = [](int count, int own, double ownAge, double othersAge) {
        std::vector<Entry> e = named(count, othersAge);
        e[static_cast<std::size_t>(own)] = {"Me", ownAge, true};
        return e;
    };
    // Ranks run from 1 while own is a zero-based index. ranks(9, 18, 13) gives P8 to P12, then Me
    // selected as number 14, then P14 to P17: five rows before the own one and four after.
    auto ranks = [](int from, int to, int own) {
        std::vector<Shown> out;
        for (int r = from; r <= to; ++r)
            out.push_back({std::to_string(r), r - 1 == own ? "Me" : "P" + std::to_string(r - 1), r - 1 == own});
        return out;
    };
    const EntryTime the4th = at(2026, 3, 4), the20th = at(2026, 3, 20), the2nd = at(2026, 3, 2);
    // The extra hour puts each entry just past a whole number of days: 3 * 24 + 1 = 73 hours is
    // age 3. Me at 30 hours is age 1, and A0 at 2 hours is age 0.
    const std::vector<Entry> byAge = {{"A0", 2},          {"Me", 30, true},   {"A3", 3 * 24 + 1},
                                      {"A4", 4 * 24 + 1}, {"A5", 5 * 24 + 1}, {"A8", 8 * 24 + 1}};
    // Numbers count the rows that pass the period, not their places in the answer: with the own
    // row filtered out, P3 becomes number 3. The own row is marked only in the world ranking, and
    // that view stays empty when the own row itself falls outside the period, even if others pass.
    // Month goes by the calendar: on 2 March, 72 hours back is 27 February and is out, while 20
    // hours back is 1 March and is in.
    const Case cases[] = {
        {"own row at 13 of 20 today: rows 8..17", the20th, ownAt(20, 13, 1, 1), 0, 0, ranks(9, 18, 13)},
        {"own row near the top: from the first row", the20th, ownAt(12, 4, 1, 1), 0, 0, ranks(1, 10, 4)},
        {"own entry two days old: no world ranking today", the20th, ownAt(5, 2, 48, 1), 0, 0, {}},
        {"... while the top ten of today lists the others",
         the20th,
         ownAt(5, 2, 48, 1),
         1,
         0,
         {{"1", "P0"}, {"2", "P1"}, {"3", "P3"}, {"4", "P4"}}},
        {"no own entry: no world ranking", the20th, named(4), 0, 0, {}},
        {"20 hours ago is today", the20th, {{"Late", 20}, {"Old", 25}}, 1, 0, {{"1", "Late"}}},
        {"week of the world ranking on the 4th: ages 0 to 4",
         the4th,
         byAge,
         0,
         1,
         {{"1", "A0"}, {"2", "Me", true}, {"3", "A3"}, {"4", "A4"}}},
        {"... on the 20th: age 0 only, and the own row is 1 day old", the20th, byAge, 0, 1, {}},
        {"week of the top ten: ages 0 to 7",
         the20th,
         byAge,
         1,
         1,
         {{"1", "A0"}, {"2", "Me"}, {"3", "A3"}, {"4", "A4"}, {"5", "A5"}}},
        {"month: an entry of last month 3 days old is out",
         the2nd,
         {{"Feb", 3 * 24}, {"Mar", 20}},
         1,
         2,
         {{"1", "Mar"}}},
        {"month of the world ranking",
         the20th,
         {{"A", 100}, {"Me", 5, true}, {"B", 30 * 24}},
         0,
         2,
         {{"1", "A"}, {"2", "Me", true}}},
    };
    for (const Case& c : cases) {
        ScoreUI& board = open(c.entries, c.now);
        ASSERT_TRUE(board.AllClickEvent) << c.what;
        // The mode has to be chosen before the period, because changing the mode puts the period
        // back to today.
        if (c.topIndex == 1) board.ClickOnTopTen();
        if (c.period == 1) board.OnWeekClick();
        if (c.period == 2) board.OnMonthClick();
        EXPECT_EQ(strips(board), c.expected) << c.what;
        EXPECT_EQ(shown("NoticeBoardText"), c.expected.empty()) << c.what;
        // Holds for cases with strips too: the text is set even while the notice is hidden.
        EXPECT_EQ(text("NoticeBoardText"), "No Record Found") << c.what;
    }
}

TEST_F(ScoreUITest, TabsShowTheirStateAndModeChangesGoBackToToday) {
    ScoreUI& board = open(named(3), at(2026, 3, 10));
    EXPECT_EQ(sprite("MyWorldRanking"), "My_world_ranking_on");
    EXPECT_EQ(sprite("Top10Players"), "top_ten_off");
    board.OnMonthClick();
    EXPECT_EQ(sprite("TodaySprite"), "today_unselected");
    EXPECT_EQ(sprite("MonthSprite"), "month_selected");
    board.ClickOnTopTen();
    // The month was chosen just before, so 0 here shows that the mode change reset the period.
    EXPECT_EQ(board.SubIndex, 0);
    EXPECT_EQ(sprite("TodaySprite"), "today_selected");
    EXPECT_EQ(sprite("MyWorldRanking"), "My_world_ranking_off");
    EXPECT_EQ(sprite("Top10Players"), "top_ten_on");
    EXPECT_EQ(sprite("MonthSprite"), "month_unselected");
}

TEST_F(ScoreUITest, RowRulesForIconsStarsAndCountries) {
    struct Row {
        std::string star, icon, country, countryLong;
        int stars;
        std::string shownCountry;
        bool randomIcon;
    };
    // Stars from 1 to 5 are taken as sent, while 0 and 9 both show five. Icons 1 to 10 are kept,
    // and 0 and 11 are replaced by a random one. A country of six characters still fits; with
    // seven the long name is shown instead.
    const Row rows[] = {
        {"1", "7", "ABCDEF", "long", 1, "ABCDEF", false},
        {"4", "10", "ABCDEFG", "Seventh", 4, "Seventh", false},
        {"0", "0", "IN", "India", 5, "IN", true},
        {"5", "11", "IN", "India", 5, "IN", true},
        {"9", "1", "Ü", "x", 5, "Ü", false},
    };
    std::vector<Entry> entries;
    for (const Row& r : rows) entries.push_back({"R", 1, false, r.star, r.icon, r.country, r.countryLong});
    ScoreUI& board = open(entries, at(2026, 3, 10));
    board.ClickOnTopTen();
    for (std::size_t k = 0; k < std::size(rows); ++k) {
        const Row& r = rows[k];
        const std::string n = std::to_string(k);
        EXPECT_EQ(starsShown(static_cast<int>(k)), r.stars) << k;
        EXPECT_EQ(text("Country_" + n), r.shownCountry) << k;
        const std::string icon = sprite("Icon_" + n);
        // Checked first because substr and stoi below would throw on a name without the
        // ten-character prefix and a number.
        ASSERT_TRUE(icon.starts_with("character_")) << icon;
        const int number = std::stoi(icon.substr(10));
        // A random pick can only be checked for its range.
        if (r.randomIcon) {
            EXPECT_GE(number, 1);
            EXPECT_LE(number, 10);
        } else {
            EXPECT_EQ(number, std::stoi(r.icon)) << k;
        }
        EXPECT_EQ(text("Score_" + n), std::to_string(10000 - 10 * static_cast<int>(k)));
    }
}

TEST_F(ScoreUITest, FailuresShowTheNoticeAndLeaveTheTabsInert) {
    struct Case {
        int status;
        std::string body;
        int strips;
    };
    // The body sent with status 500 holds a readable row, so only the status can make that case
    // fail.
    const Case cases[] = {{500, "9##A##1##2##u##IN##India##2026-03-10T10:00:00Z", 0}, {200, "NA", 0}, {200, "", 0}};
    for (const Case& c : cases) {
        answerWith(c.status, c.body);
        ScoreUI& board = openWithAnswer(at(2026, 3, 10));
        EXPECT_TRUE(board.ResponseFail) << c.body;
        EXPECT_FALSE(board.AllClickEvent);
        EXPECT_TRUE(shown("NoticeBoardText"));
        EXPECT_EQ(text("NoticeBoardText"), "Please try again later.");
        board.ClickOnTopTen();
        board.OnWeekClick();
        EXPECT_EQ(sprite("Top10Players"), "top_ten_off");
        EXPECT_EQ(sprite("WeekSprite"), "week_unselected");
        EXPECT_EQ(board.DL, c.strips);
        // Half a second of frames, long enough for running dots to have replaced the text several
        // times.
        frames(30);  // the loading dots have stopped
        EXPECT_EQ(text("NoticeBoardText"), "Please try again later.");
    }
}

TEST_F(ScoreUITest, AnUnreadableRowEndsTheViewWithTheNotice) {
    const EntryTime now = at(2026, 3, 10);
    // The good row comes first, so the view has something to show before it reaches the one it
    // can't read.
    answerWith(200, body({{"Good"}}, now) + "######<html>oops</html>");
    ScoreUI& board = openWithAnswer(now);
    EXPECT_TRUE(board.AllClickEvent);
    // Strips are made for both rows before either is read, so the bad one counts here and only
    // shows up as a failure when the view is filled.
    EXPECT_EQ(board.DL, 2);
    board.ClickOnTopTen();
    EXPECT_EQ(strips(board), (std::vector<Shown>{{"1", "Good"}}));
    EXPECT_TRUE(shown("NoticeBoardText"));
    EXPECT_EQ(text("NoticeBoardText"), "Please try again later.");
}

TEST_F(ScoreUITest, BeforeTheListArrivesTheDotsRunAndTabsDoNothing) {
    // Set before the scene loads, so that the request is held from the start and no answer can
    // slip in.
    stall = true;
    answerWith(200, body(named(3), at(2026, 3, 10)));
    ASSERT_TRUE(driver.runtime.loadSceneImmediately(kLeaderboardScene));
    ScoreUI& board = *driver.runtime.findObjectOfType<ScoreUI>();
    std::vector<std::string> seen;
    // Only changes of the text are kept. Five texts in 27 frames of 1/60 s fit a new one about
    // every 0.1 s, and the fourth shows the dots wrapping from three back to one.
    for (int i = 0; i < 27; ++i) {  // 0.45 s
        frames(1);
        if (seen.empty() || seen.back() != text("NoticeBoardText")) seen.push_back(text("NoticeBoardText"));
    }
    EXPECT_EQ(seen, (std::vector<std::string>{"Loading Data.", "Loading Data..", "Loading Data...", "Loading Data.",
                                              "Loading Data.."}));
    board.ClickOnTopTen();
    board.OnMonthClick();
    EXPECT_EQ(sprite("Top10Players"), "top_ten_off");
    EXPECT_EQ(sprite("MonthSprite"), "month_unselected");
    EXPECT_EQ(board.DL, 0);
    // Leaving never waits for the answer.
    input->injectKey(Key::Escape, true);
    frames(1);
    EXPECT_EQ(driver.runtime.activeScene(), "Scene_MainMenu");
    stall = false;
}

TEST_F(ScoreUITest, TheRequestNamesTheGameAndTheDevice) {
    open(named(1), at(2026, 3, 10));
    const auto sent = posted();
    ASSERT_EQ(sent.size(), 1u);
    // The fixture puts the page name before the "?" and the posted form after it. The device's
    // registration is recorded elsewhere, so this is the sole post.
    EXPECT_EQ(sent[0], "getscore?gameid=1093&uid=" + uid());
}

TEST_F(ScoreUITest, WithTheServicesDownTheNoticeShowsAndBackWorks) {
    // Changed before the scene loads, so that the request goes to a local port where no service is
    // expected to listen and the connection fails.
    driver.runtime.service<LaunchOptions>()->servicesUrl = "http://127.0.0.1:1";
    ScoreUI& board = openWithAnswer(at(2026, 3, 10));
    EXPECT_TRUE(board.ResponseFail);
    EXPECT_EQ(text("NoticeBoardText"), "Please try again later.");
    board.okButtonClick();
    frames(1);
    EXPECT_EQ(driver.runtime.activeScene(), "Scene_MainMenu");
}

}  // namespace
}  // namespace taxi::test
