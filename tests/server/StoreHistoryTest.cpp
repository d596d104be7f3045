// Stores over a long history: the top rows of any period are those a full
// sort would give, and the upkeep deletes what is older than the retention
// in batches and nothing younger. On SQLite and, with TAXI_TEST_PG, on
// PostgreSQL.
#include <gtest/gtest.h>

#include <algorithm>
#include <random>

#include "OpenStore.h"
#include "ServiceHarness.h"
#include "StoreUpkeep.h"
#include "common/Log.h"

namespace taxi::test {
namespace {

using server::kUsPerDay;
using server::NewScore;
using server::ScoreRow;

// Runs each test once per storage backend, against a store opened in SetUp and filled through
// addMany with rows whose ages are counted back from the fake clock. One test takes a listing
// without a period as its reference and filters it by hand for each period and limit; the other
// runs one upkeep round and looks at what is left. Members are destroyed in reverse order, so the
// store goes before the schema and the folder it was opened on.
class StoreHistory : public ::testing::TestWithParam<Storage> {
 protected:
  void SetUp() override {
    if (GetParam() == Storage::Postgres) {
      if (pgUri().empty()) {
        // FAIL() returns from SetUp, so on CI a missing server is a failure and the skip below is
        // reached only elsewhere.
        if (onCi()) FAIL() << "CI=true but TAXI_TEST_PG is not set (scripts/ci-postgres failed?)";
        GTEST_SKIP() << "TAXI_TEST_PG not set";
      }
      schema = std::make_unique<PgSchema>(pgUri());
      db = schema->uri();
    } else {
      db = (dir.path() / "scores.db").string();
    }
    auto opened = server::openStore(db, 2);
    ASSERT_TRUE(opened) << opened.error();
    store = std::move(opened).value();
  }

  NewScore row(const std::string& game, int64_t score, int64_t createdUs, int n) {
    NewScore s;
    s.gameId = game;
    s.deviceId = "dev-" + std::to_string(n);
    s.name = "P" + std::to_string(n);
    s.score = score;
    s.createdUs = createdUs;
    return s;
  }

  TempDir dir;
  std::unique_ptr<PgSchema> schema;
  std::string db;
  std::unique_ptr<server::ScoreStore> store;
  FakeClock clock;
};

TEST_P(StoreHistory, TopRowsOfEveryPeriodAreThoseOfAFullSort) {
  const int64_t now = clock.nowUs();
  std::mt19937 random(7);
  std::vector<NewScore> rows;
  // 40 days: busy old days, a quiet last day, ties across day boundaries,
  // and another game in between.
  for (int i = 0; i < 3000; ++i) {
    // The first 2950 rows are from 1 to just under 40 days old, the last 50 less than a day.
    const int64_t age = i < 2950 ? kUsPerDay + static_cast<int64_t>(random() % (39 * kUsPerDay))
                                 : static_cast<int64_t>(random() % kUsPerDay);
    // Only 50 different scores over 3000 rows force many ties, so the order among equal scores is
    // tested too.
    rows.push_back(row(i % 7 == 0 ? "2000" : "1093", random() % 50, now - age, i));
  }
  ASSERT_TRUE(store->addMany(rows));
  auto all = store->top("1093", 0, 100000);
  ASSERT_TRUE(all) << all.error();
  std::vector<ScoreRow> sorted = all.value();
  // The reference comes from the store itself, so its size is checked against the input; otherwise
  // rows lost in every listing would go unnoticed.
  ASSERT_EQ(sorted.size(), static_cast<std::size_t>(std::count_if(
                               rows.begin(), rows.end(), [](const NewScore& s) { return s.gameId == "1093"; })));
  ASSERT_TRUE(std::is_sorted(sorted.begin(), sorted.end(), server::ranksBefore));
  // A quarter of a day holds at most 50 rows, so limit 100 cannot be filled there; 45 days reaches
  // back past the oldest row.
  for (const double days : {0.25, 1.0, 1.5, 8.0, 31.0, 45.0}) {
    const int64_t since = now - static_cast<int64_t>(days * kUsPerDay);
    for (const int limit : {1, 10, 100}) {
      std::vector<int64_t> expected;
      for (const ScoreRow& r : sorted) {
        // The period includes its first microsecond. The reference is best first, so the first
        // matches up to the limit are the expected ones.
        if (r.createdUs >= since && static_cast<int>(expected.size()) < limit) expected.push_back(r.id);
      }
      auto top = store->top("1093", since, limit);
      ASSERT_TRUE(top) << top.error();
      std::vector<int64_t> got;
      for (const ScoreRow& r : top.value()) got.push_back(r.id);
      EXPECT_EQ(got, expected) << days << " days, limit " << limit;
    }
  }
}

TEST_P(StoreHistory, UpkeepDeletesRowsPastTheRetentionInBatches) {
  const int64_t now = clock.nowUs();
  std::vector<NewScore> rows;
  // Two full batches and a part of a third: a round that stopped after one batch would leave old
  // rows behind.
  const int old = server::StoreUpkeep::kBatchRows * 2 + 500;
  // The youngest of these is one microsecond past the 32 days, the oldest kept row below one
  // microsecond inside them.
  for (int i = 0; i < old; ++i) rows.push_back(row("1093", i, now - 32 * kUsPerDay - 1 - i, i));
  for (int i = 0; i < 20; ++i) rows.push_back(row("1093", 5000 + i, now - 32 * kUsPerDay + 1 + i * 1000, old + i));
  ASSERT_TRUE(store->addMany(rows));
  taxi::Log log;
  {
    // A long interval: only the explicit round runs.
    server::StoreUpkeep upkeep(*store, clock, log, 32, std::chrono::hours(1));
    upkeep.runOnce();
  }
  auto left = store->top("1093", 0, 100000);
  ASSERT_TRUE(left) << left.error();
  ASSERT_EQ(left.value().size(), 20u);
  for (const ScoreRow& r : left.value()) EXPECT_GE(r.createdUs, now - 32 * kUsPerDay);
}

INSTANTIATE_TEST_SUITE_P(Stores, StoreHistory, ::testing::Values(Storage::Sqlite, Storage::Postgres), storageName);

}  // namespace
}  // namespace taxi::test
