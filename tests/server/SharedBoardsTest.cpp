// The PostgreSQL store's shared boards: once recomputed, a getscore's rows
// come from them and are those the periods' own queries give; a save that
// ranks on a board shows at once, before the next round recomputes it, on
// every server of the database; rows that age out of a full board are
// never shown.
#include <gtest/gtest.h>

#include <pqxx/pqxx>

#include <algorithm>
#include <random>

#include "OpenStore.h"
#include "ServiceHarness.h"

namespace taxi::test {
namespace {

using server::BoardAsk;
using server::kUsPerDay;
using server::NewScore;
using server::PeriodRows;
using server::ScoreRow;

std::vector<int64_t> ids(const std::vector<ScoreRow>& rows) {
  std::vector<int64_t> out;
  for (const ScoreRow& r : rows) out.push_back(r.id);
  return out;
}

class SharedBoards : public ::testing::Test {
 protected:
  void SetUp() override {
    if (pgUri().empty()) {
      if (onCi()) FAIL() << "CI=true but TAXI_TEST_PG is not set (scripts/ci-postgres failed?)";
      GTEST_SKIP() << "TAXI_TEST_PG not set";
    }
    schema = std::make_unique<PgSchema>(pgUri());
    for (auto* store : {&one, &two}) {
      auto opened = server::openStore(schema->uri(), 2);
      ASSERT_TRUE(opened) << opened.error();
      *store = std::move(opened).value();
    }
    ASSERT_TRUE(one->sharesBoards());
  }

  NewScore row(int64_t score, int64_t createdUs, const std::string& device) {
    NewScore s;
    s.gameId = "1093";
    s.deviceId = device;
    s.name = "P";
    s.score = score;
    s.createdUs = createdUs;
    return s;
  }

  BoardAsk ask(const std::string& device, int cap = 10) const {
    BoardAsk a;
    a.gameId = "1093";
    a.deviceId = device;
    a.nowUs = now;
    a.periodDays = days;
    a.cap = cap;
    return a;
  }

  int refresh(server::ScoreStore& store, int cap = 10) {
    auto done = store.refreshBoards(now, days, cap);
    EXPECT_TRUE(done) << done.error();
    return done ? done.value() : -1;
  }

  /// The answer of `store` and what the periods' own queries give.
  void expectSameAsQueries(server::ScoreStore& store, const BoardAsk& a) {
    auto shared = store.board(a);
    auto queried = store.ScoreStore::board(a);
    ASSERT_TRUE(shared) << shared.error();
    ASSERT_TRUE(queried) << queried.error();
    ASSERT_EQ(shared.value().size(), queried.value().size());
    for (std::size_t p = 0; p < a.periodDays.size(); ++p) {
      const PeriodRows& s = shared.value()[p];
      const PeriodRows& q = queried.value()[p];
      SCOPED_TRACE("period of " + std::to_string(a.periodDays[p]) + " days, device " + a.deviceId);
      EXPECT_EQ(ids(s.top), ids(q.top));
      ASSERT_EQ(s.best.has_value(), q.best.has_value());
      if (s.best) {
        EXPECT_EQ(s.best->id, q.best->id);
      }
      auto sorted = [](std::vector<int64_t> v) {
        std::sort(v.begin(), v.end());
        return v;
      };
      EXPECT_EQ(sorted(ids(s.around)), sorted(ids(q.around)));
    }
  }

  void execute(const std::string& statement) {
    pqxx::connection c(schema->uri());
    pqxx::work w(c);
    w.exec(statement);
    w.commit();
  }

  std::unique_ptr<PgSchema> schema;
  std::unique_ptr<server::ScoreStore> one, two;
  int64_t now = 1'800'000'000'000'000;
  std::vector<int> days{1, 8, 31};
};

TEST_F(SharedBoards, RecomputedBoardsGiveWhatThePeriodsQueriesGive) {
  std::mt19937 random(11);
  std::vector<NewScore> rows;
  for (int i = 0; i < 400; ++i) {
    const int64_t age = static_cast<int64_t>(random() % static_cast<uint32_t>(33 * 24)) * 3'600'000'000;
    rows.push_back(row(random() % 1000, now - age, "dev-" + std::to_string(i % 60)));
  }
  ASSERT_TRUE(one->addMany(rows));
  EXPECT_EQ(refresh(*one), 3);
  EXPECT_EQ(refresh(*two), 0);  // nothing is due now
  for (const char* device : {"", "dev-1", "dev-17", "dev-59", "nobody"}) {
    expectSameAsQueries(*two, ask(device));
    expectSameAsQueries(*two, ask(device, 5));
  }
}

TEST_F(SharedBoards, ABoardIsReadFromItsSharedRows) {
  for (int i = 0; i < 20; ++i) ASSERT_TRUE(one->add(row(100 + i, now - 1000 - i, "dev-" + std::to_string(i))));
  refresh(*one);
  // The board's rows are what the answer shows: a row taken off the shared
  // board (no other change) leaves the answer too.
  execute("DELETE FROM board_tops WHERE days = 31 AND rank = 1");
  auto shared = two->board(ask(""));
  ASSERT_TRUE(shared) << shared.error();
  ASSERT_EQ(shared.value()[2].top.size(), 9u);
  EXPECT_EQ(shared.value()[2].top.front().score, 118);
  EXPECT_EQ(shared.value()[0].top.front().score, 119);
}

TEST_F(SharedBoards, ASaveThatRanksShowsOnEveryServerBeforeTheNextRound) {
  for (int i = 0; i < 20; ++i) ASSERT_TRUE(one->add(row(100 + i, now - 1000 - i, "dev-" + std::to_string(i))));
  refresh(*one);
  now += 1'000'000;
  // Below every board's cut: the boards stay fresh and the row is not on them.
  auto low = one->add(row(1, now - 10, "late"));
  ASSERT_TRUE(low);
  expectSameAsQueries(*two, ask("late"));
  // Above it: shown at once through the other server.
  auto high = one->add(row(500, now - 5, "star"));
  ASSERT_TRUE(high);
  auto shown = two->board(ask(""));
  ASSERT_TRUE(shown) << shown.error();
  for (const PeriodRows& p : shown.value()) EXPECT_EQ(p.top.front().id, high.value());
  EXPECT_EQ(refresh(*two), 3);
  expectSameAsQueries(*one, ask("star"));
  expectSameAsQueries(*one, ask("late"));
}

TEST_F(SharedBoards, RowsThatAgeOutOfAFullBoardAreNeverShown) {
  // The day board's best rows are the oldest: an hour on, they are out of
  // the day and the rows below the cut take their places.
  for (int i = 0; i < 30; ++i) {
    ASSERT_TRUE(
        one->add(row(1000 - i, now - kUsPerDay + 600'000'000 + int64_t{i} * 1'000'000'000, "d" + std::to_string(i))));
  }
  refresh(*one);
  expectSameAsQueries(*two, ask(""));
  now += 3'600'000'000;
  expectSameAsQueries(*two, ask("d3"));
  expectSameAsQueries(*two, ask("d25"));
  EXPECT_GE(refresh(*one), 1);
  expectSameAsQueries(*two, ask(""));
}

}  // namespace
}  // namespace taxi::test
