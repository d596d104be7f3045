// The PostgreSQL store's scores by day: the upgrade from schema 7 moves
// every row into the day partitions and the request keys into their own
// table; the upkeep drops whole days past the retention and makes the next
// days ready; a save on a day without a partition makes it; a retry finds
// its key whatever day it comes on.
#include <gtest/gtest.h>

#include <pqxx/pqxx>

#include <algorithm>
#include <thread>

#include "OpenStore.h"
#include "PgDays.h"
#include "ReplayQueue.h"
#include "ServiceHarness.h"
#include "StoreUpkeep.h"
#include "common/Log.h"

namespace taxi::test {
namespace {

using server::kUsPerDay;
using server::NewScore;
using server::SaveOutcome;
using server::ScoreRow;

// Checks the PostgreSQL store from two sides: through its own calls, and through a separate plain
// connection that reads the tables and catalogs behind it. The fixture prepares schema and
// connection before each test, but the store is made when the test calls open(), because opening
// runs the upgrade and one test has to fill the old tables first. Times are microseconds since
// 1970 in UTC; the tests derive them from the fixture's clock and pass them in, so a row can be
// put on either side of a midnight. The day-name test stands apart and needs no database.
constexpr int64_t kUsPerHour = 3'600'000'000;

// A database as schema 7 left it: one unpartitioned scores table with the
// request keys on it, the boards and the replay queue.
constexpr const char* kSchema7 = R"sql(
CREATE TABLE taxi_schema(version INTEGER NOT NULL);
INSERT INTO taxi_schema(version) VALUES(7);
CREATE TABLE scores(
  id BIGINT GENERATED ALWAYS AS IDENTITY PRIMARY KEY,
  game_id TEXT NOT NULL, device_id TEXT NOT NULL, name TEXT NOT NULL, score BIGINT NOT NULL,
  icon_id INTEGER NOT NULL, star INTEGER NOT NULL, client_date TEXT NOT NULL,
  country_short TEXT NOT NULL, country_long TEXT NOT NULL, created_us BIGINT NOT NULL,
  verified INTEGER NOT NULL DEFAULT 0, request_key TEXT, replay_verified INTEGER NOT NULL DEFAULT 0);
CREATE INDEX scores_rank ON scores(game_id, score DESC, created_us, id);
CREATE INDEX scores_device ON scores(game_id, device_id, score DESC, created_us, id);
CREATE UNIQUE INDEX scores_request ON scores(device_id, request_key) WHERE request_key IS NOT NULL;
CREATE INDEX scores_day ON scores(game_id, (created_us / 86400000000), score DESC, created_us, id);
CREATE INDEX scores_created ON scores(created_us);
CREATE INDEX scores_replayed_rank ON scores(game_id, score DESC, created_us, id) WHERE replay_verified = 1;
CREATE INDEX scores_replayed_device ON scores(game_id, device_id, score DESC, created_us, id) WHERE replay_verified = 1;
CREATE TABLE devices(device_id TEXT PRIMARY KEY, salt TEXT NOT NULL, secret_hash TEXT NOT NULL,
  created_us BIGINT NOT NULL, last_stamp BIGINT NOT NULL);
CREATE UNLOGGED TABLE rate_buckets(bucket BIGINT PRIMARY KEY, tokens DOUBLE PRECISION NOT NULL,
  last_us BIGINT NOT NULL, full_us BIGINT NOT NULL, allowed BOOLEAN NOT NULL);
CREATE TABLE replay_jobs(id BIGINT GENERATED ALWAYS AS IDENTITY PRIMARY KEY, score_id BIGINT NOT NULL,
  build TEXT NOT NULL, claimed BIGINT NOT NULL, recording TEXT NOT NULL, state TEXT NOT NULL DEFAULT 'queued',
  attempts INTEGER NOT NULL DEFAULT 0, lease_until BIGINT NOT NULL DEFAULT 0, worker TEXT NOT NULL DEFAULT '',
  outcome TEXT NOT NULL DEFAULT '', created_us BIGINT NOT NULL, finished_us BIGINT NOT NULL DEFAULT 0);
CREATE TABLE board_state(game_id TEXT NOT NULL, days INTEGER NOT NULL, stale BOOLEAN NOT NULL,
  cap INTEGER NOT NULL, since_us BIGINT NOT NULL, oldest_us BIGINT NOT NULL, row_count INTEGER NOT NULL,
  cut_score BIGINT NOT NULL, cut_created BIGINT NOT NULL, refreshed_us BIGINT NOT NULL, PRIMARY KEY(game_id, days));
CREATE TABLE board_tops(game_id TEXT NOT NULL, days INTEGER NOT NULL, rank INTEGER NOT NULL, id BIGINT NOT NULL,
  created_us BIGINT NOT NULL, PRIMARY KEY(game_id, days, rank));
)sql";

// Names the columns that scores has both before and after the upgrade, so the same query can run
// on either side and the results compare directly. request_key is left out because it moves to
// another table.
constexpr const char* kEveryColumn =
    "SELECT id, game_id, device_id, name, score, icon_id, star, client_date, country_short, country_long, "
    "created_us, verified, replay_verified FROM scores ORDER BY id";

// Turns each row into one text with a bar after every field, as in "dev-a|key-a-0123456789|". NULL
// is spelled out because c_str() of a null field is empty and would look like an empty string. The
// transaction is never committed, which is enough for reading.
std::vector<std::string> rowsText(pqxx::connection& c, const char* query) {
  pqxx::work w(c);
  std::vector<std::string> out;
  for (const auto& r : w.exec(query)) {
    std::string line;
    for (const auto& field : r) line += (field.is_null() ? std::string("NULL") : field.c_str()) + std::string("|");
    out.push_back(line);
  }
  return out;
}

// pg_inherits has a row for each direct child of a parent table. The regclass cast finds scores
// through the connection's search path and fails if there is no such table. Names end in year,
// month and day, so their order is that of the dates.
std::vector<std::string> partitionNames(pqxx::connection& c) {
  pqxx::work w(c);
  std::vector<std::string> out;
  for (const auto& r : w.exec("SELECT c.relname FROM pg_inherits i JOIN pg_class c ON c.oid = i.inhrelid "
                              "WHERE i.inhparent = 'scores'::regclass ORDER BY 1")) {
    out.push_back(r[0].as<std::string>());
  }
  return out;
}

// Reads any single integer, a maximum or an id as well as a count. The query has to give exactly
// one row, and a NULL, such as max over an empty table, throws.
int64_t count(pqxx::connection& c, const std::string& query) {
  pqxx::work w(c);
  return w.exec1(query)[0].as<int64_t>();
}

TEST(DayNames, DaysRoundDownAndNameTheirDate) {
  // The values sit on both sides of day borders. One microsecond before 1970 has to be day -1;
  // plain integer division would round it towards zero and put it on day 0. The last row is a leap
  // day: 19782 * 86400 = 1709164800 seconds.
  const struct {
    int64_t us;
    int64_t day;
    const char* name;
  } cases[] = {
      {0, 0, "scores_19700101"},
      {kUsPerDay - 1, 0, "scores_19700101"},
      {kUsPerDay, 1, "scores_19700102"},
      {-1, -1, "scores_19691231"},
      {1'767'225'600LL * 1'000'000, 20454, "scores_20260101"},
      {1'767'225'600LL * 1'000'000 - 1, 20453, "scores_20251231"},
      {1'709'164'800LL * 1'000'000 + 5, 19782, "scores_20240229"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(server::pgdays::dayOf(c.us), c.day) << c.us;
    EXPECT_EQ(server::pgdays::partitionName(server::pgdays::dayOf(c.us)), c.name) << c.us;
  }
}

class DayPartitions : public ::testing::Test {
 protected:
  // Without a database the tests are skipped, but on CI they fail, so a broken setup there cannot
  // pass unnoticed. Either way SetUp returns early and gtest does not run the test body, which
  // would find null pointers.
  void SetUp() override {
    if (pgUri().empty()) {
      if (onCi()) FAIL() << "CI=true but TAXI_TEST_PG is not set (scripts/ci-postgres failed?)";
      GTEST_SKIP() << "TAXI_TEST_PG not set";
    }
    schema = std::make_unique<PgSchema>(pgUri());
    conn = std::make_unique<pqxx::connection>(schema->uri());
  }

  // Opening brings the schema up to the current version, so conn can query the new tables once
  // this returns. Whatever must exist before the upgrade has to be committed earlier.
  void open() {
    auto opened = server::openStore(schema->uri(), 4);
    ASSERT_TRUE(opened) << opened.error();
    store = std::move(opened).value();
  }

  static NewScore row(int64_t score, int64_t createdUs, const std::string& device, const std::string& key = "") {
    NewScore s;
    s.gameId = "1093";
    s.deviceId = device;
    s.name = "P " + device;
    s.score = score;
    s.createdUs = createdUs;
    s.requestKey = key;
    return s;
  }

  // Members are destroyed in reverse order, so the store and the connection are gone before the
  // PgSchema they use.
  std::unique_ptr<PgSchema> schema;
  std::unique_ptr<pqxx::connection> conn;
  std::unique_ptr<server::ScoreStore> store;
  FakeClock clock;  // 2026-01-01 00:00 UTC
};

TEST_F(DayPartitions, TheUpgradeFromSchema7MovesEveryRowAndKeepsEveryQueryWorking) {
  // 15:00 on 2026-01-01, so the rows one and two hours old are from the same day, while the one
  // aged a day and an hour falls on 2025-12-31 at 14:00.
  const int64_t now = clock.nowUs() + 15 * kUsPerHour;
  {
    // The block ends this transaction before conn is used again, since a pqxx connection takes one
    // transaction at a time. The commit matters too: the store works over its own connections and
    // would not see uncommitted tables.
    pqxx::work w(*conn);
    w.exec(kSchema7);
    // Rows over four days (one past the retention), keys on two, the marks
    // of both kinds, a hole in the ids, and a job and a board naming rows.
    const struct {
      int64_t ageUs;
      int64_t score;
      const char* device;
      const char* key;
      int verified, replayed;
    } rows[] = {
        {40 * kUsPerDay, 900, "dev-old", nullptr, 0, 0},
        {3 * kUsPerDay + 5, 300, "dev-a", "key-a-0123456789", 1, 0},
        {3 * kUsPerDay, 300, "dev-b", nullptr, 0, 1},
        {kUsPerDay + kUsPerHour, 500, "dev-a", "key-a-9876543210", 1, 1},
        {2 * kUsPerHour, 100, "dev-c", nullptr, 0, 0},
        {kUsPerHour, 700, "dev-d", nullptr, 0, 0},
    };
    for (const auto& r : rows) {
      w.exec_params(
          "INSERT INTO scores(game_id, device_id, name, score, icon_id, star, client_date, country_short, "
          "country_long, created_us, verified, request_key, replay_verified) "
          "VALUES('1093', $1, 'P', $2, 3, 4, 'd', '', '', $3, $4, $5, $6)",
          r.device, r.score, now - r.ageUs, r.verified,
          r.key ? std::optional<std::string>(r.key) : std::optional<std::string>(), r.replayed);
    }
    // Six ids were given out and the fifth goes, leaving 1, 2, 3, 4 and 6. Rows numbered afresh
    // during the move would close that gap, and the replay job, which names its row by id, would
    // point to the wrong one.
    w.exec("DELETE FROM scores WHERE device_id = 'dev-c'");
    w.exec(
        "INSERT INTO replay_jobs(score_id, build, claimed, recording, created_us) "
        "SELECT id, 'b', score, 'TR', created_us FROM scores WHERE device_id = 'dev-d'");
    w.exec("INSERT INTO board_state VALUES('1093', 1, false, 100, 0, 0, 1, 700, 0, 0)");
    w.exec("INSERT INTO board_tops SELECT '1093', 1, 1, id, created_us FROM scores WHERE device_id = 'dev-d'");
    w.commit();
  }
  const std::vector<std::string> before = rowsText(*conn, kEveryColumn);
  ASSERT_EQ(before.size(), 5u);
  const int64_t highest = count(*conn, "SELECT max(id) FROM scores");
  const int64_t keyedId = count(*conn, "SELECT id FROM scores WHERE request_key = 'key-a-9876543210'");

  open();

  EXPECT_EQ(count(*conn, "SELECT max(version) FROM taxi_schema"), 8);
  EXPECT_EQ(count(*conn, "SELECT count(*) FROM pg_partitioned_table WHERE partrelid = 'scores'::regclass"), 1);
  EXPECT_EQ(rowsText(*conn, kEveryColumn), before);
  EXPECT_EQ(count(*conn, "SELECT count(*) FROM pg_class WHERE relname = 'scores_unpartitioned'"), 0);
  // One partition per day that holds rows, and the days ahead.
  const std::vector<std::string> names = partitionNames(*conn);
  // Four ages are enough for five rows, as the two rows about three days old share a day. The
  // 40-day row gets a partition as well: the upgrade moves old rows and leaves dropping them to
  // the upkeep.
  for (const int64_t age : {40 * kUsPerDay, 3 * kUsPerDay, kUsPerDay + kUsPerHour, kUsPerHour}) {
    const std::string name = server::pgdays::partitionName(server::pgdays::dayOf(now - age));
    EXPECT_NE(std::find(names.begin(), names.end(), name), names.end()) << name;
  }
  EXPECT_EQ(rowsText(*conn, "SELECT device_id, request_key FROM request_keys ORDER BY 2"),
            (std::vector<std::string>{"dev-a|key-a-0123456789|", "dev-a|key-a-9876543210|"}));
  // The replay job still names its row; the boards (whole rows now) are
  // made again at the next round.
  EXPECT_EQ(count(*conn, "SELECT count(*) FROM replay_jobs j JOIN scores s ON s.id = j.score_id"), 1);
  EXPECT_EQ(count(*conn, "SELECT count(*) FROM board_tops"), 0);
  EXPECT_EQ(count(*conn, "SELECT count(*) FROM board_state WHERE NOT stale"), 0);

  // A retry of a moved key finds its row; a new row's id comes after the old ones.
  NewScore retry = row(500, now, "dev-a", "key-a-9876543210");
  // The retry carries a new time, so it is recognised by device and key alone, and the answer
  // gives the id the row had before the move.
  auto repeated = store->save(retry, nullptr);
  ASSERT_TRUE(repeated) << repeated.error();
  EXPECT_EQ(repeated.value().kind, SaveOutcome::Kind::Repeated);
  EXPECT_EQ(repeated.value().id, keyedId);
  auto fresh = store->save(row(800, now, "dev-e"), nullptr);
  ASSERT_TRUE(fresh) << fresh.error();
  EXPECT_GT(fresh.value().id, highest);

  // The queries of a getscore and of the boards.
  auto top = store->top("1093", now - 31 * kUsPerDay, 10);
  ASSERT_TRUE(top) << top.error();
  std::vector<int64_t> scores;
  for (const ScoreRow& r : top.value()) scores.push_back(r.score);
  // The 900 is 40 days old and lies outside the 31 days asked for; the 100 was deleted before the
  // upgrade.
  EXPECT_EQ(scores, (std::vector<int64_t>{800, 700, 500, 300, 300}));
  EXPECT_TRUE(top.value()[2].verified && top.value()[2].replayVerified);
  auto best = store->best("1093", "dev-a", now - 31 * kUsPerDay);
  // Two things can go wrong and the message tells them apart: the query failed, or it worked and
  // found no row.
  ASSERT_TRUE(best && best.value()) << (best ? "none" : best.error());
  EXPECT_EQ(best.value()->id, keyedId);
  const int periods[] = {1, 8, 31};
  auto refreshed = store->refreshBoards(now, periods, 100);
  ASSERT_TRUE(refreshed) << refreshed.error();
  EXPECT_EQ(refreshed.value(), 3);
  server::BoardAsk ask;
  ask.gameId = "1093";
  ask.deviceId = "dev-b";
  ask.nowUs = now;
  ask.periodDays = {1, 8, 31};
  // With two places the top is 800 and 700, so dev-b's 300 is below it and comes back as best.
  // Equal scores rank by time: dev-a's 300 is 5 microseconds older, so it stands just before dev-b
  // and is the one neighbour asked for.
  ask.cap = 2;
  ask.neighboursBefore = 1;
  auto board = store->board(ask);
  ASSERT_TRUE(board) << board.error();
  ASSERT_EQ(board.value().size(), 3u);
  const server::PeriodRows& month = board.value()[2];
  ASSERT_EQ(month.top.size(), 2u);
  EXPECT_EQ(month.top[0].score, 800);
  EXPECT_EQ(month.top[1].deviceId, "dev-d");
  // Board rows carry their own copy of name and score. The joined count equals the plain count
  // when no copy differs from the score row it was made from.
  EXPECT_EQ(count(*conn,
                  "SELECT count(*) FROM board_tops t JOIN scores s ON s.id = t.id AND "
                  "s.created_us = t.created_us AND s.name = t.name AND s.score = t.score"),
            count(*conn, "SELECT count(*) FROM board_tops"));
  ASSERT_TRUE(month.best);
  EXPECT_EQ(month.best->deviceId, "dev-b");
  ASSERT_EQ(month.around.size(), 1u);  // the other 300, earlier
  EXPECT_EQ(month.around[0].deviceId, "dev-a");
  EXPECT_EQ(month.around[0].score, 300);
}

TEST_F(DayPartitions, TheUpkeepDropsWholeDaysPastTheRetentionAndMakesTheNextDaysReady) {
  open();
  // Mid-day, so the cut-off falls inside a day: that day is kept whole.
  clock.set(clock.nowUs() + 10 * kUsPerHour);
  const int64_t now = clock.nowUs();
  // 10:00 on 2025-11-30. The rows of 09:00 and 11:00 that day lie on either side of it, yet both
  // stay because partitions are dropped whole; the row aged 33 days is from 2025-11-29 and goes
  // with its day.
  const int64_t cutoff = now - 32 * kUsPerDay;
  std::vector<NewScore> rows;
  const int64_t ages[] = {
      45 * kUsPerDay, 33 * kUsPerDay, 32 * kUsPerDay + kUsPerHour, 32 * kUsPerDay - kUsPerHour, kUsPerDay, 0};
  for (const int64_t age : ages) rows.push_back(row(age / kUsPerHour, now - age, "dev-" + std::to_string(age)));
  ASSERT_TRUE(store->addMany(rows));
  taxi::Log log;
  {
    // The 32 days have to match the cut-off worked out above. runOnce does one round before the
    // checks, and the block ends the upkeep before the tables are read.
    server::StoreUpkeep upkeep(*store, clock, log, 32, std::chrono::hours(1));
    upkeep.runOnce();
  }
  auto left = store->top("1093", 0, 100);
  ASSERT_TRUE(left) << left.error();
  std::vector<int64_t> kept;
  for (const ScoreRow& r : left.value()) kept.push_back(now - r.createdUs);
  std::sort(kept.begin(), kept.end());
  // The rows of the cut-off's day stay, those an hour older than it too.
  EXPECT_EQ(kept, (std::vector<int64_t>{0, kUsPerDay, 32 * kUsPerDay - kUsPerHour, 32 * kUsPerDay + kUsPerHour}));
  const std::vector<std::string> names = partitionNames(*conn);
  for (const int64_t age : {45 * kUsPerDay, 33 * kUsPerDay}) {
    const std::string gone = server::pgdays::partitionName(server::pgdays::dayOf(now - age));
    EXPECT_EQ(std::find(names.begin(), names.end(), gone), names.end()) << gone;
  }
  EXPECT_NE(std::find(names.begin(), names.end(), server::pgdays::partitionName(server::pgdays::dayOf(cutoff))),
            names.end());
  for (int ahead = 0; ahead <= 3; ++ahead) {
    const std::string ready = server::pgdays::partitionName(server::pgdays::dayOf(now) + ahead);
    EXPECT_NE(std::find(names.begin(), names.end(), ready), names.end()) << ready;
  }
}

TEST_F(DayPartitions, SavesOnADayWithoutAPartitionMakeItEvenAllAtOnce) {
  open();
  const int64_t day = clock.nowUs() + 400 * kUsPerDay;  // 2027-02-05, no partition yet
  const std::string name = server::pgdays::partitionName(server::pgdays::dayOf(day));
  {
    const std::vector<std::string> names = partitionNames(*conn);
    ASSERT_EQ(std::find(names.begin(), names.end(), name), names.end());
  }
  constexpr int kSavers = 8;
  std::vector<std::thread> savers;
  std::vector<std::string> errors(kSavers);
  // Starts from a kind the test does not expect, so a saver that fails cannot pass for Stored.
  // Each thread writes just its own element of the two vectors, and they are read after the joins,
  // so no lock is needed.
  std::vector<SaveOutcome::Kind> kinds(kSavers, SaveOutcome::Kind::Limited);
  for (int i = 0; i < kSavers; ++i) {
    savers.emplace_back([&, i] {
      // Odd savers send the same key from different devices. Keys belong to a device, so none of
      // these saves counts as a repeat of another.
      auto saved = store->save(row(i, day + i, "dev-" + std::to_string(i), i % 2 ? "key-0123456789abc" : ""), nullptr);
      if (saved)
        kinds[static_cast<std::size_t>(i)] = saved.value().kind;
      else
        errors[static_cast<std::size_t>(i)] = saved.error();
    });
  }
  for (auto& t : savers) t.join();
  for (int i = 0; i < kSavers; ++i) {
    EXPECT_EQ(errors[static_cast<std::size_t>(i)], "") << i;
    EXPECT_EQ(kinds[static_cast<std::size_t>(i)], SaveOutcome::Kind::Stored) << i;
  }
  const std::vector<std::string> names = partitionNames(*conn);
  EXPECT_NE(std::find(names.begin(), names.end(), name), names.end());
  EXPECT_EQ(count(*conn, "SELECT count(*) FROM " + name), kSavers);
}

TEST_F(DayPartitions, ARetryFindsItsKeyOnTheNextDayAndKeysAreForgottenAfterTwoDays) {
  open();
  const int64_t lastMoment = clock.nowUs() + kUsPerDay - 1;  // 2026-01-01 23:59:59.999999
  auto first = store->save(row(640, lastMoment, "dev-k", "key-k-0123456789"), nullptr);
  ASSERT_TRUE(first) << first.error();
  ASSERT_EQ(first.value().kind, SaveOutcome::Kind::Stored);
  // The next day's partition exists (made by another save) when the retry comes.
  auto other = store->save(row(10, lastMoment + 2, "dev-o"), nullptr);
  ASSERT_TRUE(other) << other.error();
  // The retries fall on the first and the last microsecond of 2026-01-02. That day's partition is
  // already there and would take the row, so it is the separate key table that has to stop a
  // second copy; a unique index inside one partition cannot see the day before.
  const struct {
    int64_t atUs;
    std::string device;
    SaveOutcome::Kind kind;
  } retries[] = {
      {lastMoment + 1, "dev-k", SaveOutcome::Kind::Repeated},
      {lastMoment + kUsPerDay, "dev-k", SaveOutcome::Kind::Repeated},
      {lastMoment + 1, "dev-l", SaveOutcome::Kind::Stored},  // another device's key space
  };
  for (const auto& r : retries) {
    auto again = store->save(row(640, r.atUs, r.device, "key-k-0123456789"), nullptr);
    ASSERT_TRUE(again) << again.error();
    EXPECT_EQ(again.value().kind, r.kind) << r.device << " at " << r.atUs;
    if (r.kind == SaveOutcome::Kind::Repeated) {
      EXPECT_EQ(again.value().id, first.value().id);
      EXPECT_EQ(again.value().first.createdUs, lastMoment);
    }
  }
  EXPECT_EQ(count(*conn, "SELECT count(*) FROM scores WHERE device_id = 'dev-k'"), 1);

  // Past the keys' life the upkeep forgets the first key (its row stays),
  // and keeps the younger one.
  ASSERT_TRUE(store->save(row(5, lastMoment + 2 * kUsPerDay, "dev-m", "key-m-0123456789"), nullptr));
  // At this moment dev-k's key is two days and 2 microseconds old, dev-l's two days and 1
  // microsecond, and dev-m's 2 microseconds, so just the last is within two days. The retries did
  // not lengthen the life of dev-k's key, which counts from the first save.
  ASSERT_TRUE(store->rollDays(lastMoment + 2 * kUsPerDay + 2, 0));
  EXPECT_EQ(rowsText(*conn, "SELECT device_id FROM request_keys ORDER BY 1"), (std::vector<std::string>{"dev-m|"}));
  EXPECT_EQ(count(*conn, "SELECT count(*) FROM scores WHERE device_id = 'dev-k'"), 1);
}

TEST_F(DayPartitions, AReplayThatVerifiesARowMarksItOnTheBoardsToo) {
  open();
  const int64_t now = clock.nowUs() + 12 * kUsPerHour;
  auto saved = store->save(row(4200, now - kUsPerHour, "dev-r"), nullptr);
  ASSERT_TRUE(saved) << saved.error();
  ASSERT_TRUE(store->save(row(100, now - kUsPerHour, "dev-s"), nullptr));
  const int periods[] = {1, 8, 31};
  // The boards have to be filled before the replay finishes: they then hold copies of both rows
  // without the mark, and finish must change the copy as well as the row in scores.
  ASSERT_TRUE(store->refreshBoards(now, periods, 100));
  auto queue = server::openReplayQueue(schema->uri());
  ASSERT_TRUE(queue) << queue.error();
  ASSERT_TRUE(queue.value()->enqueue(saved.value().id, "build", 4200, "TR", now));
  auto job = queue.value()->claim("w1", now, now + kUsPerHour, 3);
  ASSERT_TRUE(job && job.value()) << (job ? "no job" : job.error());
  auto done = queue.value()->finish(*job.value(), "w1", server::ReplayVerdict::Verified, "reached", now);
  ASSERT_TRUE(done && done.value()) << (done ? "not the holder" : done.error());

  server::BoardAsk ask;
  ask.gameId = "1093";
  ask.nowUs = now;
  ask.periodDays = {1, 8, 31};
  auto board = store->board(ask);
  ASSERT_TRUE(board) << board.error();
  // A stale board could be answered from scores itself, where the mark is set anyway, and the
  // checks below would then say nothing about the copies.
  EXPECT_EQ(count(*conn, "SELECT count(*) FROM board_state WHERE stale"), 0) << "read from the shared boards";
  // Both rows are an hour old and so appear in all three periods; dev-s was not replayed and shows
  // that the mark stays on the one row.
  for (const server::PeriodRows& period : board.value()) {
    ASSERT_EQ(period.top.size(), 2u);
    EXPECT_TRUE(period.top[0].replayVerified);
    EXPECT_FALSE(period.top[1].replayVerified);
  }
}

}  // namespace
}  // namespace taxi::test
