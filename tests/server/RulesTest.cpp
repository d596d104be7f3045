// The services' rules without a network: form decoding, the row writer's
// guard against empty fields, the rate limiter's arithmetic, settings
// parsing and --listen.
#include <gtest/gtest.h>

#include <sqlite3.h>
#include <map>
#include <thread>

#include <set>

#include <filesystem>
#include <fstream>

#include "AccessLog.h"
#include "AnswerFormat.h"
#include "CachedScoreStore.h"
#include "ClientAddress.h"
#include "ClientFormat.h"
#include "CommandLine.h"
#include "Config.h"
#include "Form.h"
#include "OpenStore.h"
#include "RateLimiter.h"
#include "Router.h"
#include "ScoreFields.h"
#include "ScoreSql.h"
#include "ServiceHarness.h"
#include "SqliteStore.h"
#include "ThrottledLog.h"

namespace taxi::server {
namespace {

// A URI scheme at the very start of the string is what counts. The word "postgresql" later in a
// path, or behind "./", still names a file, so "./postgresql:x.db" goes to SQLite.
TEST(OpenStore, OnlyPostgresUrisNamePostgres) {
  const std::pair<const char*, bool> cases[] = {
      {"postgresql://taxi@db/taxi", true},    {"postgres://taxi@db/taxi", true}, {"scores.db", false},
      {"/var/lib/taxi/postgresql.db", false}, {"./postgresql:x.db", false},      {"", false},
  };
  for (const auto& [db, pg] : cases) EXPECT_EQ(isPostgresUri(db), pg) << db;
}

TEST(Form, DecodesAndRefuses) {
  // One body covers the decoding rules: "+" becomes a space and %2C a comma, so b reads "x y,z". A
  // field may have an empty value, lack its "=" or even have an empty name, and is still kept.
  auto f = parseForm("a=1&b=x+y%2Cz&c=&d&=e");
  ASSERT_TRUE(f) << f.error();
  EXPECT_EQ(f.value().get("b"), "x y,z");
  EXPECT_EQ(f.value().get("c"), "");
  // find gives a null pointer for an absent field, so it can tell "d", sent without "=", from
  // "zz", which was never sent.
  ASSERT_NE(f.value().find("d"), nullptr);
  EXPECT_EQ(f.value().get(""), "e");
  EXPECT_EQ(f.value().find("zz"), nullptr);
  // A cut-off escape, an escape that is not hex and a repeated name each refuse the whole form.
  // With "a=1&a=2" there is no rule for which value would win, so neither is taken.
  for (const char* bad : {"a=%", "a=%4", "a=%zz", "a=1&a=2"}) EXPECT_FALSE(parseForm(bad)) << bad;
  std::string many;
  // The loop runs from 0 to 32 inclusive and so makes 33 fields. Their names all differ, which
  // keeps the duplicate rule from being the cause of the refusal.
  for (int i = 0; i <= 32; ++i) many += "k" + std::to_string(i) + "=1&";
  EXPECT_FALSE(parseForm(many));
}

TEST(AnswerFormat, EmptyAndHostileFieldsNeverShiftTheColumns) {
  ScoreRow row;
  row.score = 12;
  row.name = "";
  // "#" and "," would break the columns if they reached the answer. A run of them, with any space
  // beside it, becomes one space: "d#,1" is written as "d 1" and "Nowhere, Land" as "Nowhere
  // Land".
  row.deviceId = "d#,1";
  row.countryShort = "";
  row.countryLong = "Nowhere, Land";
  row.createdUs = 0;
  // The row is formatted twice and split again the way a client does it. Nine columns in both rows
  // show that the empty name and country were written as a space and did not vanish.
  const auto rows = taxi::test::clientScoreRows(formatRows({row, row}));
  ASSERT_EQ(rows.size(), 2u);
  EXPECT_EQ(rows[0],
            (std::vector<std::string>{"12", " ", "1", "1", "d 1", " ", "Nowhere Land", "1970-01-01T00:00:00Z", "~"}));
  // No rows gives the text "NA", not an empty body.
  EXPECT_EQ(formatRows({}), "NA");
  // The last column is the replay mark: "~" above while the flag was unset, "+" once it is set.
  row.replayVerified = true;
  EXPECT_EQ(taxi::test::clientScoreRows(formatRows({row}))[0].back(), "+") << "a replay reached its score";
}

TEST(RateLimiter, RefillsAtTheConfiguredRate) {
  // Two tokens per ten seconds means that one token comes back every five. The second argument
  // bounds how many keys the table holds.
  RateLimiter limiter({2, std::chrono::seconds(10)}, 100);
  // The time is handed to take by the caller, so the test moves it by hand and never sleeps.
  const auto t0 = std::chrono::steady_clock::time_point{} + std::chrono::hours(1);
  EXPECT_TRUE(limiter.take("k", t0).allowed);
  EXPECT_TRUE(limiter.take("k", t0).allowed);
  const auto refused = limiter.take("k", t0);
  EXPECT_FALSE(refused.allowed);
  // The bucket is empty at t0, so the wait is the time for one whole token: 10 s / 2 = 5 s.
  EXPECT_EQ(refused.retryAfter, std::chrono::seconds(5));
  EXPECT_TRUE(limiter.take("other", t0).allowed);
  // After 4.9 s the bucket holds 4.9 / 5 = 0.98 of a token. A part of a token does not pay for a
  // request.
  EXPECT_FALSE(limiter.take("k", t0 + std::chrono::milliseconds(4900)).allowed);
  EXPECT_TRUE(limiter.take("k", t0 + std::chrono::milliseconds(10000)).allowed);
}

TEST(RateLimiter, ABucketNeverHoldsMoreThanItsCapacity) {
  // Between two sweeps a half-used bucket refills past its capacity unless
  // the refill is capped: a burst of 5 is all a key may ever send at once.
  RateLimiter limiter({5, std::chrono::seconds(10)}, 100);
  const auto t0 = std::chrono::steady_clock::time_point{} + std::chrono::hours(1);
  // The first take leaves four tokens. Nine seconds at one token per two seconds add 4.5, which
  // would make 8.5 without the cap and let eight requests through below.
  ASSERT_TRUE(limiter.take("k", t0).allowed);
  const auto later = t0 + std::chrono::seconds(9);  // before the next sweep
  int allowed = 0;
  // All ten tries carry the same instant, so nothing refills between them and the sum is what the
  // bucket held at that moment.
  for (int i = 0; i < 10; ++i) allowed += limiter.take("k", later).allowed;
  EXPECT_EQ(allowed, 5);
}

TEST(RateLimiter, AFullTableRefusesNewKeysUntilBucketsRefill) {
  RateLimiter limiter({1, std::chrono::seconds(10)}, 16);
  const auto t0 = std::chrono::steady_clock::time_point{} + std::chrono::hours(1);
  // Sixteen keys fill the table, and each one spends its single token at t0.
  for (int i = 0; i < 16; ++i) ASSERT_TRUE(limiter.take("k" + std::to_string(i), t0).allowed);
  // After one second each bucket has regained a tenth of its token. Dropping one to make room
  // would hand its key a fresh burst, so the new key is refused instead.
  EXPECT_FALSE(limiter.take("new", t0 + std::chrono::seconds(1)).allowed);
  // After 11 s every bucket is full again. A full bucket says no more than a missing one, so its
  // place can go to a new key.
  EXPECT_TRUE(limiter.take("new", t0 + std::chrono::seconds(11)).allowed);
}

TEST(Config, ParsesSectionsAndReportsBadLines) {
  // Good and bad lines are mixed on purpose: a bad value costs a warning and leaves the setting as
  // it was, while the lines after it are still read. "workers = lots" comes after "workers = 7",
  // and 7 stays.
  const ParsedConfig p = parseConfig(
      "; comment\n# comment\n[server]\nworkers = 7\nrate_device = 4/0.5\nworkers = lots\n"
      "request_timeout_ms = 500\nrate_getscore = 7/1\ntrusted_proxies = 10.0.0.1 ::1\nheader_count = 20\n"
      "[ads]\nbanner = 3\n[ads 12]\ninter = 4~2\n[game 5]\ncolors = ff0000 00ff00\nvehicle = boat\n"
      "store = javascript:alert(1)\n[feed]\ngames = 5 77\n[weird]\nx = 1\n");
  const Config& c = p.config;
  EXPECT_EQ(c.limits.workers, 7);
  EXPECT_EQ(c.limits.perDevice.count, 4);
  // The window is given in seconds and may be a fraction: 4/0.5 is four requests per 500 ms.
  EXPECT_EQ(c.limits.perDevice.window, std::chrono::milliseconds(500));
  EXPECT_EQ(c.limits.requestTimeout, std::chrono::milliseconds(500));
  EXPECT_EQ(c.limits.perAddressReads.count, 7);
  EXPECT_EQ(c.limits.trustedProxies, (std::vector<std::string>{"10.0.0.1", "::1"}));
  EXPECT_EQ(c.limits.headerCount, 20u);
  // [ads 12] sets only inter. The banner of the next check comes from the plain [ads] section,
  // which fills what the game's own section leaves out.
  EXPECT_EQ(c.adsFor("12").inter, "4~2");
  EXPECT_EQ(c.adsFor("12").banner, "3");
  ASSERT_EQ(c.games.size(), 1u);  // a [game] section replaces the built-in games
  EXPECT_EQ(c.games[0].top, 0xff0000u);
  // "boat" is not a known vehicle, so the game keeps the default. The store link with a
  // javascript: scheme is dropped in the same way and stays empty.
  EXPECT_EQ(c.games[0].vehicle, "car");
  EXPECT_EQ(c.games[0].store, "");
  // Game 77 has no [game] section, so it is left out of the feed and the valid entry beside it is
  // kept.
  EXPECT_EQ(c.feedDefault, (std::vector<std::string>{"5"}));
  // workers = lots, vehicle, store, unknown feed game 77, [weird] and its key.
  EXPECT_EQ(p.warnings.size(), 6u);
}

TEST(ClientAddress, KeysIPv6ByItsSlash64AndTrustsOnlyListedProxies) {
  // An IPv4 address mapped into IPv6 gets the key of the plain IPv4 address, so a client counts as
  // one whichever way it connects. A real IPv6 address is cut to its first 64 bits, because one
  // host can pick any of the rest; a change in the fourth group is a different key.
  const struct {
    const char* address;
    const char* key;
  } keys[] = {
      {"203.0.113.7", "203.0.113.7"},
      {"::ffff:203.0.113.7", "203.0.113.7"},
      {"2001:db8:1:2:aaaa::1", "2001:0db8:0001:0002::/64"},
      {"2001:db8:1:2:ffff:ffff:ffff:ffff", "2001:0db8:0001:0002::/64"},
      {"2001:db8:1:3::1", "2001:0db8:0001:0003::/64"},
  };
  for (const auto& k : keys) EXPECT_EQ(addressKey(k.address), k.key) << k.address;

  const std::vector<std::string> proxies{"10.0.0.1"};
  EXPECT_EQ(clientAddress("10.0.0.1", "198.51.100.2", proxies), "198.51.100.2");
  // The last entry of the list is used. A proxy appends the address it saw itself, while entries
  // further left came with the request and can hold whatever the client wrote.
  EXPECT_EQ(clientAddress("10.0.0.1", "1.1.1.1, 198.51.100.2", proxies), "198.51.100.2");
  // When the forwarded text is no address, or is empty, the peer's own address is used, so a
  // request still has a key to be counted under.
  EXPECT_EQ(clientAddress("10.0.0.1", "not-an-address", proxies), "10.0.0.1");
  EXPECT_EQ(clientAddress("10.0.0.9", "198.51.100.2", proxies), "10.0.0.9");  // not a proxy: its word is ignored
  EXPECT_EQ(clientAddress("10.0.0.1", "", proxies), "10.0.0.1");
}

TEST(ThrottledLog, HoldsBackAFloodAndCountsWhatItHeld) {
  std::vector<std::string> lines;
  Log log([&](std::string_view l) { lines.emplace_back(l); });
  taxi::test::FakeClock clock;
  // Three lines may pass per second of the fake clock. Of the ten sent at the same instant, three
  // are written and seven are only counted.
  ThrottledLog throttled(log, clock, 3);
  for (int i = 0; i < 10; ++i) throttled.line("bad " + std::to_string(i));
  ASSERT_EQ(lines.size(), 3u);
  clock.advanceSeconds(1.0);
  throttled.line("later");
  // The first line after the pause brings two: the count of what was held back, then the line
  // itself, so 3 + 2 = 5. The order matters to a reader of the log and is checked below.
  ASSERT_EQ(lines.size(), 5u);
  EXPECT_NE(lines[3].find("7 rejection lines held back"), std::string::npos) << lines[3];
  EXPECT_NE(lines[4].find("later"), std::string::npos);
}

TEST(AccessLog, OneLinePerRequestWithinTwiceItsCap) {
  taxi::test::TempDir dir;
  const auto path = (dir.path() / "access.log").string();
  {
    // The inner scope ends the log's life before its files are measured and read, so no handle is
    // still writing to them.
    auto log = AccessLog::open(path, 4096);
    ASSERT_TRUE(log) << log.error();
    // A line takes at least 26 bytes, so 500 need 13,000 or more, beyond the 8192 that both files
    // may hold together. The log therefore has to rotate and drop its oldest lines. 0.25 ms is
    // printed with one decimal, as 0.2.
    for (int i = 0; i < 500; ++i) log.value()->request("GET", "/healthz", 200, 2, 0.25);
    // An unknown method is written as "other", which keeps control bytes from the request out of
    // the file. Being the last line written, it must also be the last one in the current file.
    log.value()->request("\x01weird", "-", 404, 0, 1);
  }
  ASSERT_TRUE(std::filesystem::exists(path + ".1"));
  EXPECT_LE(std::filesystem::file_size(path), 4096u);
  EXPECT_LE(std::filesystem::file_size(path + ".1"), 4096u);
  std::ifstream in(path);
  std::string line, last;
  while (std::getline(in, line)) {
    EXPECT_TRUE(line.find(" GET /healthz 200 2 0.2ms") != std::string::npos ||
                line.find(" other - 404 0 1.0ms") != std::string::npos)
        << line;
    last = line;
  }
  EXPECT_NE(last.find("other - 404"), std::string::npos);  // request text never lands in the log
}

TEST(Router, MatchesDigitsHeadAndOtherMethods) {
  Router router;
  // The handler returns what "{}" matched, so the cases below can check the captured text as well
  // as the status.
  router.get("/icons/{}.png", [](const HttpRequest& req, HttpResponse& res) { res.body = req.pathParam; });
  router.post("/save", [](const HttpRequest&, HttpResponse& res) { res.body = "saved"; });
  // "{}" takes digits only, at least one, and eleven are too many. HEAD runs the GET handler. A
  // known path with the wrong method is 405, an unknown path 404; a null body means that the body
  // is not checked.
  const struct {
    const char* method;
    const char* path;
    int status;
    const char* body;
  } cases[] = {
      {"GET", "/icons/1053.png", 200, "1053"}, {"HEAD", "/icons/7.png", 200, "7"},
      {"GET", "/icons/x1.png", 404, nullptr},  {"GET", "/icons/12345678901.png", 404, nullptr},
      {"GET", "/icons/.png", 404, nullptr},    {"POST", "/save", 200, "saved"},
      {"GET", "/save", 405, nullptr},          {"GET", "/nowhere", 404, nullptr},
  };
  for (const auto& c : cases) {
    HttpRequest req;
    req.method = c.method;
    req.path = c.path;
    HttpResponse res;
    (void)router.dispatch(req, res);
    EXPECT_EQ(res.status, c.status) << c.method << " " << c.path;
    if (c.body) {
      EXPECT_EQ(res.body, c.body) << c.path;
    }
  }
}

TEST(CachedScoreStore, KeepsTopRowsForAMomentAndDropsThemOnItsOwnWrites) {
  taxi::test::TempDir dir;
  auto db = SqliteStore::open((dir.path() / "s.db").string(), 2);
  ASSERT_TRUE(db) << db.error();
  taxi::test::FakeClock clock;
  // The cache sits in front of db, which the test can still reach directly. Writes through db
  // bypass the cache and stand in for another server on the same database.
  CachedScoreStore cached(*db.value(), clock);
  auto score = [](int64_t points) {
    NewScore s;
    s.gameId = "1093";
    s.deviceId = "d" + std::to_string(points);
    s.name = "n";
    s.score = points;
    s.createdUs = 1000;
    return s;
  };
  // A failed read and an empty answer both give -1, a value none of the scores here has.
  auto best = [&](int64_t since) {
    auto rows = cached.top("1093", since, 10);
    return rows && !rows.value().empty() ? rows.value().front().score : -1;
  };
  ASSERT_TRUE(cached.add(score(10)));
  EXPECT_EQ(best(0), 10);
  ASSERT_TRUE(cached.add(score(20)));  // its own write is seen at once
  EXPECT_EQ(best(0), 20);
  ASSERT_TRUE(db.value()->add(score(30)));  // another server's write...
  EXPECT_EQ(best(0), 20);
  // The rows were created at 1000 µs, before this window starts, so the right answer is none.
  // Getting 20 here would mean that the cache ignored the window's start.
  EXPECT_EQ(best(5'000'000), -1);  // a window that starts elsewhere is asked anew
  clock.advanceSeconds(0.3);       // ...shows once the cached rows are older than 250 ms
  EXPECT_EQ(best(0), 30);
}

TEST(CachedScoreStore, ASaveKeepsTheTopRowsItDoesNotRankOn) {
  taxi::test::TempDir dir;
  auto db = SqliteStore::open((dir.path() / "s.db").string(), 2);
  ASSERT_TRUE(db) << db.error();
  taxi::test::FakeClock clock;
  // The fake clock never moves in this test, so cached rows cannot expire. Each change in the
  // answer comes from a save that dropped them.
  CachedScoreStore cached(*db.value(), clock);
  auto score = [](int64_t points) {
    NewScore s;
    s.gameId = "1093";
    s.deviceId = "d" + std::to_string(points);
    s.name = "n";
    s.score = points;
    s.createdUs = 1000;
    return s;
  };
  // The top two, best first, as the cache gives them.
  auto topTwo = [&] {
    auto rows = cached.top("1093", 0, 2);
    std::vector<int64_t> scores;
    if (rows) {
      for (const ScoreRow& r : rows.value()) scores.push_back(r.score);
    }
    return scores;
  };
  ASSERT_TRUE(cached.add(score(10)));
  ASSERT_TRUE(cached.add(score(20)));
  EXPECT_EQ(topTwo(), (std::vector<int64_t>{20, 10}));
  ASSERT_TRUE(db.value()->add(score(30)));      // another server's write, not seen yet
  // 5 is below the last cached score, 10, so the save cannot change the top two. That 30 is still
  // not seen afterwards proves that the rows were not read again.
  ASSERT_TRUE(cached.save(score(5), nullptr));  // below both rows: the cached rows stay
  EXPECT_EQ(topTwo(), (std::vector<int64_t>{20, 10}));
  // 15 beats the cached 10, so the rows are dropped. The fresh read finds 30 from the other
  // writer, and 15 itself ends up third, behind 30 and 20.
  ASSERT_TRUE(cached.save(score(15), nullptr));  // ranks second: asked anew
  EXPECT_EQ(topTwo(), (std::vector<int64_t>{30, 20}));
  // The comparison is now with the last of the new rows, 20, so 12 leaves them in place. 40 beats
  // it and drops them.
  ASSERT_TRUE(cached.save(score(12), nullptr));  // below the new rows
  ASSERT_TRUE(cached.save(score(40), nullptr));  // first
  EXPECT_EQ(topTwo(), (std::vector<int64_t>{40, 30}));
}

TEST(SqliteStore, SavesFromManyThreadsAtOnceAreEachStoredOnceWithTheirOwnRow) {
  taxi::test::TempDir dir;
  auto db = SqliteStore::open((dir.path() / "s.db").string(), 4);
  ASSERT_TRUE(db) << db.error();
  constexpr int kThreads = 12, kSaves = 25;
  // One slot per thread, all made before the threads start. Each thread appends to its own slot
  // only, so no lock is needed.
  std::vector<std::vector<std::pair<int64_t, int64_t>>> saved(kThreads);  // id, score
  std::vector<std::thread> threads;
  for (int t = 0; t < kThreads; ++t) {
    threads.emplace_back([&, t] {
      for (int i = 0; i < kSaves; ++i) {
        NewScore s;
        s.gameId = "1093";
        s.deviceId = "d" + std::to_string(t);
        s.name = "n";
        // Scores differ across all threads because the save index stays below 1000: thread 3, save
        // 7 gives 3007. An id paired with another save's row would therefore show up as a wrong
        // score.
        s.score = t * 1000 + i;
        s.createdUs = 1000 + i;
        // Each save is sent twice: the second finds the first's row.
        s.requestKey = "concurrent-key-" + std::to_string(t) + "-" + std::to_string(i);
        auto out = db.value()->save(s, nullptr);
        if (out && out.value().kind == SaveOutcome::Kind::Stored)
          saved[static_cast<std::size_t>(t)].push_back({out.value().id, s.score});
        auto again = db.value()->save(s, nullptr);
        // Failures inside a thread are recorded, not asserted there. The pair -1, -1 makes the
        // slot one too long if the first save was stored; if that save failed, it fills the
        // missing place but matches no row.
        if (!again || again.value().kind != SaveOutcome::Kind::Repeated || !out || again.value().id != out.value().id) {
          saved[static_cast<std::size_t>(t)].push_back({-1, -1});
        }
      }
    });
  }
  for (auto& th : threads) th.join();
  auto rows = db.value()->top("1093", 0, 10'000);
  ASSERT_TRUE(rows) << rows.error();
  // 600 saves were sent, two for each key, and 12 * 25 = 300 rows must remain. The limit of 10,000
  // lies well above that, so surplus rows would be seen.
  ASSERT_EQ(rows.value().size(), static_cast<std::size_t>(kThreads * kSaves));
  std::map<int64_t, int64_t> byId;
  for (const ScoreRow& r : rows.value()) byId[r.id] = r.score;
  for (const auto& mine : saved) {
    ASSERT_EQ(mine.size(), static_cast<std::size_t>(kSaves));
    for (const auto& [id, score] : mine) EXPECT_EQ(byId[id], score) << id;
  }
}

TEST(ScoreSql, ParametersFirstAppearInNumericOrder) {
  // SQLite numbers $N parameters by first appearance; binding by index is
  // only right when that order is 1, 2, 3, ...
  for (const char* query : {sql::kInsert, sql::kTop, sql::kBest, sql::kBefore, sql::kAfter}) {
    const std::string text = query;
    int expected = 1;
    std::set<int> seen;
    // Each "$" is followed by its number, and stoi stops at the first character that is no digit.
    for (std::size_t at = text.find('$'); at != std::string::npos; at = text.find('$', at + 1)) {
      const int n = std::stoi(text.substr(at + 1));
      // Only the first sight of a number counts, since a parameter may be used again later: $1,
      // $2, $1, $3 passes, while $2 before $1 fails.
      if (seen.insert(n).second) {
        EXPECT_EQ(n, expected++) << query;
      }
    }
  }
}

TEST(CommandLine, ListenAddresses) {
  EXPECT_EQ(parseListen("127.0.0.1:8080").value(), (std::pair<std::string, int>{"127.0.0.1", 8080}));
  // The brackets keep the colons of an IPv6 address apart from the one before the port, and are
  // removed from the host. Port 0 is accepted: it asks the system for a free port.
  EXPECT_EQ(parseListen("[::1]:0").value(), (std::pair<std::string, int>{"::1", 0}));
  // Refused are a missing host or port, a port above 65535, a port with a letter in it, and a
  // bracketed address with no colon after it.
  for (const char* bad : {"8080", ":80", "host:", "host:70000", "host:8o", "[::1]8080"}) {
    EXPECT_FALSE(parseListen(bad)) << bad;
  }
  auto o = parseCommandLine({"--db", "postgresql://x/y", "--config", "c.ini"});
  ASSERT_TRUE(o);
  EXPECT_EQ(o.value().db, "postgresql://x/y");
  // No --listen was given, so these are the defaults: loopback, which other machines cannot reach,
  // and port 8080.
  EXPECT_EQ(o.value().host, "127.0.0.1");
  EXPECT_EQ(o.value().port, 8080);
  // An option that needs a value and is the last word is an error, as is an unknown option.
  EXPECT_FALSE(parseCommandLine({"--db"}));
  EXPECT_FALSE(parseCommandLine({"--verbose"}));
  // An empty or in-memory database would be a throwaway one per connection.
  EXPECT_FALSE(parseCommandLine({"--db", ""}));
  // The store refuses these names itself as well, so a caller that does not come through the
  // command line meets the same rule.
  EXPECT_FALSE(SqliteStore::open("", 2));
  EXPECT_FALSE(SqliteStore::open(":memory:", 2));
}

}  // namespace
}  // namespace taxi::server

namespace taxi::server {
namespace {

TEST(SqliteStore, RefusesEveryInMemoryOrUriName) {
  taxi::test::TempDir dir;
  const std::string file = (dir.path() / "plain.db").string();
  // The "file:" prefix is refused in any letter case, even before an ordinary path, because the
  // query part of an SQLite URI can select memory mode or another vfs. ":mem" is no special name,
  // yet it is refused too.
  for (const std::string& name : std::vector<std::string>{
           "", ":memory:", ":MEMORY:", "file::memory:", "file::memory:?cache=shared", "file:scores.db?mode=memory",
           "file:" + file, "FILE:" + file, "file:" + file + "?vfs=memdb", ":mem"}) {
    auto store = SqliteStore::open(name, 1);
    EXPECT_FALSE(store) << name;
    if (!store) {
      EXPECT_NE(store.error().find("SQLite"), std::string::npos) << store.error();
    }
  }
  // Plain file names, relative ones too, still open.
  EXPECT_TRUE(SqliteStore::open(file, 1));
  // The working directory belongs to the whole process, so it is put back before the test ends.
  // The check in between is an EXPECT: an ASSERT would return early and leave later tests in the
  // wrong directory.
  const auto here = std::filesystem::current_path();
  std::filesystem::current_path(dir.path());
  EXPECT_TRUE(SqliteStore::open("relative.db", 1));
  std::filesystem::current_path(here);
  EXPECT_TRUE(std::filesystem::exists(dir.path() / "relative.db"));
}

}  // namespace
}  // namespace taxi::server

namespace taxi::server {
namespace {

TEST(Names, InvisibleDirectionAndLookAlikeCharactersAreRefused) {
  // Several literals are split in two because a \x escape takes in every hex digit that follows
  // it: without the split, the "A" of "Admin" would become part of the escape.
  for (const std::string name : {
           "Admin\xe2\x80\x8b",  // U+200B zero-width space
           "Ad\xe2\x80\x8cmin",
           "Ad\xe2\x80\x8dmin",  // zero-width non-joiner, joiner
           "Ad\xe2\x81\xa0min",  // U+2060 word joiner
           "\xef\xbb\xbf"
           "Admin",  // U+FEFF byte-order mark
           "Ad\xe2\x80\xaemin",
           "Ad\xe2\x80\xadmin",  // right-to-left, left-to-right override
           "Ad\xe2\x80\xabmin",  // U+202B embedding
           "\xe2\x81\xa6"
           "Admin\xe2\x81\xa9",  // U+2066 isolate and its end U+2069
           "Ad\xe2\x81\xa8min",  // U+2068 first-strong isolate
           "Admin\xe2\x80\x8f",
           "Admin\xe2\x80\x8e",      // right-to-left, left-to-right mark
           "Admin\xd8\x9c",          // U+061C Arabic letter mark
           "Ad\xc2\xadmin",          // U+00AD soft hyphen
           "Ad\xe1\xa0\x8emin",      // U+180E Mongolian vowel separator
           "Ad\xe3\x85\xa4min",      // U+3164 Hangul filler
           "Ad\xf3\xa0\x80\x81min",  // U+E0001 language tag
           "Ad\x07min",
           "Ad\tmin",
           "Ad\nmin",
           "Ad\x7fmin",
           "Ad\xc2\x85min",      // controls
           "Ad\xe2\x80\xa8min",  // U+2028 line separator
           "Ad\xee\x80\x80min",  // U+E000 private use
           "Ad\xcd\xb8min",      // U+0378 unassigned
           "\xef\xb8\x8f"
           "Admin",  // a variation selector after nothing
           "\xd0\x90"
           "dmin",           // Cyrillic A before Latin letters
           "P\xd0\xb0yPal",  // Cyrillic a inside
           "\xce\x91"
           "dmin",                                   // Greek Alpha
           "Ad\xe1\x8e\xa0in",                       // Cherokee letter
           "Ivan \xd0\x98\xd0\xb2\xd0\xb0\xd0\xbd",  // Latin and Cyrillic words in one name
           "1\xd9\xa2"
           "3",                  // Arabic-Indic digit among ASCII ones
           "a\xcc\x81\xcc\x81",  // the same combining mark twice
       }) {
    // Such names are refused, not repaired. Stripping a zero-width space would turn the first one
    // into a plain "Admin".
    EXPECT_FALSE(cleanName(name)) << name;
  }
}

TEST(Names, AreStoredInTheirNfkcForm) {
  // Both sides are UTF-8 bytes. The full-width "#" shows the order of the steps: it is folded to
  // "#" first and then replaced by a space, so no separator slips through in another form. Han
  // with Hiragana is allowed, unlike Latin with Cyrillic, and a variation selector may stand after
  // a symbol.
  const struct {
    std::string sent, stored;
  } cases[] = {
      {"\xef\xbc\xa1\xef\xbd\x84\xef\xbd\x8d\xef\xbd\x89\xef\xbd\x8e", "Admin"},  // full-width
      {"\xef\xac\x81nn", "finn"},                                                 // the fi ligature
      {"e\xcc\x81mile", "\xc3\xa9mile"},                                          // e + combining acute: one letter
      {"\xe2\x85\xab", "XII"},                                                    // a Roman numeral sign
      {"x\xc2\xb2", "x2"},                                                        // superscript two
      {"A\xe2\x80\x83"
       "B\xe3\x80\x80"
       "C",
       "A B C"},  // em and ideographic spaces
      {"A\xef\xbc\x83"
       "B",
       "A B"},                                                                   // a full-width # is still a gap
      {"\xd0\x98\xd0\xb2\xd0\xb0\xd0\xbd", "\xd0\x98\xd0\xb2\xd0\xb0\xd0\xbd"},  // Cyrillic alone
      {"\xce\xa3\xcf\x89\xce\xba", "\xce\xa3\xcf\x89\xce\xba"},                  // Greek alone
      {"\xe5\xb1\xb1\xe7\x94\xb0 \xe3\x81\x8b\xe3\x81\xaa",
       "\xe5\xb1\xb1\xe7\x94\xb0 \xe3\x81\x8b\xe3\x81\xaa"},             // Han and Hiragana
      {"Zo\xc3\xab \xf0\x9f\x9a\x95", "Zo\xc3\xab \xf0\x9f\x9a\x95"},    // a taxi emoji
      {"\xe2\x9d\xa4\xef\xb8\x8f Ann", "\xe2\x9d\xa4\xef\xb8\x8f Ann"},  // emoji form of a symbol
      {"Ann 42", "Ann 42"},
  };
  for (const auto& c : cases) {
    const auto got = cleanName(c.sent);
    ASSERT_TRUE(got) << c.sent << ": " << got.error();
    EXPECT_EQ(got.value(), c.stored) << c.sent;
  }
}

}  // namespace
}  // namespace taxi::server

namespace taxi::server {
namespace {

TEST(SqliteStore, AFirstSchemaDatabaseGainsDevicesAndKeepsItsRowsUnverified) {
  taxi::test::TempDir dir;
  const std::string file = (dir.path() / "old.db").string();
  sqlite3* raw = nullptr;
  ASSERT_EQ(sqlite3_open(file.c_str(), &raw), SQLITE_OK);
  // This is the table as schema version 1 had it, made with plain SQLite calls: no request key, no
  // verified mark and no devices. user_version tells the store which schema it finds, so opening
  // the file has to upgrade it.
  ASSERT_EQ(sqlite3_exec(raw, R"sql(
    CREATE TABLE scores(id INTEGER PRIMARY KEY, game_id TEXT NOT NULL, device_id TEXT NOT NULL,
      name TEXT NOT NULL, score INTEGER NOT NULL, icon_id INTEGER NOT NULL, star INTEGER NOT NULL,
      client_date TEXT NOT NULL, country_short TEXT NOT NULL, country_long TEXT NOT NULL,
      created_us INTEGER NOT NULL);
    INSERT INTO scores VALUES(1, '1093', 'dev-old', 'Old', 77, 1, 1, 'then', '', '', 5);
    PRAGMA user_version = 1;)sql",
                         nullptr, nullptr, nullptr),
            SQLITE_OK);
  sqlite3_close(raw);

  auto store = SqliteStore::open(file, 1);
  ASSERT_TRUE(store) << store.error();
  const auto best = store.value()->best("1093", "dev-old", 0);
  // The result has two layers: the query succeeded, and it found a row. Both must hold before the
  // row is read below.
  ASSERT_TRUE(best && best.value());
  EXPECT_EQ(best.value()->score, 77);
  EXPECT_FALSE(best.value()->verified);
  DeviceRecord d{"dev-old", "00", "11", 5, 0};
  EXPECT_TRUE(store.value()->addDevice(d).value());
  // Adding the same device again is not an error: the call succeeds and answers false, because the
  // id is already there.
  EXPECT_FALSE(store.value()->addDevice(d).value());
  EXPECT_TRUE(store.value()->advanceStamp("dev-old", 10).value());
  // A stamp has to be greater than the last one. Sending 10 a second time does not advance it, so
  // the call answers false and the stored value stays 10.
  EXPECT_FALSE(store.value()->advanceStamp("dev-old", 10).value());
  EXPECT_EQ(store.value()->device("dev-old").value()->lastStamp, 10);
  // Rows kept from before have no request key; new ones are stored once per key.
  NewScore keyed;
  keyed.gameId = "1093";
  keyed.deviceId = "dev-old";
  keyed.name = "New";
  keyed.score = 88;
  keyed.requestKey = "0123456789abcdef";
  const auto first = store.value()->save(keyed, nullptr);
  ASSERT_TRUE(first) << first.error();
  EXPECT_EQ(first.value().kind, SaveOutcome::Kind::Stored);
  const auto again = store.value()->save(keyed, nullptr);
  ASSERT_TRUE(again) << again.error();
  EXPECT_EQ(again.value().kind, SaveOutcome::Kind::Repeated);
  EXPECT_EQ(again.value().id, first.value().id);
  // The old row with 77 and the new one with 88: the repeated save added nothing, and the upgrade
  // lost nothing.
  EXPECT_EQ(store.value()->top("1093", 0, 10).value().size(), 2u);
}

}  // namespace
}  // namespace taxi::server
