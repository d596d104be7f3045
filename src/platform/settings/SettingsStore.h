// SettingsStore: the stored settings, one SQLite file. Keys map to a 32-bit
// integer, a float or a text; a missing key (or one of another type) reads
// as 0 or "". Every write is durable when it returns (WAL, synchronous
// commits); a batch makes several writes one transaction.
// A corrupt or unreadable file is moved aside and a fresh one started.
#pragma once

#include <cstdint>
#include <filesystem>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <variant>

#include "platform/core/Service.h"

struct sqlite3;
struct sqlite3_stmt;

namespace taxi {

class Log;

/// $XDG_DATA_HOME/taxi/settings.db, or ~/.local/share/taxi/settings.db.
std::filesystem::path defaultSettingsPath();

class SettingsStore : public Service {
public:
    /// Opens or creates the store. Never fails: a bad file is moved aside
    /// (to "<name>.corrupt-<time>") and, if no file can be written at all,
    /// the store lives in memory. Each recovery writes one log line.
    static std::unique_ptr<SettingsStore> open(const std::filesystem::path& path, Log& log);
    /// A store in memory only, for tests.
    static std::unique_ptr<SettingsStore> inMemory(Log& log);
    ~SettingsStore() override;
    SettingsStore(const SettingsStore&) = delete;
    SettingsStore& operator=(const SettingsStore&) = delete;

    [[nodiscard]] int getInt(std::string_view key, int fallback = 0) const;
    [[nodiscard]] float getFloat(std::string_view key, float fallback = 0.0f) const;
    [[nodiscard]] std::string getString(std::string_view key, std::string_view fallback = {}) const;
    [[nodiscard]] bool hasKey(std::string_view key) const;

    // Writes return false (after one log line) when the file refused them;
    // the value is still kept for this run.
    bool setInt(std::string_view key, int value);
    bool setFloat(std::string_view key, float value);
    bool setString(std::string_view key, std::string_view value);
    bool deleteKey(std::string_view key);
    bool deleteAll();

    /// Groups the writes made while it lives into one transaction.
    class Batch {
    public:
        explicit Batch(SettingsStore& store);
        ~Batch();
        Batch(const Batch&) = delete;
        Batch& operator=(const Batch&) = delete;
    private:
        SettingsStore& store_;
    };

    /// The file in use; empty in memory.
    [[nodiscard]] const std::filesystem::path& path() const { return path_; }
    /// True when the store fell back to memory.
    [[nodiscard]] bool isInMemory() const { return path_.empty(); }

    struct DbClose { void operator()(sqlite3* db) const; };
    using Db = std::unique_ptr<sqlite3, DbClose>;
    /// Use open() or inMemory(); the key keeps the constructor theirs.
    class Key { friend class SettingsStore; Key() = default; };
    SettingsStore(Key, Db db, std::filesystem::path path, Log& log);

private:
    using Value = std::variant<std::int32_t, float, std::string>;
    struct StmtFinalize { void operator()(sqlite3_stmt* s) const; };
    using Stmt = std::unique_ptr<sqlite3_stmt, StmtFinalize>;
    static Db tryOpen(const std::filesystem::path& path, Log& log, std::string& error);
    bool prepare();
    bool load();
    bool write(std::string_view key, const Value& value);
    bool exec(const char* sql);
    void beginBatch();
    void endBatch();

    Db db_;
    std::filesystem::path path_;
    Log& log_;
    Stmt upsert_, remove_;
    std::map<std::string, Value, std::less<>> values_;
    int batchDepth_ = 0;
};

}  // namespace taxi
