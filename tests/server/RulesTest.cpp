// The services' rules without a network: form decoding, the row writer's
// guard against empty fields, the rate limiter's arithmetic, settings
// parsing and --listen.
#include <gtest/gtest.h>

#include <set>

#include "AnswerFormat.h"
#include "ClientFormat.h"
#include "CommandLine.h"
#include "Config.h"
#include "Form.h"
#include "RateLimiter.h"
#include "ScoreSql.h"

namespace taxi::server {
namespace {

TEST(Form, DecodesAndRefuses) {
  auto f = parseForm("a=1&b=x+y%2Cz&c=&d&=e");
  ASSERT_TRUE(f) << f.error();
  EXPECT_EQ(f.value().get("b"), "x y,z");
  EXPECT_EQ(f.value().get("c"), "");
  ASSERT_NE(f.value().find("d"), nullptr);
  EXPECT_EQ(f.value().get(""), "e");
  EXPECT_EQ(f.value().find("zz"), nullptr);
  for (const char* bad : {"a=%", "a=%4", "a=%zz", "a=1&a=2"}) EXPECT_FALSE(parseForm(bad)) << bad;
  std::string many;
  for (int i = 0; i <= 32; ++i) many += "k" + std::to_string(i) + "=1&";
  EXPECT_FALSE(parseForm(many));
}

TEST(AnswerFormat, EmptyAndHostileFieldsNeverShiftTheColumns) {
  ScoreRow row;
  row.score = 12;
  row.name = "";
  row.deviceId = "d#,1";
  row.countryShort = "";
  row.countryLong = "Nowhere, Land";
  row.createdUs = 0;
  const auto rows = taxi::test::clientScoreRows(formatRows({row, row}));
  ASSERT_EQ(rows.size(), 2u);
  EXPECT_EQ(rows[0], (std::vector<std::string>{"12", " ", "1", "1", "d 1", " ", "Nowhere Land",
                                               "1970-01-01T00:00:00Z"}));
  EXPECT_EQ(formatRows({}), "NA");
}

TEST(RateLimiter, RefillsAtTheConfiguredRate) {
  RateLimiter limiter({2, std::chrono::seconds(10)}, 100);
  const auto t0 = std::chrono::steady_clock::time_point{} + std::chrono::hours(1);
  EXPECT_TRUE(limiter.take("k", t0).allowed);
  EXPECT_TRUE(limiter.take("k", t0).allowed);
  const auto refused = limiter.take("k", t0);
  EXPECT_FALSE(refused.allowed);
  EXPECT_EQ(refused.retryAfter, std::chrono::seconds(5));
  EXPECT_TRUE(limiter.take("other", t0).allowed);
  EXPECT_FALSE(limiter.take("k", t0 + std::chrono::milliseconds(4900)).allowed);
  EXPECT_TRUE(limiter.take("k", t0 + std::chrono::milliseconds(10000)).allowed);
}

TEST(RateLimiter, AFullTableRefusesNewKeysUntilBucketsRefill) {
  RateLimiter limiter({1, std::chrono::seconds(10)}, 16);
  const auto t0 = std::chrono::steady_clock::time_point{} + std::chrono::hours(1);
  for (int i = 0; i < 16; ++i) ASSERT_TRUE(limiter.take("k" + std::to_string(i), t0).allowed);
  EXPECT_FALSE(limiter.take("new", t0 + std::chrono::seconds(1)).allowed);
  EXPECT_TRUE(limiter.take("new", t0 + std::chrono::seconds(11)).allowed);
}

TEST(Config, ParsesSectionsAndReportsBadLines) {
  const ParsedConfig p = parseConfig(
      "; comment\n# comment\n[server]\nworkers = 7\nrate_device = 4/0.5\nworkers = lots\n"
      "[ads]\nbanner = 3\n[ads 12]\ninter = 4~2\n[game 5]\ncolors = ff0000 00ff00\nvehicle = boat\n"
      "store = javascript:alert(1)\n[feed]\ngames = 5 77\n[weird]\nx = 1\n");
  const Config& c = p.config;
  EXPECT_EQ(c.limits.workers, 7);
  EXPECT_EQ(c.limits.perDevice.count, 4);
  EXPECT_EQ(c.limits.perDevice.window, std::chrono::milliseconds(500));
  EXPECT_EQ(c.adsFor("12").inter, "4~2");
  EXPECT_EQ(c.adsFor("12").banner, "3");
  ASSERT_EQ(c.games.size(), 1u);  // a [game] section replaces the built-in games
  EXPECT_EQ(c.games[0].top, 0xff0000u);
  EXPECT_EQ(c.games[0].vehicle, "car");
  EXPECT_EQ(c.games[0].store, "");
  EXPECT_EQ(c.feedDefault, (std::vector<std::string>{"5"}));
  // workers = lots, vehicle, store, unknown feed game 77, [weird] and its key.
  EXPECT_EQ(p.warnings.size(), 6u);
}

TEST(ScoreSql, ParametersFirstAppearInNumericOrder) {
  // SQLite numbers $N parameters by first appearance; binding by index is
  // only right when that order is 1, 2, 3, ...
  for (const char* query : {sql::kInsert, sql::kTop, sql::kBest, sql::kBefore, sql::kAfter}) {
    const std::string text = query;
    int expected = 1;
    std::set<int> seen;
    for (std::size_t at = text.find('$'); at != std::string::npos; at = text.find('$', at + 1)) {
      const int n = std::stoi(text.substr(at + 1));
      if (seen.insert(n).second) {
        EXPECT_EQ(n, expected++) << query;
      }
    }
  }
}

TEST(CommandLine, ListenAddresses) {
  EXPECT_EQ(parseListen("127.0.0.1:8080").value(), (std::pair<std::string, int>{"127.0.0.1", 8080}));
  EXPECT_EQ(parseListen("[::1]:0").value(), (std::pair<std::string, int>{"::1", 0}));
  for (const char* bad : {"8080", ":80", "host:", "host:70000", "host:8o", "[::1]8080"}) {
    EXPECT_FALSE(parseListen(bad)) << bad;
  }
  auto o = parseCommandLine({"--db", "postgresql://x/y", "--config", "c.ini"});
  ASSERT_TRUE(o);
  EXPECT_EQ(o.value().db, "postgresql://x/y");
  EXPECT_EQ(o.value().host, "127.0.0.1");
  EXPECT_EQ(o.value().port, 8080);
  EXPECT_FALSE(parseCommandLine({"--db"}));
  EXPECT_FALSE(parseCommandLine({"--verbose"}));
}

}  // namespace
}  // namespace taxi::server
