/*
 * Keeps scores and registered devices in one SQLite file, written through a single connection and
 * read through a pool. Opening migrates the schema on the connection that then becomes the writer,
 * so the pool's connections find the tables ready. Saves from many threads are queued, and one of
 * those threads commits the whole queue in one transaction; the other writes take the same write
 * mutex and use the same connection. Reads lease a pooled connection. Statements are prepared once
 * per connection and lent out for one use at a time, which resets them afterwards.
 */
#include "SqliteStore.h"

#include <sqlite3.h>

#include <array>
#include <cctype>
#include <string_view>

#include "ReplaySql.h"
#include "ScoreSql.h"

namespace taxi::server {

namespace {

struct DbCloser {
    void operator()(sqlite3* db) const { sqlite3_close_v2(db); }
};
struct StmtFinalizer {
    void operator()(sqlite3_stmt* stmt) const { sqlite3_finalize(stmt); }
};
using DbHandle = std::unique_ptr<sqlite3, DbCloser>;
using StmtHandle = std::unique_ptr<sqlite3_stmt, StmtFinalizer>;

// How long a statement waits for a lock held by another connection, perhaps of another process,
// before it fails as busy.
constexpr int kBusyTimeoutMs = 5000;
// The writer's 16 MiB keep the indexes' pages its inserts touch; its own
// commits never invalidate them. A reader's cache starts over after every
// commit of another connection, so a small one costs it nothing: 1 MiB
// holds the pages of a getscore, and 40 readers stay within 40 MiB.
constexpr const char* kWriterCache = "PRAGMA cache_size = -16384";
// A negative size counts KiB, a positive one would count pages: 1024 KiB is the 1 MiB named above.
constexpr const char* kReaderCache = "PRAGMA cache_size = -1024";
// The version the last script leaves behind. The two must rise together: were this one lower,
// migrate() would refuse on the next start the very file it had just upgraded.
constexpr int kSchemaVersion = 5;

// Each upgrade ends by setting user_version, so inside migrate()'s transaction tables and version
// change together. A file already at a version skips its script, so a schema change needs a new
// script, not an edit here. The columns of scores_rank after game_id follow the ranking order
// (score descending, created_us, id).
constexpr const char* kSchemaV1 = R"sql(
CREATE TABLE scores(
  id INTEGER PRIMARY KEY,
  game_id TEXT NOT NULL,
  device_id TEXT NOT NULL,
  name TEXT NOT NULL,
  score INTEGER NOT NULL,
  icon_id INTEGER NOT NULL,
  star INTEGER NOT NULL,
  client_date TEXT NOT NULL,
  country_short TEXT NOT NULL,
  country_long TEXT NOT NULL,
  created_us INTEGER NOT NULL
);
CREATE INDEX scores_rank ON scores(game_id, score DESC, created_us, id);
CREATE INDEX scores_device ON scores(game_id, device_id, score DESC, created_us, id);
PRAGMA user_version = 1;
)sql";

// Registered devices, and whether each row came with its device's proof.
constexpr const char* kSchemaV2 = R"sql(
ALTER TABLE scores ADD COLUMN verified INTEGER NOT NULL DEFAULT 0;
CREATE TABLE devices(
  device_id TEXT PRIMARY KEY,
  salt TEXT NOT NULL,
  secret_hash TEXT NOT NULL,
  created_us INTEGER NOT NULL,
  last_stamp INTEGER NOT NULL
);
PRAGMA user_version = 2;
)sql";

// Request keys: a client's retry of a submission finds the row its first
// try stored.
constexpr const char* kSchemaV3 = R"sql(
ALTER TABLE scores ADD COLUMN request_key TEXT;
CREATE UNIQUE INDEX scores_request ON scores(device_id, request_key) WHERE request_key IS NOT NULL;
PRAGMA user_version = 3;
)sql";

// The oldest rows, for retention.
constexpr const char* kSchemaV4 = R"sql(
CREATE INDEX scores_created ON scores(created_us);
PRAGMA user_version = 4;
)sql";

// Replays: the mark a replay sets on a row, and its queue (ReplayQueue).
constexpr const char* kSchemaV5Tail = "PRAGMA user_version = 5;";

// Indexes both kSql and Connection::stmts, so the order here must be the order of kSql. Nothing
// checks that: swapped entries would run the wrong query, and a value without its SQL would leave
// a null pointer in the array.
enum Statement {
    kInsert,
    kByKey,
    kTop,
    kBest,
    kBefore,
    kAfter,
    kAddDevice,
    kDevice,
    kAdvanceStamp,
    kDeleteOlder,
    kTopReplayed,
    kBestReplayed,
    kBeforeReplayed,
    kAfterReplayed,
    kBegin,
    kCommit,
    kRollback,
    kCount
};

// Every query the store runs; values are only ever bound, never spliced.
constexpr std::array<const char*, kCount> kSql = {
    sql::kInsert,         sql::kByKey,         sql::kTop,         sql::kBest,
    sql::kBefore,         sql::kAfter,         sql::kAddDevice,   sql::kDevice,
    sql::kAdvanceStamp,   sql::kDeleteOlder,   sql::kTopReplayed, sql::kBestReplayed,
    sql::kBeforeReplayed, sql::kAfterReplayed, "BEGIN IMMEDIATE", "COMMIT",
    "ROLLBACK",
};

// SQLite gives some names a meaning of their own: ":memory:" (and names
// starting with ':', kept for more such names), an empty name (a temporary
// database) and "file:" URIs, which can ask for memory or another VFS. Each
// would give the server a database that is gone after a restart.
bool isPlainFileName(std::string_view path) {
    if (path.empty() || path.front() == ':') return false;
    constexpr std::string_view kUri = "file:";
    if (path.size() >= kUri.size()) {
        // Compares the first five characters without regard to case, so "FILE:x" is refused as
        // well. The cast matters because tolower() is undefined for negative char values.
        bool uri = true;
        for (std::size_t i = 0; i < kUri.size(); ++i) {
            uri = uri && std::tolower(static_cast<unsigned char>(path[i])) == kUri[i];
        }
        if (uri) return false;
    }
    // SQLite takes the path as a C string and would stop at an embedded NUL, opening a file of
    // another, shorter name.
    return path.find('\0') == std::string_view::npos;
}

// The message belongs to the latest call on the connection, so this must run before any other.
// Returning it from a scope with a Use is in time: the result is built before the destructor
// resets the statement.
Error sqlError(sqlite3* db, const char* what) {
    return fail(std::string("sqlite ") + what + ": " + sqlite3_errmsg(db));
}

}  // namespace

// Members are destroyed in reverse order, so the statements are finalized before the database they
// belong to is closed.
struct SqliteStore::Connection {
    DbHandle db;
    std::array<StmtHandle, kCount> stmts;
};

namespace {

using Connection = SqliteStore::Connection;

// Runs one or more statements whose rows nobody needs. SQLite allocates the error message, so it
// is copied and then released with sqlite3_free().
Result<void> execScript(sqlite3* db, const char* sql) {
    char* message = nullptr;
    if (sqlite3_exec(db, sql, nullptr, nullptr, &message) != SQLITE_OK) {
        std::string text = message ? message : "unknown";
        sqlite3_free(message);
        return fail("sqlite: " + text);
    }
    return {};
}

// A database that was never migrated reports 0, which makes migrate() start from the first script.
Result<int> userVersion(sqlite3* db) {
    sqlite3_stmt* raw = nullptr;
    if (sqlite3_prepare_v2(db, "PRAGMA user_version", -1, &raw, nullptr) != SQLITE_OK) {
        return sqlError(db, "schema version");
    }
    StmtHandle stmt(raw);
    if (sqlite3_step(raw) != SQLITE_ROW) return sqlError(db, "schema version");
    return sqlite3_column_int(raw, 0);
}

Result<void> migrate(sqlite3* db) {
    // BEGIN IMMEDIATE serialises two servers starting on one file.
    if (auto r = execScript(db, "BEGIN IMMEDIATE"); !r) return r;
    // Read only once the write lock is held: a second server that had to wait sees the version the
    // first one left and skips the finished steps.
    auto version = userVersion(db);
    Result<void> done;
    if (!version) {
        done = Error{version.error()};
    } else if (version.value() > kSchemaVersion) {
        done = fail("database schema is newer than this server");
    } else {
        // The version read at the start decides every step. A file at 3 skips the first three
        // scripts, then runs V4 and the three parts of version 5; a new file runs them all. After
        // a failure `done` keeps the remaining steps from running.
        if (version.value() == 0) done = execScript(db, kSchemaV1);
        if (done && version.value() < 2) done = execScript(db, kSchemaV2);
        if (done && version.value() < 3) done = execScript(db, kSchemaV3);
        if (done && version.value() < 4) done = execScript(db, kSchemaV4);
        if (done && version.value() < 5) done = execScript(db, sql::kReplaySchemaScores);
        if (done && version.value() < 5) done = execScript(db, sql::kReplayJobsSqlite);
        if (done && version.value() < 5) done = execScript(db, kSchemaV5Tail);
    }
    // Schema changes and user_version are transactional in SQLite, so the rollback leaves the file
    // at the version it had, never between two.
    if (!done) {
        (void)execScript(db, "ROLLBACK");
        return done;
    }
    return execScript(db, "COMMIT");
}

Result<std::unique_ptr<Connection>> openConnection(const std::string& path, bool runMigration, const char* cacheSize) {
    sqlite3* raw = nullptr;
    // NOMUTEX turns off SQLite's own locking of the connection, so no two threads may use one at
    // the same time. The write mutex sees to that for the writer, the lease for readers.
    const int flags = SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_NOMUTEX;
    const int rc = sqlite3_open_v2(path.c_str(), &raw, flags, nullptr);
    // SQLite usually hands out a handle even when opening fails. Owning it before the check closes
    // it on that path too, after its message was read.
    DbHandle db(raw);
    if (rc != SQLITE_OK) {
        return fail("sqlite open: " + std::string(raw ? sqlite3_errmsg(raw) : "out of memory"));
    }
    sqlite3_busy_timeout(raw, kBusyTimeoutMs);
    // With WAL, readers keep working while the writer commits. FULL syncs the log at every commit,
    // which the promise that a stored score is durable rests on.
    if (auto r = execScript(raw, "PRAGMA journal_mode = WAL; PRAGMA synchronous = FULL;"); !r) {
        return Error{r.error()};
    }
    if (auto r = execScript(raw, cacheSize); !r) return Error{r.error()};
    // Must come before the statements are prepared, because preparing fails on tables and columns
    // that do not exist yet.
    if (runMigration) {
        if (auto r = migrate(raw); !r) return Error{r.error()};
    }
    auto conn = std::make_unique<Connection>();
    for (int i = 0; i < kCount; ++i) {
        sqlite3_stmt* stmt = nullptr;
        if (sqlite3_prepare_v3(raw, kSql[i], -1, SQLITE_PREPARE_PERSISTENT, &stmt, nullptr) != SQLITE_OK) {
            return sqlError(raw, "prepare");
        }
        conn->stmts[i].reset(stmt);
    }
    // Moved only at the end: when a prepare fails, `conn` was declared after `db` and so goes
    // first, finalizing its statements before the close.
    conn->db = std::move(db);
    return conn;
}

// Binds and resets a statement for one use; reset again on scope exit so a
// read statement never holds its snapshot open between calls.
class Use {
public:
    Use(Connection& conn, Statement which) : db_(conn.db.get()), stmt_(conn.stmts[which].get()) {}
    ~Use() {
        sqlite3_reset(stmt_);
        // A reset alone keeps the bound values. Without this, an insert without a request key,
        // which leaves parameter 12 unbound, would store the key of the insert before it.
        sqlite3_clear_bindings(stmt_);
    }
    Use(const Use&) = delete;
    Use& operator=(const Use&) = delete;

    // SQLITE_STATIC makes SQLite keep the pointer without copying, so the text must outlive this
    // Use. Indexes count from 1.
    Use& text(int index, std::string_view value) {
        sqlite3_bind_text(stmt_, index, value.data(), static_cast<int>(value.size()), SQLITE_STATIC);
        return *this;
    }
    Use& integer(int index, int64_t value) {
        sqlite3_bind_int64(stmt_, index, value);
        return *this;
    }
    int step() { return sqlite3_step(stmt_); }
    sqlite3_stmt* stmt() const { return stmt_; }
    sqlite3* db() const { return db_; }

private:
    sqlite3* db_;
    sqlite3_stmt* stmt_;
};

// The text is fetched before its length, since fetching may convert the value and change the byte
// count. SQL NULL becomes an empty string.
std::string columnText(sqlite3_stmt* stmt, int col) {
    const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(stmt, col));
    return text ? std::string(text, static_cast<std::size_t>(sqlite3_column_bytes(stmt, col))) : std::string();
}

// Columns are read by position, so each query whose rows end up here must select these thirteen in
// this order. The request key is not among them and stays empty in the result.
ScoreRow readRow(sqlite3_stmt* stmt) {
    ScoreRow row;
    row.id = sqlite3_column_int64(stmt, 0);
    row.gameId = columnText(stmt, 1);
    row.deviceId = columnText(stmt, 2);
    row.name = columnText(stmt, 3);
    row.score = sqlite3_column_int64(stmt, 4);
    row.iconId = sqlite3_column_int(stmt, 5);
    row.star = sqlite3_column_int(stmt, 6);
    row.clientDate = columnText(stmt, 7);
    row.countryShort = columnText(stmt, 8);
    row.countryLong = columnText(stmt, 9);
    row.createdUs = sqlite3_column_int64(stmt, 10);
    row.verified = sqlite3_column_int(stmt, 11) != 0;
    row.replayVerified = sqlite3_column_int(stmt, 12) != 0;
    return row;
}

// Gives either all rows or an error: a failure midway drops those already read. The rows own
// copies of their text, so they remain valid after the statement is reset.
Result<std::vector<ScoreRow>> readRows(Use& use) {
    std::vector<ScoreRow> rows;
    for (;;) {
        const int rc = use.step();
        if (rc == SQLITE_DONE) return rows;
        if (rc != SQLITE_ROW) return sqlError(use.db(), "query");
        rows.push_back(readRow(use.stmt()));
    }
}

// Success means only that the statement ran to its end. Whether it stored a row is told by
// sqlite3_changes(), which saveOne() reads right afterwards. The replay mark is not bound, so a
// value set in `s` is not written.
Result<void> insert(Connection& conn, const NewScore& s) {
    Use use(conn, kInsert);
    use.text(1, s.gameId).text(2, s.deviceId).text(3, s.name).integer(4, s.score);
    use.integer(5, s.iconId).integer(6, s.star).text(7, s.clientDate).text(8, s.countryShort);
    use.text(9, s.countryLong).integer(10, s.createdUs).integer(11, s.verified ? 1 : 0);
    if (!s.requestKey.empty()) use.text(12, s.requestKey);  // unbound: null
    if (use.step() != SQLITE_DONE) return sqlError(use.db(), "insert");
    return {};
}

// Device and key are matched together, so two devices may use the same key without meeting each
// other's rows. The unique index leaves at most one match. Callers check first that the key is not
// empty.
Result<std::optional<ScoreRow>> byKey(Connection& conn, const NewScore& s) {
    Use use(conn, kByKey);
    use.text(1, s.deviceId).text(2, s.requestKey);
    auto rows = readRows(use);
    if (!rows) return Error{rows.error()};
    if (rows.value().empty()) return std::optional<ScoreRow>();
    return std::optional<ScoreRow>(std::move(rows.value().front()));
}

Result<void> simple(Connection& conn, Statement which) {
    Use use(conn, which);
    if (use.step() != SQLITE_DONE) return sqlError(use.db(), "transaction");
    return {};
}

}  // namespace

// The factory reads the member, since the parameter has been moved from. Pooled connections skip
// the migration, as open() has done it before it constructs the store.
SqliteStore::SqliteStore(std::string path, int connections)
    : path_(std::move(path)), pool_(connections, [this] { return openConnection(path_, false, kReaderCache); }) {}

SqliteStore::~SqliteStore() = default;

Result<std::unique_ptr<ScoreStore>> SqliteStore::open(const std::string& path, int connections) {
    if (!isPlainFileName(path)) {
        return fail("the SQLite store needs a plain file name (no :memory:, no file: URI)");
    }
    auto first = openConnection(path, true, kWriterCache);
    if (!first) return Error{first.error()};
    // A second guard: a database without a file behind it keeps nothing.
    const char* opened = sqlite3_db_filename(first.value()->db.get(), "main");
    if (opened == nullptr || *opened == '\0') return fail("the SQLite store opened no file");
    // The pool gets at least one connection, so 0 or -3 counts as 1. The writer comes on top of
    // that number.
    std::unique_ptr<SqliteStore> store(new SqliteStore(path, connections < 1 ? 1 : connections));
    store->writer_ = std::move(first).value();  // the connection that migrated writes from now on
    return std::unique_ptr<ScoreStore>(std::move(store));
}

// Without a limit the outcome cannot be Limited, so there is always an id: the new row's or, for a
// known request key, the first row's.
Result<int64_t> SqliteStore::add(const NewScore& score) {
    auto saved = save(score, nullptr);
    if (!saved) return Error{saved.error()};
    return saved.value().id;
}

// Lives on the stack of the thread in save(), while the queue holds only a pointer to it. That
// holds because save() does not return before `done` is set. It starts as an error, so an entry
// nobody handled could not pass for stored.
struct SqliteStore::PendingSave {
    const NewScore* score;
    const SaveLimit* limit;
    Result<SaveOutcome> outcome = fail("not saved");
    bool done = false;
};

// Group commit: many saves share one transaction and so one sync to disk. If A finds nothing
// running it commits alone; B, C and D arriving meanwhile wait, and whichever wakes first commits
// all three. That makes two commits for four saves.
Result<SaveOutcome> SqliteStore::save(const NewScore& score, const SaveLimit* limit) {
    PendingSave mine{&score, limit};
    std::unique_lock lock(queueMutex_);
    queue_.push_back(&mine);
    // The first to find no commit running commits everything queued; the
    // others wait for it (or for the next one, when they came in late).
    while (!mine.done) {
        if (committing_) {
            queueDone_.wait(lock);
            continue;
        }
        committing_ = true;
        std::vector<PendingSave*> batch = std::move(queue_);
        // A moved-from vector has no specified content, so it is cleared explicitly. From the
        // unlock on, new saves gather in it for the next batch while this one is written.
        queue_.clear();
        lock.unlock();
        commitQueued(batch);
        lock.lock();
        // Set under the queue mutex and only after the commit, so a woken thread sees its finished
        // outcome. Once the lock is released an entry may vanish with its thread's stack, so the
        // batch must not be touched after that.
        for (PendingSave* p : batch) p->done = true;
        committing_ = false;
        // Wakes all waiters, not one: each owner in the batch has to return, and of those who came
        // too late one has to lead the next batch.
        queueDone_.notify_all();
    }
    return std::move(mine.outcome);
}

namespace {

// One save inside the batch's transaction. Writers are one at a time here,
// so the key's lookup and the insert need nothing around them; the unique
// index stands behind both.
Result<SaveOutcome> saveOne(Connection& conn, const NewScore& score, const SaveLimit* limit) {
    // The key is looked up before the limit, so a client retrying a save that did succeed gets its
    // row back even when its rate is used up.
    if (!score.requestKey.empty()) {
        auto known = byKey(conn, score);
        if (!known) return Error{known.error()};
        if (known.value()) {
            SaveOutcome out;
            out.kind = SaveOutcome::Kind::Repeated;
            out.id = known.value()->id;
            out.first = std::move(*known.value());
            return out;
        }
    }
    if (limit && limit->local) {
        if (const Token token = limit->local(); !token.allowed) {
            SaveOutcome out;
            out.kind = SaveOutcome::Kind::Limited;
            out.retryAfterS = token.retryAfterS;
            return out;
        }
    }
    if (auto r = insert(conn, score); !r) return Error{r.error()};
    // With no row added, sqlite3_last_insert_rowid() would still name an earlier insert's row, and
    // the caller would get a stranger's id.
    if (sqlite3_changes(conn.db.get()) != 1) return fail("sqlite insert: the request key is stored already");
    SaveOutcome out;
    // The id belongs to the connection, not to the statement. It is this row's because the write
    // mutex keeps other inserts off the writer.
    out.id = static_cast<int64_t>(sqlite3_last_insert_rowid(conn.db.get()));
    return out;
}

}  // namespace

void SqliteStore::commitQueued(std::span<PendingSave* const> batch) {
    // Batches already run one at a time; this keeps out the other users of the writer, such as
    // addMany(), deleteOlderThan() and the device writes.
    std::lock_guard write(writeMutex_);
    Connection& conn = *writer_;
    // Two saves of one key in one batch: the second finds the first's row.
    Result<void> begun = simple(conn, kBegin);
    for (PendingSave* p : batch) {
        // A save that fails by itself, or is limited, keeps its own outcome and does not stop the
        // rest of the batch. If BEGIN failed, every save gets that error and none is tried.
        p->outcome = begun ? saveOne(conn, *p->score, p->limit) : Result<SaveOutcome>(Error{begun.error()});
        // An I/O error can end the transaction by itself: the rest would then
        // commit one by one, so they are refused instead.
        if (begun && sqlite3_get_autocommit(conn.db.get())) begun = fail("sqlite: the transaction ended early");
    }
    // No transaction is open on this path, so there is nothing to roll back. Outcomes that looked
    // successful become errors, since their rows are gone; those that had failed already keep
    // their own message.
    if (!begun) {
        for (PendingSave* p : batch) {
            if (p->outcome) p->outcome = Error{begun.error()};
        }
        return;
    }
    // The rollback frees the connection for the next BEGIN. Repeated outcomes turn into errors as
    // well, because the row they name may have been part of this very batch.
    if (auto committed = simple(conn, kCommit); !committed) {
        (void)simple(conn, kRollback);
        for (PendingSave* p : batch) {
            if (p->outcome) p->outcome = Error{committed.error()};
        }
    }
}

// All or nothing for a failing insert: it rolls back the rows before it and ends the loop. Neither
// request keys are looked up nor tokens taken, and saves wait for the whole load, as it holds the
// write mutex.
Result<void> SqliteStore::addMany(std::span<const NewScore> scores) {
    std::lock_guard write(writeMutex_);
    Connection& conn = *writer_;
    // A bulk load touches every index page; a big cache for its length keeps
    // it from rereading them (the normal size comes back afterwards).
    (void)execScript(conn.db.get(), "PRAGMA cache_size = -262144");
    Result<void> done = simple(conn, kBegin);
    for (std::size_t i = 0; done && i < scores.size(); ++i) {
        done = insert(conn, scores[i]);
        if (!done) (void)simple(conn, kRollback);
    }
    if (done) done = simple(conn, kCommit);
    (void)execScript(conn.db.get(), kWriterCache);
    return done;
}

Result<std::vector<ScoreRow>> SqliteStore::top(std::string_view gameId, int64_t sinceUs, int limit) {
    auto lease = pool_.acquire();
    if (!lease) return Error{lease.error()};
    // Declared after the lease and so destroyed before it: the statement is reset while the
    // connection is still ours. Both variants take the same parameters, so the replay switch only
    // picks the statement.
    Use use(*lease.value(), replayedOnly() ? kTopReplayed : kTop);
    use.text(1, gameId).integer(2, sinceUs).integer(3, limit);
    return readRows(use);
}

Result<std::optional<ScoreRow>> SqliteStore::best(std::string_view gameId, std::string_view deviceId, int64_t sinceUs) {
    auto lease = pool_.acquire();
    if (!lease) return Error{lease.error()};
    Use use(*lease.value(), replayedOnly() ? kBestReplayed : kBest);
    use.text(1, gameId).text(2, deviceId).integer(3, sinceUs);
    auto rows = readRows(use);
    if (!rows) return Error{rows.error()};
    if (rows.value().empty()) return std::optional<ScoreRow>();
    return std::optional<ScoreRow>(std::move(rows.value().front()));
}

// Score, time and id of the pivot are bound together because they form the whole ranking key.
// Against a pivot of score 500, time 1000 and id 7, a row with 500, 900 ranks before it and one
// with 500, 1000 and id 9 after. Only the values count; the pivot row is not looked up.
Result<std::vector<ScoreRow>> SqliteStore::neighbours(int which, std::string_view gameId, int64_t sinceUs,
                                                      const ScoreRow& pivot, int limit) {
    auto lease = pool_.acquire();
    if (!lease) return Error{lease.error()};
    Use use(*lease.value(), static_cast<Statement>(which));
    use.text(1, gameId).integer(2, sinceUs).integer(3, pivot.score).integer(4, pivot.createdUs);
    use.integer(5, pivot.id).integer(6, limit);
    return readRows(use);
}

Result<std::vector<ScoreRow>> SqliteStore::before(std::string_view gameId, int64_t sinceUs, const ScoreRow& pivot,
                                                  int limit) {
    return neighbours(replayedOnly() ? kBeforeReplayed : kBefore, gameId, sinceUs, pivot, limit);
}

Result<std::vector<ScoreRow>> SqliteStore::after(std::string_view gameId, int64_t sinceUs, const ScoreRow& pivot,
                                                 int limit) {
    return neighbours(replayedOnly() ? kAfterReplayed : kAfter, gameId, sinceUs, pivot, limit);
}

}  // namespace taxi::server

namespace taxi::server {

// A single statement is its own transaction, so no BEGIN is needed. The limit keeps the write
// mutex from being held long; a result equal to `limit` means older rows may remain for another
// call.
Result<int64_t> SqliteStore::deleteOlderThan(int64_t cutoffUs, int limit) {
    std::lock_guard write(writeMutex_);
    Connection& conn = *writer_;
    Use use(conn, kDeleteOlder);
    use.integer(1, cutoffUs).integer(2, limit);
    if (use.step() != SQLITE_DONE) return sqlError(use.db(), "retention");
    return static_cast<int64_t>(sqlite3_changes(conn.db.get()));
}

// Tells a new device from a known one by the number of rows changed. The record's lastStamp is not
// bound, so a value set there has no effect.
Result<bool> SqliteStore::addDevice(const DeviceRecord& d) {
    std::lock_guard write(writeMutex_);
    Connection& conn = *writer_;
    Use use(conn, kAddDevice);
    use.text(1, d.deviceId).text(2, d.salt).text(3, d.secretHash).integer(4, d.createdUs);
    if (use.step() != SQLITE_DONE) return sqlError(use.db(), "add device");
    return sqlite3_changes(conn.db.get()) == 1;
}

Result<std::optional<DeviceRecord>> SqliteStore::device(std::string_view deviceId) {
    auto lease = pool_.acquire();
    if (!lease) return Error{lease.error()};
    Use use(*lease.value(), kDevice);
    use.text(1, deviceId);
    // One step is enough: device_id is the primary key, so there is at most one row. No row is an
    // ordinary answer and gives an empty optional, not an error.
    const int rc = use.step();
    if (rc == SQLITE_DONE) return std::optional<DeviceRecord>();
    if (rc != SQLITE_ROW) return sqlError(use.db(), "device");
    DeviceRecord d;
    d.deviceId = columnText(use.stmt(), 0);
    d.salt = columnText(use.stmt(), 1);
    d.secretHash = columnText(use.stmt(), 2);
    d.createdUs = sqlite3_column_int64(use.stmt(), 3);
    d.lastStamp = sqlite3_column_int64(use.stmt(), 4);
    return std::optional<DeviceRecord>(std::move(d));
}

// Comparing and writing happen in one statement, so two submissions with the same stamp cannot
// both pass. With 100 stored, 101 gives true and a second 101 gives false. An unregistered device
// changes no row and gives false too.
Result<bool> SqliteStore::advanceStamp(std::string_view deviceId, int64_t stamp) {
    std::lock_guard write(writeMutex_);
    Connection& conn = *writer_;
    Use use(conn, kAdvanceStamp);
    use.integer(1, stamp).text(2, deviceId);
    if (use.step() != SQLITE_DONE) return sqlError(use.db(), "device stamp");
    return sqlite3_changes(conn.db.get()) == 1;
}

}  // namespace taxi::server
