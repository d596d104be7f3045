// The score service over loopback: answer format, ranking, the 31-day
// window, own rows, names, and data kept across a restart. Every case runs
// on SQLite and, when TAXI_TEST_PG is set, on PostgreSQL.
#include <gtest/gtest.h>

#include "ClientFormat.h"
#include "HttpClient.h"
#include "ServiceHarness.h"

namespace taxi::test {
namespace {

constexpr const char* kSave = "/vantic/games/savescore.aspx";
constexpr const char* kGet = "/vantic/games/getscore.aspx";

class ScoreService : public ::testing::TestWithParam<Storage> {
 protected:
  void SetUp() override {
    if (GetParam() == Storage::Postgres && pgUri().empty()) {
      // On CI the PostgreSQL store must be tested, never silently skipped.
      if (onCi()) FAIL() << "CI=true but TAXI_TEST_PG is not set (scripts/ci-postgres failed?)";
      GTEST_SKIP() << "TAXI_TEST_PG not set";
    }
    open("");
  }

  void open(const std::string& extraServer) {
    h.reset();
    h = std::make_unique<ServiceHarness>(
        GetParam(), "[server]\nworkers = 4\nrate_device = 1000/1\nrate_address = 1000/1\n" + extraServer);
  }

  HttpReply save(const std::string& name, long score, const std::string& uid, int icon = 3, int star = 4,
                 const std::string& date = "5/1/2026 1:45:00 PM") {
    return httpPost(h->url(kSave), form({{"gameid", "1093"},
                                         {"name", name},
                                         {"score", std::to_string(score)},
                                         {"iconid", std::to_string(icon)},
                                         {"star", std::to_string(star)},
                                         {"uid", uid},
                                         {"date", date}}));
  }

  void saveOk(const std::string& name, long score, const std::string& uid) {
    const HttpReply r = save(name, score, uid);
    ASSERT_EQ(r.status, 200) << r.body << r.error;
  }

  HttpReply get(const std::string& uid) { return httpPost(h->url(kGet), form({{"gameid", "1093"}, {"uid", uid}})); }

  Rows rows(const std::string& uid) {
    const HttpReply r = get(uid);
    EXPECT_EQ(r.status, 200) << r.body;
    return clientScoreRows(r.body);
  }

  static std::vector<std::string> names(const Rows& rows) {
    std::vector<std::string> out;
    for (const auto& r : rows) out.push_back(r.at(1));
    return out;
  }

  std::unique_ptr<ServiceHarness> h;
};

TEST_P(ScoreService, NoRowsAnswersNA) {
  const HttpReply r = get("dev-a");
  EXPECT_EQ(r.status, 200);
  EXPECT_EQ(r.body, "NA");
}

TEST_P(ScoreService, TwoRowsReadAsEightFieldsEachAndTheReplayMark) {
  saveOk("Ann", 700, "dev-a");
  h->clock.advanceSeconds(90);
  saveOk("Bob", 900, "dev-b");

  const HttpReply r = get("dev-a");
  ASSERT_EQ(r.status, 200);
  EXPECT_TRUE(r.body.ends_with("###"));
  const Rows got = clientScoreRows(r.body);
  ASSERT_EQ(got.size(), 2u) << r.body;
  // The eight fields the client reads, and a ninth it never looks at: no replay verified these.
  for (const auto& row : got) EXPECT_EQ(row.size(), 9u) << r.body;

  EXPECT_EQ(got[0], (std::vector<std::string>{"900", "Bob", "4", "3", "dev-b", " ", " ", "2026-01-01T00:01:30Z", "~"}));
  EXPECT_EQ(got[1][0], "700");
  EXPECT_EQ(got[1][7], "2026-01-01T00:00:00Z");  // server time, not the client's date text
  // The client finds its own row by "##" + id + "##".
  EXPECT_NE(r.body.find("##dev-a##"), std::string::npos);
}

TEST_P(ScoreService, RanksByScoreThenEarlierSubmission) {
  saveOk("first-300", 300, "d1");
  h->clock.advanceSeconds(1);
  saveOk("top-800", 800, "d2");
  h->clock.advanceSeconds(1);
  saveOk("second-300", 300, "d3");
  saveOk("third-300", 300, "d4");  // same server time: the earlier row id wins
  saveOk("low-5", 5, "d5");
  EXPECT_EQ(names(rows("")), (std::vector<std::string>{"top-800", "first-300", "second-300", "third-300", "low-5"}));
}

TEST_P(ScoreService, KeepsOnlyTheLast31Days) {
  saveOk("old", 900, "d1");
  h->clock.advanceSeconds(86400.0 * 10);
  saveOk("recent", 100, "d2");
  h->clock.advanceSeconds(86400.0 * 21 - 1);  // "old" is one second short of 31 days
  EXPECT_EQ(names(rows("")), (std::vector<std::string>{"old", "recent"}));
  h->clock.advanceSeconds(2);
  EXPECT_EQ(names(rows("")), (std::vector<std::string>{"recent"}));
}

TEST_P(ScoreService, EachPeriodGetsItsOwnTopRows) {
  open("board_cap = 10\n");
  for (int i = 0; i < 12; ++i) saveOk("month-" + std::to_string(i), 1000 + i, "m" + std::to_string(i));
  h->clock.advanceSeconds(86400.0 * 5);
  for (int i = 0; i < 3; ++i) saveOk("today-" + std::to_string(i), 10 + i, "t" + std::to_string(i));

  const Rows got = rows("");
  // The month's top ten, then today's rows, which a plain top ten would hide.
  ASSERT_EQ(got.size(), 13u);
  EXPECT_EQ(got[0][1], "month-11");
  EXPECT_EQ(got[9][1], "month-2");
  EXPECT_EQ((std::vector<std::string>{got[10][1], got[11][1], got[12][1]}),
            (std::vector<std::string>{"today-2", "today-1", "today-0"}));
}

TEST_P(ScoreService, AlwaysCarriesTheDevicesBestRowAndItsNeighbours) {
  open("board_cap = 10\n");
  for (int i = 0; i < 30; ++i) saveOk("p" + std::to_string(i), 1000 - i * 10, "other" + std::to_string(i));
  saveOk("me-low", 3, "me");
  saveOk("me-best", 705, "me");  // ranks 30th of 32, after p29 (710)
  saveOk("me-lower", 4, "me");

  const Rows got = rows("me");
  std::vector<std::string> expected;
  for (int i = 0; i < 10; ++i) expected.push_back("p" + std::to_string(i));
  for (int i = 25; i < 30; ++i) expected.push_back("p" + std::to_string(i));  // five before
  expected.push_back("me-best");  // nothing after it but its own weaker rows, which are dropped
  EXPECT_EQ(names(got), expected);

  // Another device sees the plain top ten, with all of "me"'s rows below the cap cut.
  EXPECT_EQ(rows("other0").size(), 10u);
}

TEST_P(ScoreService, OwnRowsBelowTheCapComeWithRowsAfterThem) {
  open("board_cap = 10\n");
  for (int i = 0; i < 20; ++i) saveOk("p" + std::to_string(i), 1000 - i, "o" + std::to_string(i));
  saveOk("me", 989, "me");  // between p11 (989, earlier) and p12 (988)
  const auto got = names(rows("me"));
  ASSERT_EQ(got.size(), 10u + 2 + 1 + 4);  // top ten, p10 and p11 before, me, four after
  EXPECT_EQ(got[10], "p10");
  EXPECT_EQ(got[12], "me");
  EXPECT_EQ(got.back(), "p15");
}

struct NameCase {
  std::string sent;
  std::string stored;
};

TEST_P(ScoreService, NamesCannotBreakTheRowFormat) {
  const std::vector<NameCase> cases = {
      {"Ann,Lee", "Ann Lee"},
      {"#1 driver", "1 driver"},
      {"end#", "end"},
      {"a##b######c###d", "a b c d"},
      {"  spaced   out  ", "spaced out"},
      {"Zoë 🚕", "Zoë 🚕"},
      {std::string(40, 'x'), std::string(32, 'x')},
      // No-break and other wide spaces are gaps too; full-width signs are the signs.
      {"\xc2\xa0no\xc2\xa0\xc2\xa0"
       "break\xe3\x80\x80",
       "no break"},
      {"A\xef\xbc\x83"
       "1\xef\xbc\x8c"
       "B",
       "A 1 B"},
      {"\xc2\xa1ok\xc2\xbf", "\xc2\xa1ok\xc2\xbf"},  // the letters beside them stay
  };
  for (std::size_t i = 0; i < cases.size(); ++i) {
    saveOk(cases[i].sent, 1000 - static_cast<long>(i), "d" + std::to_string(i));
  }

  const HttpReply r = get("");
  const Rows got = clientScoreRows(r.body);
  ASSERT_EQ(got.size(), cases.size()) << r.body;
  for (std::size_t i = 0; i < cases.size(); ++i) {
    ASSERT_EQ(got[i].size(), 9u) << r.body;
    EXPECT_EQ(got[i][1], cases[i].stored) << "sent: " << cases[i].sent;
  }
}

TEST_P(ScoreService, NamesWithNothingVisibleAreRefused) {
  for (const std::string name : {
           "", "   ", "#,#", "\x01\x02", "\xc2\xa0\xc2\x85",
           "\xe2\x80\x8b",                           // zero-width space
           "\xef\xbb\xbf",                           // byte-order mark
           "\xe2\x80\xae\xe2\x80\xad\xe2\x80\xac",   // direction overrides
           "\xe2\x81\xa6 \xe2\x80\x8f\xe2\x81\xa9",  // isolates and a mark
           "\xe3\x80\x80\xe2\x80\x83\xef\xb8\x8f",   // wide spaces, a selector
       }) {
    EXPECT_EQ(save(name, 10, "dev").status, 400) << name;
  }
  EXPECT_EQ(get("").body, "NA");
}

TEST_P(ScoreService, NamesThatHideOrMimicAreRefusedAndTheRestStoredInOneForm) {
  for (const std::string name : {
           "Admin\xe2\x80\x8b",  // a zero-width space after it
           "Ad\xe2\x80\xaemin",  // a right-to-left override inside
           "\xef\xbb\xbf"
           "Admin",  // a leading byte-order mark
           "\xd0\x90"
           "dmin",       // a Cyrillic A
           "tab\there",  // a control character
       }) {
    EXPECT_EQ(save(name, 10, "dev").status, 400) << name;
  }
  EXPECT_EQ(get("").body, "NA");
  saveOk(
      "\xef\xbc\xa1"
      "dmin",
      20, "dev");                                          // a full-width A is stored as the letter
  saveOk("\xd0\x98\xd0\xb2\xd0\xb0\xd0\xbd", 10, "dev2");  // Cyrillic on its own is a name
  EXPECT_EQ(names(rows("")), (std::vector<std::string>{"Admin", "\xd0\x98\xd0\xb2\xd0\xb0\xd0\xbd"}));
}

TEST_P(ScoreService, ANameEqualToADeviceIdIsNeverReadAsThatDevicesRow) {
  saveOk("Ann", 500, "victim-1");
  saveOk("victim-1", 900, "attacker");
  const HttpReply r = get("victim-1");
  const std::string own = "##victim-1##";
  std::size_t ownRows = 0;
  for (const auto& row : split(replaceAll(replaceAll(r.body, "######", ","), "###", ""), ",")) {
    // What the game does: a row holding "##<its id>##" is its own.
    if (row.find(own) != std::string::npos) {
      ++ownRows;
      EXPECT_TRUE(row.starts_with("500##Ann##")) << row;
    }
  }
  EXPECT_EQ(ownRows, 1u) << r.body;
  // Everyone else still sees the name as it was sent.
  EXPECT_EQ(names(rows("someone")), (std::vector<std::string>{"victim-1", "Ann"}));
}

TEST_P(ScoreService, DataSurvivesARestart) {
  saveOk("kept", 4242, "dev-k");
  h->restart();
  const Rows got = rows("dev-k");
  ASSERT_EQ(got.size(), 1u);
  EXPECT_EQ(got[0][0], "4242");
  EXPECT_EQ(got[0][1], "kept");
}

TEST_P(ScoreService, GamesAreRankedApart) {
  saveOk("in-1093", 10, "d1");
  const HttpReply r = httpPost(h->url(kSave), form({{"gameid", "2000"},
                                                    {"name", "elsewhere"},
                                                    {"score", "99"},
                                                    {"iconid", "1"},
                                                    {"star", "1"},
                                                    {"uid", "d2"},
                                                    {"date", ""}}));
  ASSERT_EQ(r.status, 200);
  EXPECT_EQ(names(rows("")), (std::vector<std::string>{"in-1093"}));
}

INSTANTIATE_TEST_SUITE_P(Stores, ScoreService, ::testing::Values(Storage::Sqlite, Storage::Postgres), storageName);

}  // namespace
}  // namespace taxi::test
