/*
 * Carries changes from the caller to SQLite through two vectors of reusable slots. set(), erase()
 * and eraseAll() fill queued_ under mutex_; once no batch is open, the vectors are swapped and
 * commit() runs the operations in writing_ as one transaction. The thread calls commit() without
 * the lock, with busy_ marking writing_ as in use; the inline build calls it on the caller's
 * thread with the lock held. A failed commit leaves its message in failure_ for takeFailure(), and
 * its operations are not queued again.
 */
#include "platform/settings/SettingsWriter.h"

#include <sqlite3.h>

#include <algorithm>
#include <utility>

#include "platform/settings/BrowserStorage.h"

namespace taxi {

void SettingsWriter::StmtFinalize::operator()(sqlite3_stmt* s) const { sqlite3_finalize(s); }

std::unique_ptr<SettingsWriter> SettingsWriter::start(SqliteDb db, std::string& error) {
    auto prepare = [&](const char* sql) {
        sqlite3_stmt* s = nullptr;
        if (sqlite3_prepare_v3(db.get(), sql, -1, SQLITE_PREPARE_PERSISTENT, &s, nullptr) != SQLITE_OK)
            error = sqlite3_errmsg(db.get());
        return Stmt(s);
    };
    Stmt upsert = prepare(
        "INSERT INTO settings(key, type, value) VALUES(?1, ?2, ?3) "
        "ON CONFLICT(key) DO UPDATE SET type = excluded.type, value = excluded.value");
    Stmt remove = prepare("DELETE FROM settings WHERE key = ?1");
    Stmt removeAll = prepare("DELETE FROM settings");
    // Statements that did prepare are finalized on this return before db, a parameter, is closed,
    // which is the order SQLite needs.
    if (!upsert || !remove || !removeAll) return nullptr;
    return std::make_unique<SettingsWriter>(Key{}, std::move(db), std::move(upsert), std::move(remove),
                                            std::move(removeAll));
}

SettingsWriter::SettingsWriter(Key, SqliteDb db, Stmt upsert, Stmt remove, Stmt removeAll)
    : db_(std::move(db)), upsert_(std::move(upsert)), remove_(std::move(remove)), removeAll_(std::move(removeAll)) {
    // Room for the game's usual batches before the first frame.
    for (auto* ops : {&queued_, &writing_})
        for (int i = 0; i < 16; ++i) grow(*ops);
#if !TAXI_SETTINGS_INLINE
    // Started after the slots have grown, since run() may swap the vectors as soon as it exists.
    thread_ = std::jthread([this](std::stop_token stop) { run(stop); });
#endif
}

SettingsWriter::~SettingsWriter() {
    {
        std::lock_guard lock(mutex_);
        openBatches_ = 0;  // a batch left open still gets written
        if (queuedCount_ > 0) wake_.notify_one();
        if (TAXI_SETTINGS_INLINE && queuedCount_ > 0) writeQueued();
    }
    flush();
#if !TAXI_SETTINGS_INLINE
    thread_.request_stop();
    // The thread must be over before the statements go, because commit() uses them.
    thread_.join();
#endif
    upsert_.reset();
    remove_.reset();
    removeAll_.reset();
    sqlite3_exec(db_.get(), "PRAGMA wal_checkpoint(TRUNCATE)", nullptr, nullptr, nullptr);
}

void SettingsWriter::grow(std::vector<Op>& ops) { ops.emplace_back().key.reserve(kKeyRoom); }

// Slots are counted by queuedCount_ and not removed, so their strings keep their capacity. Each
// vector starts with 16; a 17th operation waiting at once adds one. Growing may move the slots, so
// the reference holds only until the next call. A reused slot still carries its old fields, and
// the caller must set those its kind needs.
SettingsWriter::Op& SettingsWriter::queue() {
    if (queuedCount_ == queued_.size()) grow(queued_);
    return queued_[queuedCount_++];
}

// One roomy text per vector will do, as lendText() moves it where it is needed. If the largest
// capacity is 100 and textRoom_ is 256, the last slot grows to 256; if some slot has 256 already,
// nothing happens.
void SettingsWriter::roomFor(std::vector<Op>& ops) const {
    std::size_t best = 0;
    for (const Op& op : ops) best = std::max(best, op.text.capacity());
    if (best < textRoom_ && !ops.empty()) ops.back().text.reserve(textRoom_);
}

void SettingsWriter::lendText(Op& op, std::size_t size) {
    if (op.text.capacity() >= size) return;
    for (std::size_t i = 0; i < queued_.size(); ++i) {
        Op& other = queued_[i];
        // A text is free to take when its slot lies past the count or its operation writes no
        // text. Swapping keeps both buffers in use; when no slot qualifies, the caller's assign
        // allocates.
        const bool unused = i >= queuedCount_ || other.kind != Op::Kind::Set || other.type != 2;
        if (&other != &op && unused && other.text.capacity() >= size) {
            std::swap(op.text, other.text);
            return;
        }
    }
}

void SettingsWriter::reserveText(std::size_t room) {
    std::lock_guard lock(mutex_);
    if (room <= textRoom_) return;
    textRoom_ = room;
    roomFor(queued_);
    // While busy_ is set, commit() reads writing_ without the lock, and growing a text would move
    // the bytes handed to SQLite.
    if (!busy_) roomFor(writing_);  // otherwise the thread sees to it after its commit
}

void SettingsWriter::publish() {
    if (openBatches_ != 0) return;
    if (TAXI_SETTINGS_INLINE)
        writeQueued();
    else
        wake_.notify_one();
}

void SettingsWriter::writeQueued() {
    std::swap(queued_, writing_);
    // The count goes with the slots, so queued_ starts empty again although it still has slots
    // from an earlier batch.
    writingCount_ = std::exchange(queuedCount_, 0);
    std::string error = commit({writing_.data(), writingCount_});
    if (!error.empty())
        failure_ = std::move(error);
    else
        persistBrowserStorage();
    roomFor(writing_);
}

void SettingsWriter::set(std::string_view key, const SettingValue& value) {
    std::lock_guard lock(mutex_);
    Op& op = queue();
    op.kind = Op::Kind::Set;
    op.key.assign(key);
    if (const auto* i = std::get_if<std::int32_t>(&value)) {
        op.type = 0;
        op.integer = *i;
    } else if (const auto* f = std::get_if<float>(&value)) {
        op.type = 1;
        op.real = *f;
    } else {
        const std::string& text = std::get<std::string>(value);
        op.type = 2;
        lendText(op, text.size());
        op.text.assign(text);
    }
    publish();
}

void SettingsWriter::erase(std::string_view key) {
    std::lock_guard lock(mutex_);
    Op& op = queue();
    op.kind = Op::Kind::Erase;
    op.key.assign(key);
    publish();
}

void SettingsWriter::eraseAll() {
    std::lock_guard lock(mutex_);
    queue().kind = Op::Kind::EraseAll;
    publish();
}

void SettingsWriter::beginBatch() {
    std::lock_guard lock(mutex_);
    ++openBatches_;
}

void SettingsWriter::endBatch() {
    std::lock_guard lock(mutex_);
    // With two nested batches only the second end, taking the count from 1 to 0, releases the
    // writes. An unmatched end or an empty batch does nothing.
    if (openBatches_ > 0 && --openBatches_ == 0 && queuedCount_ > 0) {
        if (TAXI_SETTINGS_INLINE)
            writeQueued();
        else
            wake_.notify_one();
    }
}

void SettingsWriter::flush() {
    // Waiting for an open batch would hang, as the thread that should end it is the one blocked
    // here.
    std::unique_lock lock(mutex_);
    // Writes of a batch still open are written when it ends, not here.
    done_.wait(lock, [&] { return (queuedCount_ == 0 || openBatches_ > 0) && !busy_; });
}

std::string SettingsWriter::takeFailure() {
    std::lock_guard lock(mutex_);
    return std::exchange(failure_, {});
}

#if !TAXI_SETTINGS_INLINE
void SettingsWriter::run(std::stop_token stop) {
    std::unique_lock lock(mutex_);
    for (;;) {
        // The wait returns the condition's value even when a stop is requested, so writes that are
        // ready at that moment are still committed before the loop ends.
        const bool ready = wake_.wait(lock, stop, [&] { return queuedCount_ > 0 && openBatches_ == 0; });
        if (!ready) return;  // stop requested with nothing to write
        std::swap(queued_, writing_);
        writingCount_ = std::exchange(queuedCount_, 0);
        // Must be set before unlocking: queuedCount_ is already 0, so flush() would otherwise
        // return while this batch is still being written.
        busy_ = true;
        lock.unlock();
        std::string error = commit({writing_.data(), writingCount_});
        lock.lock();
        if (!error.empty()) failure_ = std::move(error);
        roomFor(writing_);  // room asked for while this batch was written
        busy_ = false;
        done_.notify_all();
    }
}
#endif

bool SettingsWriter::exec(const char* sql) {
    return sqlite3_exec(db_.get(), sql, nullptr, nullptr, nullptr) == SQLITE_OK;
}

std::string SettingsWriter::commit(std::span<const Op> ops) {
    auto fail = [this] {
        // Copied before the rollback, whose own result would replace the message.
        std::string error = sqlite3_errmsg(db_.get());
        exec("ROLLBACK");
        return error;
    };
    // Asks for the write lock at once, so a lock held by another connection shows before any
    // operation runs. No transaction is open if this fails, hence no rollback.
    if (!exec("BEGIN IMMEDIATE")) return sqlite3_errmsg(db_.get());
    for (const Op& op : ops) {
        sqlite3_stmt* s = nullptr;
        switch (op.kind) {
            case Op::Kind::Set:
                s = upsert_.get();
                // SQLITE_STATIC lets SQLite read the bytes in place without a copy, so ops must
                // stay unchanged until the step is done.
                sqlite3_bind_text(s, 1, op.key.data(), static_cast<int>(op.key.size()), SQLITE_STATIC);
                sqlite3_bind_int(s, 2, op.type);
                if (op.type == 0)
                    sqlite3_bind_int64(s, 3, op.integer);
                else if (op.type == 1)
                    sqlite3_bind_double(s, 3, op.real);
                else
                    sqlite3_bind_text(s, 3, op.text.data(), static_cast<int>(op.text.size()), SQLITE_STATIC);
                break;
            case Op::Kind::Erase:
                s = remove_.get();
                sqlite3_bind_text(s, 1, op.key.data(), static_cast<int>(op.key.size()), SQLITE_STATIC);
                break;
            case Op::Kind::EraseAll:
                s = removeAll_.get();
                break;
        }
        const int rc = sqlite3_step(s);
        // Needed after success and failure alike, so that the statement can be bound and run
        // again; rc keeps the step's result.
        sqlite3_reset(s);
        if (rc != SQLITE_DONE) return fail();
    }
    // A failed COMMIT can leave the transaction open, which would make the next BEGIN fail, so it
    // is rolled back too.
    if (!exec("COMMIT")) return fail();
    return {};
}

}  // namespace taxi
