#include "PgStore.h"

#include <pqxx/pqxx>

#include <algorithm>
#include <cmath>

#include "Clock.h"

#include "PgBoardSql.h"
#include "PgDays.h"
#include "PgScoreSql.h"
#include "ReplaySql.h"
#include "ScoreSql.h"

namespace taxi::server {

namespace {

constexpr int kSchemaVersion = 8;
// Any fixed number shared by every server of this schema.
constexpr long kMigrationLock = 7071093;
// Held by the server recomputing the shared boards.
constexpr long kBoardLock = 7071094;
// A board is recomputed at least this often (µs), whatever else happened.
constexpr int64_t kBoardLifeUs = 5'000'000;
// Partitions are made this many days ahead of the upkeep's today.
constexpr int kDaysAhead = 3;
// Request keys are kept this long after their save: a retry comes within
// seconds or minutes (the game's two), two days leave room for any client.
constexpr int64_t kKeyLifeUs = 2 * kUsPerDay;
// Request keys are dropped in batches of this many rows, at most kKeyBatches a round.
constexpr int kKeyBatchRows = 5000;
constexpr int kKeyBatches = 100;
// How long a save that found its day without a partition waits for the
// table's lock to make one; the upkeep's own changes wait less.
constexpr int kDemandLockMs = 5000;
constexpr int kUpkeepLockMs = 1000;

// Both indexes rank by score descending, then earliest created_us, then lowest id. The id is
// unique, so rows with equal scores and times still have one fixed order. The database generates
// the id, which is why the inserts leave it out.
constexpr const char* kSchemaV1 = R"sql(
CREATE TABLE scores(
  id BIGINT GENERATED ALWAYS AS IDENTITY PRIMARY KEY,
  game_id TEXT NOT NULL,
  device_id TEXT NOT NULL,
  name TEXT NOT NULL,
  score BIGINT NOT NULL,
  icon_id INTEGER NOT NULL,
  star INTEGER NOT NULL,
  client_date TEXT NOT NULL,
  country_short TEXT NOT NULL,
  country_long TEXT NOT NULL,
  created_us BIGINT NOT NULL
);
CREATE INDEX scores_rank ON scores(game_id, score DESC, created_us, id);
CREATE INDEX scores_device ON scores(game_id, device_id, score DESC, created_us, id);
)sql";

// Registered devices, and whether each row came with its device's proof.
constexpr const char* kSchemaV2 = R"sql(
ALTER TABLE scores ADD COLUMN verified INTEGER NOT NULL DEFAULT 0;
CREATE TABLE devices(
  device_id TEXT PRIMARY KEY,
  salt TEXT NOT NULL,
  secret_hash TEXT NOT NULL,
  created_us BIGINT NOT NULL,
  last_stamp BIGINT NOT NULL
);
)sql";

// Request keys: a client's retry of a submission finds the row its first
// try stored.
constexpr const char* kSchemaV3 = R"sql(
ALTER TABLE scores ADD COLUMN request_key TEXT;
CREATE UNIQUE INDEX scores_request ON scores(device_id, request_key) WHERE request_key IS NOT NULL;
)sql";

// Rate buckets every server on the database shares. Unlogged: a crash of
// the database empties them (full buckets), and nothing else is lost.
constexpr const char* kSchemaV4 = R"sql(
CREATE UNLOGGED TABLE rate_buckets(
  bucket BIGINT PRIMARY KEY,
  tokens DOUBLE PRECISION NOT NULL,
  last_us BIGINT NOT NULL,
  full_us BIGINT NOT NULL,
  allowed BOOLEAN NOT NULL
);
)sql";

// The top rows by day and the oldest rows for retention (until schema 8).
constexpr const char* kSchemaV5 = R"sql(
CREATE INDEX scores_day ON scores(game_id, (created_us / 86400000000), score DESC, created_us, id);
CREATE INDEX scores_created ON scores(created_us);
)sql";

// One token of a bucket: $1 bucket, $2 capacity, $3 now (µs), $4 tokens per
// µs. The bucket refills from its last use (time never runs back, so a
// server whose clock lags refills nothing) and gives a token when it holds
// one; one statement, so servers taking at once queue on the row.
#define TAXI_REFILL "LEAST($2::float8, b.tokens + GREATEST(0, $3::int8 - b.last_us) * $4::float8)"
constexpr const char* kTakeToken =
    "INSERT INTO rate_buckets AS b(bucket, tokens, last_us, full_us, allowed) "
    "VALUES($1, $2::float8 - 1, $3::int8, $3::int8 + ceil(1 / $4::float8)::int8, true) "
    "ON CONFLICT(bucket) DO UPDATE SET "
    "allowed = " TAXI_REFILL
    " >= 1, "
    "tokens = " TAXI_REFILL " - CASE WHEN " TAXI_REFILL
    " >= 1 THEN 1 ELSE 0 END, "
    "last_us = GREATEST(b.last_us, $3::int8), "
    "full_us = GREATEST(b.last_us, $3::int8) + ceil(($2::float8 - " TAXI_REFILL " + CASE WHEN " TAXI_REFILL
    " >= 1 THEN 1 ELSE 0 END) / $4::float8)::int8 "
    "RETURNING allowed, tokens";
#undef TAXI_REFILL

// A full bucket is the same as none.
constexpr const char* kDropFullBuckets = "DELETE FROM rate_buckets WHERE full_us < $1";

struct Prepared {
    const char* name;
    std::string sql;
};

// Every query the store runs; values are only ever bound, never spliced.
const Prepared kStatements[] = {
    {"insert", sql::kInsertPg},
    {"insert_keyed", sql::kInsertKeyedPg},
    {"by_key", sql::kByKeyPg},
    {"drop_keys", sql::kDropKeys},
    {"take_token", kTakeToken},
    {"drop_full_buckets", kDropFullBuckets},
    {"top", sql::kTopPg},
    {"delete_older", sql::kDeleteOlderPg},
    {"best", sql::kBest},
    {"before", sql::kBefore},
    {"after", sql::kAfter},
    {"add_device", sql::kAddDevice},
    {"device", sql::kDevice},
    {"advance_stamp", sql::kAdvanceStamp},
    {"top_replayed", sql::kTopReplayed},
    {"best_replayed", sql::kBestReplayed},
    {"before_replayed", sql::kBeforeReplayed},
    {"after_replayed", sql::kAfterReplayed},
    {"mark_boards", sql::kMarkBoards},
    {"mark_all_boards", sql::kMarkAllBoards},
    {"discover_boards", sql::kDiscoverBoards},
    {"boards_due", sql::kBoardsDue},
    {"clear_board", sql::kClearBoard},
    {"fill_board", sql::kFillBoard},
    {"board_done", sql::kBoardDone},
    {"board", sql::kBoard},
};

// libpq messages can run to several lines with details; the first says what.
std::string firstLine(const char* what, const std::exception& e) {
    std::string text = e.what();
    text = text.substr(0, text.find('\n'));
    return std::string("postgres ") + what + ": " + text;
}

// The score columns from column `from` on.
ScoreRow readRow(const pqxx::row& r, int from = 0) {
    ScoreRow row;
    row.id = r[from + 0].as<int64_t>();
    row.gameId = r[from + 1].as<std::string>();
    row.deviceId = r[from + 2].as<std::string>();
    row.name = r[from + 3].as<std::string>();
    row.score = r[from + 4].as<int64_t>();
    row.iconId = r[from + 5].as<int>();
    row.star = r[from + 6].as<int>();
    row.clientDate = r[from + 7].as<std::string>();
    row.countryShort = r[from + 8].as<std::string>();
    row.countryLong = r[from + 9].as<std::string>();
    row.createdUs = r[from + 10].as<int64_t>();
    row.verified = r[from + 11].as<int>() != 0;
    row.replayVerified = r[from + 12].as<int>() != 0;
    return row;
}

// A PostgreSQL array literal of numbers.
template <class Number>
std::string arrayText(std::span<const Number> values) {
    std::string text = "{";
    for (std::size_t i = 0; i < values.size(); ++i) {
        if (i) text += ',';
        text += std::to_string(values[i]);
    }
    return text + "}";
}

std::vector<ScoreRow> readRows(const pqxx::result& result) {
    std::vector<ScoreRow> rows;
    rows.reserve(result.size());
    for (const auto& r : result) rows.push_back(readRow(r));
    return rows;
}

void migrate(pqxx::connection& conn) {
    pqxx::work w(conn);
    w.exec("SELECT pg_advisory_xact_lock(" + std::to_string(kMigrationLock) + ")");
    w.exec("CREATE TABLE IF NOT EXISTS taxi_schema(version INTEGER NOT NULL)");
    const pqxx::result version = w.exec("SELECT max(version) FROM taxi_schema");
    const int current = version[0][0].is_null() ? 0 : version[0][0].as<int>();
    if (current > kSchemaVersion) throw std::runtime_error("database schema is newer than this server");
    if (current == 0) w.exec(kSchemaV1);
    if (current < 2) w.exec(kSchemaV2);
    if (current < 3) w.exec(kSchemaV3);
    if (current < 4) w.exec(kSchemaV4);
    if (current < 5) w.exec(kSchemaV5);
    // Replays: the mark a replay sets on a row, and its queue (ReplayQueue).
    if (current < 6) {
        w.exec(sql::kReplaySchemaScores);
        w.exec(sql::kReplayJobsPg);
    }
    if (current < 7) w.exec(sql::kBoardSchema);
    // Scores by day, request keys in a table of their own.
    if (current < 8) {
        w.exec("SET LOCAL maintenance_work_mem = '256MB'");
        w.exec(sql::kPartitionedSchema);
        std::vector<int64_t> days;
        for (const auto& r : w.exec(sql::kUnpartitionedDays)) days.push_back(r[0].as<int64_t>());
        pgdays::create(w, days);
        w.exec(sql::kMoveRows);
        w.exec(sql::kPartitionedIndexes);
        w.exec(sql::kWholeBoardRows);
    }
    if (current < kSchemaVersion) {
        w.exec("DELETE FROM taxi_schema");
        w.exec("INSERT INTO taxi_schema(version) VALUES(" + std::to_string(kSchemaVersion) + ")");
    }
    w.commit();
}

// Makes the partitions of `days` that are missing, in a transaction of its own.
void makeDays(pqxx::connection& conn, std::span<const int64_t> days, int waitMs) {
    pqxx::work w(conn);
    pgdays::lock(w, waitMs);
    pgdays::create(w, days);
    w.commit();
}

// The days from `nowUs`'s to kDaysAhead later.
std::vector<int64_t> daysAhead(int64_t nowUs) {
    std::vector<int64_t> days;
    for (int i = 0; i <= kDaysAhead; ++i) days.push_back(pgdays::dayOf(nowUs) + i);
    return days;
}

// A row whose day has no partition (SQLSTATE 23514, as a failed check).
bool noPartition(const pqxx::sql_error& e) { return e.sqlstate() == "23514"; }

}  // namespace

struct PgStore::Connection {
    explicit Connection(const std::string& uri) : conn(uri) {
        // Short queries only: compiling one costs more than running it.
        conn.set_variable("jit", "off");
        // One plan per statement, its days picked at each run: a plan made
        // for each run's values would cost more than the run over a month
        // of partitions (the planner opens every one of them).
        conn.set_variable("plan_cache_mode", "force_generic_plan");
        for (const Prepared& p : kStatements) conn.prepare(p.name, p.sql);
    }
    pqxx::connection conn;
};

namespace {

using Connection = PgStore::Connection;

Result<std::unique_ptr<Connection>> connect(const std::string& uri, bool runMigration) {
    try {
        auto conn = std::make_unique<Connection>(uri);
        if (runMigration) {
            migrate(conn->conn);
            makeDays(conn->conn, daysAhead(SystemClock().nowUs()), kDemandLockMs);
        }
        return conn;
    } catch (const std::exception& e) {
        return fail(firstLine("connect", e));
    }
}

}  // namespace

// Connects nothing yet: the pool calls the lambda later, when it needs another connection. The
// lambda holds this, so the store must stay at one address, which open ensures by building it on
// the heap.
PgStore::PgStore(std::string uri, int connections)
    : uri_(std::move(uri)), pool_(connections, [this] { return connect(uri_, false); }) {}

// Defined here because destroying the pool's connections needs the full Connection type, which the
// header only declares.
PgStore::~PgStore() = default;

Result<std::unique_ptr<ScoreStore>> PgStore::open(const std::string& uri, int connections) {
    auto first = connect(uri, true);
    if (!first) return Error{first.error()};
    std::unique_ptr<PgStore> store(new PgStore(uri, connections < 1 ? 1 : connections));
    store->pool_.put(std::move(first).value());
    return std::unique_ptr<ScoreStore>(std::move(store));
}

template <class Fn>
auto PgStore::run(const char* what, Fn&& fn) -> decltype(fn(std::declval<Connection&>())) {
    auto lease = pool_.acquire();
    if (!lease) return Error{lease.error()};
    try {
        return fn(*lease.value());
    } catch (const pqxx::broken_connection& e) {
        lease.value().discard();  // reopened on a later call
        return fail(firstLine(what, e));
    } catch (const std::exception& e) {
        return fail(firstLine(what, e));
    }
}

Result<int64_t> PgStore::add(const NewScore& s) {
    auto saved = save(s, nullptr);
    if (!saved) return Error{saved.error()};
    return saved.value().id;
}

namespace {

SaveOutcome repeated(ScoreRow first) {
    SaveOutcome out;
    out.kind = SaveOutcome::Kind::Repeated;
    out.id = first.id;
    out.first = std::move(first);
    return out;
}

Token takeIn(pqxx::transaction_base& w, const SaveLimit& limit, int64_t nowUs) {
    const double perUs = limit.count / static_cast<double>(limit.windowUs);
    const pqxx::row r = w.exec_prepared1("take_token", limit.bucket, static_cast<double>(limit.count), nowUs, perUs);
    Token token;
    token.allowed = r[0].as<bool>();
    if (!token.allowed) {
        const double missing = 1.0 - r[1].as<double>();
        token.retryAfterS = std::max<int64_t>(1, static_cast<int64_t>(std::ceil(missing / perUs / 1e6)));
    }
    return token;
}

SaveOutcome limited(const Token& token) {
    SaveOutcome out;
    out.kind = SaveOutcome::Kind::Limited;
    out.retryAfterS = token.retryAfterS;
    return out;
}

}  // namespace

Result<SaveOutcome> PgStore::save(const NewScore& s, const SaveLimit* limit) {
    return run("insert", [&](Connection& c) -> Result<SaveOutcome> {
        try {
            return saveIn(c, s, limit);
        } catch (const pqxx::sql_error& e) {
            if (!noPartition(e)) throw;
        }
        // The first save of a day nobody made ready: its partition, then the
        // whole save again (the failed one gave its token back).
        const int64_t day = pgdays::dayOf(s.createdUs);
        makeDays(c.conn, std::span<const int64_t>(&day, 1), kDemandLockMs);
        return saveIn(c, s, limit);
    });
}

Result<SaveOutcome> PgStore::saveIn(Connection& c, const NewScore& s, const SaveLimit* limit) {
    pqxx::work w(c.conn);
    const bool keyed = !s.requestKey.empty();
    if (keyed) {
        const pqxx::result known = w.exec_prepared("by_key", s.deviceId, s.requestKey);
        if (!known.empty()) return repeated(readRow(known[0]));
    }
    if (limit) {
        // In the save's transaction: a save that fails gives its token back.
        if (const Token token = takeIn(w, *limit, s.createdUs); !token.allowed) {
            w.commit();
            return limited(token);
        }
    }
    const pqxx::result r =
        keyed ? w.exec_prepared("insert_keyed", s.gameId, s.deviceId, s.name, s.score, s.iconId, s.star, s.clientDate,
                                s.countryShort, s.countryLong, s.createdUs, s.verified ? 1 : 0, s.requestKey)
              : w.exec_prepared("insert", s.gameId, s.deviceId, s.name, s.score, s.iconId, s.star, s.clientDate,
                                s.countryShort, s.countryLong, s.createdUs, s.verified ? 1 : 0);
    if (r.empty()) {
        // A save of the same key committed meanwhile; this one gives its token back.
        const pqxx::result known = w.exec_prepared("by_key", s.deviceId, s.requestKey);
        if (known.empty()) return fail("postgres insert: the request key's row vanished");
        return repeated(readRow(known[0]));
    }
    // Boards this row ranks on are recomputed before a getscore uses them.
    w.exec_prepared("mark_boards", s.gameId, s.score, s.createdUs, boardDays());
    w.commit();
    SaveOutcome out;
    out.id = r[0][0].as<int64_t>();
    return out;
}

Result<void> PgStore::addMany(std::span<const NewScore> scores) {
    return run("bulk insert", [&](Connection& c) -> Result<void> {
        std::vector<int64_t> days;
        for (const NewScore& s : scores) days.push_back(pgdays::dayOf(s.createdUs));
        std::sort(days.begin(), days.end());
        days.erase(std::unique(days.begin(), days.end()), days.end());
        makeDays(c.conn, days, kDemandLockMs);
        pqxx::work w(c.conn);
        // COPY through stream_to: the fast path for seeding a million rows.
        pqxx::stream_to stream(
            w, "scores",
            std::vector<std::string>{"game_id", "device_id", "name", "score", "icon_id", "star", "client_date",
                                     "country_short", "country_long", "created_us", "verified"});
        for (const NewScore& s : scores) {
            stream << std::make_tuple(s.gameId, s.deviceId, s.name, s.score, s.iconId, s.star, s.clientDate,
                                      s.countryShort, s.countryLong, s.createdUs, s.verified ? 1 : 0);
        }
        stream.complete();
        w.exec_prepared("mark_all_boards");
        w.commit();
        return {};
    });
}

Result<Token> PgStore::takeToken(const SaveLimit& limit, int64_t nowUs) {
    return run("rate bucket", [&](Connection& c) -> Result<Token> {
        pqxx::nontransaction w(c.conn);  // one statement: no BEGIN and COMMIT round trips
        return takeIn(w, limit, nowUs);
    });
}

Result<int64_t> PgStore::dropFullBuckets(int64_t nowUs) {
    return run("rate buckets", [&](Connection& c) -> Result<int64_t> {
        pqxx::nontransaction w(c.conn);
        return static_cast<int64_t>(w.exec_prepared("drop_full_buckets", nowUs).affected_rows());
    });
}

Result<int> PgStore::rollDays(int64_t nowUs, int64_t cutoffUs) {
    return run("days", [&](Connection& c) -> Result<int> {
        makeDays(c.conn, daysAhead(nowUs), kUpkeepLockMs);
        int dropped = 0;
        {
            pqxx::work w(c.conn);
            pgdays::lock(w, kUpkeepLockMs);
            dropped = pgdays::dropEndedBy(w, cutoffUs);
            w.commit();
        }
        // The keys outlive no retry; in short transactions, a round at most.
        for (int i = 0; i < kKeyBatches; ++i) {
            pqxx::work w(c.conn);
            const auto gone = w.exec_prepared("drop_keys", nowUs - kKeyLifeUs, kKeyBatchRows).affected_rows();
            w.commit();
            if (gone < static_cast<pqxx::result::size_type>(kKeyBatchRows)) break;
        }
        return dropped;
    });
}

Result<int64_t> PgStore::deleteOlderThan(int64_t cutoffUs, int limit) {
    return run("retention", [&](Connection& c) -> Result<int64_t> {
        pqxx::work w(c.conn);
        const auto deleted = static_cast<int64_t>(w.exec_prepared("delete_older", cutoffUs, limit).affected_rows());
        w.commit();
        return deleted;
    });
}

Result<bool> PgStore::addDevice(const DeviceRecord& d) {
    return run("add device", [&](Connection& c) -> Result<bool> {
        pqxx::work w(c.conn);
        const pqxx::result r = w.exec_prepared("add_device", d.deviceId, d.salt, d.secretHash, d.createdUs);
        w.commit();
        return r.affected_rows() == 1;
    });
}

Result<std::optional<DeviceRecord>> PgStore::device(std::string_view deviceId) {
    return run("device", [&](Connection& c) -> Result<std::optional<DeviceRecord>> {
        pqxx::read_transaction w(c.conn);
        const pqxx::result r = w.exec_prepared("device", std::string(deviceId));
        if (r.empty()) return std::optional<DeviceRecord>();
        DeviceRecord d;
        d.deviceId = r[0][0].as<std::string>();
        d.salt = r[0][1].as<std::string>();
        d.secretHash = r[0][2].as<std::string>();
        d.createdUs = r[0][3].as<int64_t>();
        d.lastStamp = r[0][4].as<int64_t>();
        return std::optional<DeviceRecord>(std::move(d));
    });
}

Result<bool> PgStore::advanceStamp(std::string_view deviceId, int64_t stamp) {
    return run("device stamp", [&](Connection& c) -> Result<bool> {
        pqxx::work w(c.conn);
        const pqxx::result r = w.exec_prepared("advance_stamp", stamp, std::string(deviceId));
        w.commit();
        return r.affected_rows() == 1;
    });
}

namespace {

std::vector<ScoreRow> topIn(pqxx::transaction_base& w, std::string_view gameId, int64_t sinceUs, int limit) {
    return readRows(w.exec_prepared("top", std::string(gameId), sinceUs, limit));
}

}  // namespace

Result<std::vector<ScoreRow>> PgStore::top(std::string_view gameId, int64_t sinceUs, int limit) {
    return run("top", [&](Connection& c) -> Result<std::vector<ScoreRow>> {
        pqxx::read_transaction w(c.conn);
        if (replayedOnly()) return readRows(w.exec_prepared("top_replayed", std::string(gameId), sinceUs, limit));
        return topIn(w, gameId, sinceUs, limit);
    });
}

std::string PgStore::boardDays() const {
    std::lock_guard lock(boardsMutex_);
    return boardDays_;
}

Result<std::vector<PeriodRows>> PgStore::board(const BoardAsk& ask) {
    // The shared boards hold every row; verified-only boards come from their
    // own indexes, period by period.
    if (replayedOnly()) return ScoreStore::board(ask);
    std::vector<int64_t> since;
    for (const int days : ask.periodDays) since.push_back(ask.nowUs - days * kUsPerDay);
    auto read = run("board", [&](Connection& c) -> Result<std::optional<std::vector<PeriodRows>>> {
        // One statement, one round trip, its own snapshot.
        pqxx::nontransaction w(c.conn);
        const pqxx::result r =
            w.exec_prepared("board", ask.gameId, ask.deviceId, arrayText<int>(ask.periodDays),
                            arrayText<int64_t>(since), ask.cap, ask.neighboursBefore, ask.neighboursAfter,
                            since.empty() ? ask.nowUs : *std::min_element(since.begin(), since.end()));
        if (r.empty() || r[0][0].as<int>() < static_cast<int>(ask.periodDays.size())) {
            return std::optional<std::vector<PeriodRows>>();
        }
        std::vector<PeriodRows> periods(ask.periodDays.size());
        for (const auto& row : r) {
            if (row[1].is_null()) continue;
            const int days = row[1].as<int>();
            const auto at = std::find(ask.periodDays.begin(), ask.periodDays.end(), days);
            if (at == ask.periodDays.end()) continue;
            PeriodRows& period = periods[static_cast<std::size_t>(at - ask.periodDays.begin())];
            switch (row[2].as<int>()) {
                case 0:
                    period.top.push_back(readRow(row, 3));
                    break;
                case 1:
                    period.best = readRow(row, 3);
                    break;
                default:
                    period.around.push_back(readRow(row, 3));
                    break;
            }
        }
        for (PeriodRows& period : periods) std::sort(period.top.begin(), period.top.end(), ranksBefore);
        return std::optional<std::vector<PeriodRows>>(std::move(periods));
    });
    if (!read) return Error{read.error()};
    if (read.value()) return std::move(*read.value());
    // A board a save has just changed (or none yet): the periods' own queries.
    return ScoreStore::board(ask);
}

Result<int> PgStore::refreshBoards(int64_t nowUs, std::span<const int> periodDays, int cap) {
    const std::string days = arrayText<int>(periodDays);
    bool discover = false;
    {
        std::lock_guard lock(boardsMutex_);
        boardDays_ = days;
        discover = discoveredDays_ != days;
    }
    return run("boards", [&](Connection& c) -> Result<int> {
        try {
            // One snapshot for the whole round: a save committed after it that
            // marks a board conflicts with the round's update, which then fails
            // and leaves the board stale for the next round.
            pqxx::transaction<pqxx::isolation_level::repeatable_read> w(c.conn);
            // One lock per schema: fleets on other schemas of the database refresh their own.
            if (!w.exec1("SELECT pg_try_advisory_xact_lock(" + std::to_string(kBoardLock) +
                         ", hashtext(current_schema()))")[0]
                     .as<bool>()) {
                return 0;  // another server is at it
            }
            if (discover) w.exec_prepared("discover_boards", days);
            const pqxx::result due = w.exec_prepared("boards_due", nowUs, days, cap, kBoardLifeUs);
            for (const auto& board : due) {
                const auto gameId = board[0].as<std::string>();
                const int period = board[1].as<int>();
                const int64_t since = nowUs - period * kUsPerDay;
                const std::vector<ScoreRow> rows = topIn(w, gameId, since, cap);
                std::vector<int64_t> ids, times;
                int64_t oldest = nowUs;
                for (const ScoreRow& row : rows) {
                    ids.push_back(row.id);
                    times.push_back(row.createdUs);
                    oldest = std::min(oldest, row.createdUs);
                }
                w.exec_prepared("clear_board", gameId, period);
                w.exec_prepared("fill_board", gameId, period, arrayText<int64_t>(ids), arrayText<int64_t>(times));
                const int64_t cutScore = rows.empty() ? 0 : rows.back().score;
                const int64_t cutCreated = rows.empty() ? 0 : rows.back().createdUs;
                w.exec_prepared("board_done", gameId, period, cap, since, oldest, static_cast<int>(rows.size()),
                                cutScore, cutCreated, nowUs);
            }
            w.commit();
            if (discover) {
                std::lock_guard lock(boardsMutex_);
                discoveredDays_ = days;
            }
            return static_cast<int>(due.size());
        } catch (const pqxx::serialization_failure&) {
            return 0;  // a save marked a board meanwhile: the next round takes it
        }
    });
}

Result<std::optional<ScoreRow>> PgStore::best(std::string_view gameId, std::string_view deviceId, int64_t sinceUs) {
    return run("best", [&](Connection& c) -> Result<std::optional<ScoreRow>> {
        pqxx::read_transaction w(c.conn);
        const pqxx::result r = w.exec_prepared(replayedOnly() ? "best_replayed" : "best", std::string(gameId),
                                               std::string(deviceId), sinceUs);
        if (r.empty()) return std::optional<ScoreRow>();
        return std::optional<ScoreRow>(readRow(r[0]));
    });
}

Result<std::vector<ScoreRow>> PgStore::neighbours(const char* which, std::string_view gameId, int64_t sinceUs,
                                                  const ScoreRow& pivot, int limit) {
    return run(which, [&](Connection& c) -> Result<std::vector<ScoreRow>> {
        pqxx::read_transaction w(c.conn);
        return readRows(
            w.exec_prepared(which, std::string(gameId), sinceUs, pivot.score, pivot.createdUs, pivot.id, limit));
    });
}

Result<std::vector<ScoreRow>> PgStore::before(std::string_view gameId, int64_t sinceUs, const ScoreRow& pivot,
                                              int limit) {
    return neighbours(replayedOnly() ? "before_replayed" : "before", gameId, sinceUs, pivot, limit);
}

Result<std::vector<ScoreRow>> PgStore::after(std::string_view gameId, int64_t sinceUs, const ScoreRow& pivot,
                                             int limit) {
    return neighbours(replayedOnly() ? "after_replayed" : "after", gameId, sinceUs, pivot, limit);
}

}  // namespace taxi::server
