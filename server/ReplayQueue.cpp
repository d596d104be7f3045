/*
 * Hands out replay jobs to workers and records their verdicts, on either PostgreSQL or SQLite,
 * chosen from the database string when the queue is opened. A job is enqueued for a score, claimed
 * by a named worker until a lease time, then finished by passing back the claimed job and the same
 * worker name. Each queue object owns one connection and a mutex held for the whole of a call, so
 * threads sharing an object take turns. Database failures come back as error results, and an empty
 * optional from a claim means that no job was due.
 */
#include "ReplayQueue.h"

#include <sqlite3.h>

#include <pqxx/pqxx>

#include <mutex>

#include "OpenStore.h"
#include "PgBoardSql.h"
#include "ReplaySql.h"

namespace taxi::server {

namespace {

// How long SQLite keeps retrying a lock held by another connection, here 5 seconds, before the
// call fails as busy.
constexpr int kBusyTimeoutMs = 5000;

// Cuts the message at its first newline, so "ERROR: x\nLINE 1" under "replay claim" becomes
// "postgres replay claim: ERROR: x". Without a newline, find gives npos and substr keeps the whole
// text.
std::string firstLine(const char* what, const std::exception& e) {
    std::string text = e.what();
    return std::string("postgres ") + what + ": " + text.substr(0, text.find('\n'));
}

// The queue on PostgreSQL: a claim is one statement that skips the rows
// other workers hold, so any number of workers on any number of machines
// take distinct jobs without waiting on each other.
class PgReplayQueue final : public ReplayQueue {
public:
    // Connects at once and lets a failure throw, which openReplayQueue turns into an error; later
    // reconnects happen inside run.
    explicit PgReplayQueue(const std::string& uri) : uri_(uri) { connect(); }

    Result<int64_t> pending() override {
        return run("replay queue", [&](pqxx::connection& c) -> Result<int64_t> {
            pqxx::read_transaction w(c);
            return w.exec_prepared1("pending").at(0).as<int64_t>();
        });
    }

    Result<int64_t> enqueue(int64_t scoreId, const std::string& build, int64_t claimed, const std::string& recording,
                            int64_t nowUs) override {
        return run("replay enqueue", [&](pqxx::connection& c) -> Result<int64_t> {
            pqxx::work w(c);
            // exec_prepared1 throws unless exactly one row comes back, which the RETURNING clause
            // added in connect supplies. The row is held by the client, so it can still be read
            // after the commit.
            const auto r = w.exec_prepared1("enqueue", scoreId, build, claimed, recording, nowUs);
            w.commit();
            return r[0].as<int64_t>();
        });
    }

    Result<std::optional<ReplayJob>> claim(const std::string& worker, int64_t nowUs, int64_t leaseUntilUs,
                                           int maxAttempts) override {
        return run("replay claim", [&](pqxx::connection& c) -> Result<std::optional<ReplayJob>> {
            pqxx::work w(c);
            // The attempt limit is given to this statement and not to the claim, so it has to run
            // first. Both share a transaction and take effect together.
            w.exec_prepared("exhaust", nowUs, maxAttempts);
            const pqxx::result r = w.exec_prepared("claim", leaseUntilUs, worker, nowUs);
            // Committing before the empty check keeps what the exhaust statement changed even when
            // there is no job to hand out.
            w.commit();
            if (r.empty()) return std::optional<ReplayJob>();
            ReplayJob job;
            job.id = r[0][0].as<int64_t>();
            job.scoreId = r[0][1].as<int64_t>();
            job.build = r[0][2].as<std::string>();
            job.claimed = r[0][3].as<int64_t>();
            job.recording = r[0][4].as<std::string>();
            job.attempt = r[0][5].as<int>();
            return std::optional<ReplayJob>(std::move(job));
        });
    }

    Result<bool> finish(const ReplayJob& job, const std::string& worker, ReplayVerdict verdict,
                        const std::string& outcome, int64_t nowUs) override {
        return run("replay finish", [&](pqxx::connection& c) -> Result<bool> {
            pqxx::work w(c);
            const char* state = verdict == ReplayVerdict::Verified ? "verified" : "failed";
            const auto r = w.exec_prepared("finish", state, outcome, nowUs, job.id, worker, job.attempt);
            // Anything but one changed row means this claim could not be finished. Leaving without
            // a commit makes the transaction's destructor roll back, and the score stays unmarked.
            if (r.affected_rows() != 1) return false;
            if (verdict == ReplayVerdict::Verified) {
                // The marks commit together with the verdict, so a failure between them cannot
                // leave a job verified with its score unmarked.
                w.exec_prepared("mark", job.scoreId);
                w.exec_prepared("mark_boards", job.scoreId);
            }
            w.commit();
            return true;
        });
    }

    Result<std::optional<Status>> status(int64_t jobId) override {
        return run("replay status", [&](pqxx::connection& c) -> Result<std::optional<Status>> {
            pqxx::read_transaction w(c);
            const pqxx::result r = w.exec_prepared("status", jobId);
            if (r.empty()) return std::optional<Status>();
            return std::optional<Status>(
                Status{r[0][0].as<std::string>(), r[0][1].as<std::string>(), r[0][2].as<int>()});
        });
    }

    Result<int64_t> deleteFinished(int64_t cutoffUs) override {
        return run("replay cleanup", [&](pqxx::connection& c) -> Result<int64_t> {
            pqxx::work w(c);
            const auto n = static_cast<int64_t>(w.exec_prepared("delete_finished", cutoffUs).affected_rows());
            w.commit();
            return n;
        });
    }

private:
    // Prepared statements belong to a single session, so each new connection has to prepare them
    // again under the names the methods use.
    void connect() {
        conn_ = std::make_unique<pqxx::connection>(uri_);
        conn_->set_variable("jit", "off");
        conn_->prepare("pending", sql::kPendingReplays);
        // The insert text is shared with SQLite, which reads the new id from the connection
        // instead; here the statement itself must return it.
        conn_->prepare("enqueue", std::string(sql::kEnqueueReplay) + " RETURNING id");
        conn_->prepare("exhaust", sql::kExhaustReplays);
        conn_->prepare("claim", sql::kClaimReplayPg);
        conn_->prepare("finish", sql::kFinishReplay);
        conn_->prepare("mark", sql::kMarkReplayed);
        conn_->prepare("mark_boards", sql::kMarkBoardsReplayed);
        conn_->prepare("status", sql::kReplayStatus);
        conn_->prepare("delete_finished", sql::kDeleteFinishedReplays);
    }

    // Runs fn under the lock on the open connection, reconnecting first if an earlier call dropped
    // it. Exceptions from connecting, from SQL or from converting a column all become error
    // results. The failed call is not retried, so that decision stays with the caller.
    template <class Fn>
    auto run(const char* what, Fn&& fn) -> decltype(fn(std::declval<pqxx::connection&>())) {
        std::lock_guard lock(mutex_);
        try {
            if (!conn_) connect();
            return fn(*conn_);
        } catch (const pqxx::broken_connection& e) {
            // This handler must precede the general one, which would also catch the exception and
            // keep the dead connection. Unwinding has already destroyed fn's transaction, so
            // nothing still refers to the connection being freed.
            conn_.reset();  // reopened on a later call
            return fail(firstLine(what, e));
        } catch (const std::exception& e) {
            return fail(firstLine(what, e));
        }
    }

    std::string uri_;
    std::mutex mutex_;
    // Null after a broken link, until the next call reconnects.
    std::unique_ptr<pqxx::connection> conn_;
};

struct DbCloser {
    void operator()(sqlite3* db) const { sqlite3_close_v2(db); }
};

// The queue on SQLite, for one machine: a claim is an immediate transaction,
// which serialises the claims of every worker process on the file.
class SqliteReplayQueue final : public ReplayQueue {
public:
    static Result<std::unique_ptr<ReplayQueue>> open(const std::string& path) {
        sqlite3* raw = nullptr;
        // Without the create flag a missing file is an error, not a new empty database. NOMUTEX
        // turns off SQLite's own locking of the connection, so every method must hold mutex_ while
        // using it.
        const int rc = sqlite3_open_v2(path.c_str(), &raw, SQLITE_OPEN_READWRITE | SQLITE_OPEN_NOMUTEX, nullptr);
        // Owned before the result is checked, because SQLite can return a handle even when opening
        // fails, and that handle must be closed too.
        std::unique_ptr<sqlite3, DbCloser> db(raw);
        if (rc != SQLITE_OK) return fail("sqlite open: " + std::string(raw ? sqlite3_errmsg(raw) : "out of memory"));
        sqlite3_busy_timeout(raw, kBusyTimeoutMs);
        if (sqlite3_exec(raw, "PRAGMA journal_mode = WAL; PRAGMA synchronous = FULL;", nullptr, nullptr, nullptr) !=
            SQLITE_OK)
            return fail("sqlite: " + std::string(sqlite3_errmsg(raw)));
        auto q = std::unique_ptr<SqliteReplayQueue>(new SqliteReplayQueue(std::move(db)));
        // Opening a file reads little of it, so a trial query brings out a missing table or an
        // unreadable database here and not at the first claim.
        if (auto probe = q->pending(); !probe) return Error{probe.error()};
        return std::unique_ptr<ReplayQueue>(std::move(q));
    }

    Result<int64_t> pending() override {
        std::lock_guard lock(mutex_);
        Stmt s(db_.get(), sql::kPendingReplays);
        if (s.step() != SQLITE_ROW) return error("replay queue");
        return sqlite3_column_int64(s.get(), 0);
    }

    Result<int64_t> enqueue(int64_t scoreId, const std::string& build, int64_t claimed, const std::string& recording,
                            int64_t nowUs) override {
        std::lock_guard lock(mutex_);
        Stmt s(db_.get(), sql::kEnqueueReplay);
        s.integer(1, scoreId).text(2, build).integer(3, claimed).text(4, recording).integer(5, nowUs);
        if (s.step() != SQLITE_DONE) return error("replay enqueue");
        // The row id is kept per connection, so the lock must still be held here or another
        // thread's insert could replace it.
        return sqlite3_last_insert_rowid(db_.get());
    }

    Result<std::optional<ReplayJob>> claim(const std::string& worker, int64_t nowUs, int64_t leaseUntilUs,
                                           int maxAttempts) override {
        std::lock_guard lock(mutex_);
        // Takes the write lock before anything is read. A transaction that began by reading could
        // be refused as busy when it later tried to write.
        if (!exec("BEGIN IMMEDIATE")) return error("replay claim");
        auto rollback = [&] { (void)exec("ROLLBACK"); };
        {
            // Each statement lives in its own block so that it is finalised before the next step
            // and before the commit.
            Stmt exhaust(db_.get(), sql::kExhaustReplays);
            exhaust.integer(1, nowUs).integer(2, maxAttempts);
            if (exhaust.step() != SQLITE_DONE) return rollback(), error("replay claim");
        }
        int64_t id = 0;
        {
            Stmt due(db_.get(), sql::kDueReplaySqlite);
            due.integer(1, nowUs);
            const int rc = due.step();
            // No job is due, yet the transaction is committed to keep the changes of the exhaust
            // statement.
            if (rc == SQLITE_DONE) {
                (void)exec("COMMIT");
                return std::optional<ReplayJob>();
            }
            if (rc != SQLITE_ROW) return rollback(), error("replay claim");
            id = sqlite3_column_int64(due.get(), 0);
        }
        ReplayJob job;
        {
            // The update returns the row it changed, read in the same column order as on
            // PostgreSQL. The values are copied out before the second step, which invalidates them
            // and runs the statement to its end; SQLite refuses to commit while a write is
            // unfinished.
            Stmt take(db_.get(), sql::kTakeReplaySqlite);
            take.integer(1, leaseUntilUs).text(2, worker).integer(3, id);
            if (take.step() != SQLITE_ROW) return rollback(), error("replay claim");
            job.id = sqlite3_column_int64(take.get(), 0);
            job.scoreId = sqlite3_column_int64(take.get(), 1);
            job.build = take.column(2);
            job.claimed = sqlite3_column_int64(take.get(), 3);
            job.recording = take.column(4);
            job.attempt = sqlite3_column_int(take.get(), 5);
            (void)take.step();
        }
        // A failed commit can leave the transaction open, and the next BEGIN on this connection
        // would then fail, hence the rollback.
        if (!exec("COMMIT")) return rollback(), error("replay claim");
        return std::optional<ReplayJob>(std::move(job));
    }

    Result<bool> finish(const ReplayJob& job, const std::string& worker, ReplayVerdict verdict,
                        const std::string& outcome, int64_t nowUs) override {
        std::lock_guard lock(mutex_);
        if (!exec("BEGIN IMMEDIATE")) return error("replay finish");
        auto rollback = [&] { (void)exec("ROLLBACK"); };
        {
            Stmt s(db_.get(), sql::kFinishReplay);
            s.text(1, verdict == ReplayVerdict::Verified ? "verified" : "failed").text(2, outcome).integer(3, nowUs);
            s.integer(4, job.id).text(5, worker).integer(6, job.attempt);
            if (s.step() != SQLITE_DONE) return rollback(), error("replay finish");
        }
        // Must be read before the mark statement runs, since the count describes only the latest
        // write on the connection.
        if (sqlite3_changes(db_.get()) != 1) {
            rollback();
            return false;
        }
        if (verdict == ReplayVerdict::Verified) {
            Stmt mark(db_.get(), sql::kMarkReplayed);
            mark.integer(1, job.scoreId);
            if (mark.step() != SQLITE_DONE) return rollback(), error("replay finish");
        }
        if (!exec("COMMIT")) return rollback(), error("replay finish");
        return true;
    }

    Result<std::optional<Status>> status(int64_t jobId) override {
        std::lock_guard lock(mutex_);
        Stmt s(db_.get(), sql::kReplayStatus);
        s.integer(1, jobId);
        const int rc = s.step();
        // Finishing without a row means there is no such job, which is an empty answer and not an
        // error.
        if (rc == SQLITE_DONE) return std::optional<Status>();
        if (rc != SQLITE_ROW) return error("replay status");
        return std::optional<Status>(Status{s.column(0), s.column(1), sqlite3_column_int(s.get(), 2)});
    }

    Result<int64_t> deleteFinished(int64_t cutoffUs) override {
        std::lock_guard lock(mutex_);
        Stmt s(db_.get(), sql::kDeleteFinishedReplays);
        s.integer(1, cutoffUs);
        if (s.step() != SQLITE_DONE) return error("replay cleanup");
        return static_cast<int64_t>(sqlite3_changes(db_.get()));
    }

private:
    // One statement, prepared for one use; values are only ever bound.
    class Stmt {
    public:
        // A failed prepare leaves stmt_ null and ok_ false. Binds are then skipped and step
        // reports SQLITE_ERROR, so callers need to check only the step. Finalising null does
        // nothing.
        Stmt(sqlite3* db, const char* text) { ok_ = sqlite3_prepare_v2(db, text, -1, &stmt_, nullptr) == SQLITE_OK; }
        ~Stmt() { sqlite3_finalize(stmt_); }
        Stmt(const Stmt&) = delete;
        Stmt& operator=(const Stmt&) = delete;
        // Parameters count from 1, whereas result columns count from 0.
        Stmt& integer(int i, int64_t v) {
            if (ok_) sqlite3_bind_int64(stmt_, i, v);
            return *this;
        }
        Stmt& text(int i, std::string_view v) {
            // SQLITE_TRANSIENT makes SQLite copy the bytes, so the view may end before the
            // statement is stepped.
            if (ok_) sqlite3_bind_text(stmt_, i, v.data(), static_cast<int>(v.size()), SQLITE_TRANSIENT);
            return *this;
        }
        int step() { return ok_ ? sqlite3_step(stmt_) : SQLITE_ERROR; }
        sqlite3_stmt* get() const { return stmt_; }
        // The text is fetched before its length because fetching may convert the value and change
        // its size. NULL becomes an empty string, and the copy outlives the next step.
        std::string column(int i) const {
            const auto* t = reinterpret_cast<const char*>(sqlite3_column_text(stmt_, i));
            return t ? std::string(t, static_cast<std::size_t>(sqlite3_column_bytes(stmt_, i))) : std::string();
        }

    private:
        sqlite3_stmt* stmt_ = nullptr;
        bool ok_ = false;
    };

    explicit SqliteReplayQueue(std::unique_ptr<sqlite3, DbCloser> db) : db_(std::move(db)) {}
    bool exec(const char* text) { return sqlite3_exec(db_.get(), text, nullptr, nullptr, nullptr) == SQLITE_OK; }
    Error error(const char* what) const {
        return fail(std::string("sqlite ") + what + ": " + sqlite3_errmsg(db_.get()));
    }

    std::mutex mutex_;
    std::unique_ptr<sqlite3, DbCloser> db_;
};

}  // namespace

// The PostgreSQL constructor reports failure by throwing and the SQLite one through its result;
// callers see an error result from both.
Result<std::unique_ptr<ReplayQueue>> openReplayQueue(const std::string& db) {
    if (isPostgresUri(db)) {
        try {
            return std::unique_ptr<ReplayQueue>(std::make_unique<PgReplayQueue>(db));
        } catch (const std::exception& e) {
            return fail(firstLine("connect", e));
        }
    }
    return SqliteReplayQueue::open(db);
}

}  // namespace taxi::server
