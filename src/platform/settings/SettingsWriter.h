// SettingsWriter: writes the settings file on a thread of its own, so that
// the frame never waits for a disk sync. The game's writes queue up in order;
// the thread takes everything queued as one batch, commits it as one
// transaction with a full sync, and only then takes the next one. Writes made
// inside a batch (beginBatch/endBatch) are never split across two commits.
// Writes of keys already queued once reuse their queue slots: no allocation.
#pragma once

#include <condition_variable>
#include <cstdint>
#include <memory>
#include <mutex>
#include <span>
#include <string>
#include <string_view>
#include <thread>
#include <variant>
#include <vector>

#include "platform/settings/SettingsFile.h"

// A browser build without threads commits each batch on the game's thread
// as it is published, then hands the file system to the browser's storage.
#if defined(__EMSCRIPTEN__) && !defined(__EMSCRIPTEN_PTHREADS__)
#define TAXI_SETTINGS_INLINE 1
#else
#define TAXI_SETTINGS_INLINE 0
#endif

struct sqlite3_stmt;

namespace taxi {

/// A stored value: a 32-bit integer, a float or a text.
using SettingValue = std::variant<std::int32_t, float, std::string>;

class SettingsWriter {
public:
    /// Takes over a connection from openSettingsForWriting; starts the thread.
    /// Null, with `error` set, when the statements cannot be prepared.
    [[nodiscard]] static std::unique_ptr<SettingsWriter> start(SqliteDb db, std::string& error);
    /// Flushes, stops the thread and folds the journal into the file.
    ~SettingsWriter();
    SettingsWriter(const SettingsWriter&) = delete;
    SettingsWriter& operator=(const SettingsWriter&) = delete;

    // Queue one change; called from one thread (the game's).
    void set(std::string_view key, const SettingValue& value);
    void erase(std::string_view key);
    void eraseAll();
    /// Room for one text of up to `room` bytes in every write queued from
    /// now on; a longer text's write lends it from a slot that holds none.
    void reserveText(std::size_t room);
    /// Holds the writes back until the matching endBatch, so they commit together.
    void beginBatch();
    void endBatch();

    /// Blocks until every write queued before the call is committed to disk
    /// (or its commit failed: see takeFailure).
    void flush();
    /// The reason the last failed commit gave, once; empty when none failed.
    [[nodiscard]] std::string takeFailure();

    struct StmtFinalize {
        void operator()(sqlite3_stmt* s) const;
    };
    using Stmt = std::unique_ptr<sqlite3_stmt, StmtFinalize>;
    /// Use start(); the key keeps the constructor its own.
    class Key {
        friend class SettingsWriter;
        Key() = default;
    };
    SettingsWriter(Key, SqliteDb db, Stmt upsert, Stmt remove, Stmt removeAll);

private:
    struct Op {
        enum class Kind : std::uint8_t { Set, Erase, EraseAll };
        Kind kind = Kind::Set;
        int type = 0;  // the stored type column: 0 integer, 1 float, 2 text
        std::int32_t integer = 0;
        float real = 0;
        std::string key, text;  // kept between uses, so their capacity is reused
    };
    /// Key length a queue slot holds without growing.
    static constexpr std::size_t kKeyRoom = 40;
    static void grow(std::vector<Op>& ops);
    Op& queue();  // the next slot; mutex_ held
    /// Gives one of the slots without a text room for `textRoom_`; mutex_ held.
    void roomFor(std::vector<Op>& ops) const;
    /// Swaps a roomier unused text into `op` for a text of `size` bytes; mutex_ held.
    void lendText(Op& op, std::size_t size);
    void publish();  // mutex_ held
#if !TAXI_SETTINGS_INLINE
    void run(std::stop_token stop);
#endif
    /// Commits what is queued now, on this thread (the inline writer); mutex_ held.
    void writeQueued();
    /// One transaction; the error text, empty when it committed.
    std::string commit(std::span<const Op> ops);
    bool exec(const char* sql);

    SqliteDb db_;
    Stmt upsert_, remove_, removeAll_;

    std::mutex mutex_;
    std::condition_variable_any wake_, done_;
    std::vector<Op> queued_, writing_;  // game side, thread side; swapped per batch
    std::size_t queuedCount_ = 0;
    std::size_t writingCount_ = 0;
    int openBatches_ = 0;
    std::size_t textRoom_ = 0;
    bool busy_ = false;  // the thread is committing `writing_`
    std::string failure_;
#if !TAXI_SETTINGS_INLINE
    std::jthread thread_;  // last: stops and joins before the rest goes
#endif
};

}  // namespace taxi
