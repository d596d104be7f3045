// SettingsStore: the stored settings, one SQLite file. Keys map to a 32-bit
// integer, a float or a text; a missing key (or one of another type) reads
// as 0 or "". Reads come from memory; writes go to memory at once and to the
// file on the store's writer thread, which commits what has queued as one
// transaction with a full sync (a batch makes several writes commit
// together). flush() waits until they are on disk; so does the destructor.
// A damaged settings database is moved aside and a fresh one started; a file
// that is not a settings database is left alone.
#pragma once

#include <filesystem>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/core/Service.h"
#include "platform/settings/SettingsWriter.h"

namespace taxi {

class Log;

/// $XDG_DATA_HOME/taxi/settings.db, or ~/.local/share/taxi/settings.db.
std::filesystem::path defaultSettingsPath();

class SettingsStore : public Service {
public:
    /// Opens or creates the store. Never fails: a damaged database is moved
    /// aside (to "<name>.corrupt-<time>"); a read-only file is read and kept
    /// read-only; anything else that cannot be used (a folder, a device,
    /// another program's file) is left untouched and the store lives in
    /// memory. Each of these writes one log line.
    static std::unique_ptr<SettingsStore> open(const std::filesystem::path& path, Log& log);
    /// A store in memory only, for tests.
    static std::unique_ptr<SettingsStore> inMemory(Log& log);
    /// Flushes.
    ~SettingsStore() override;
    SettingsStore(const SettingsStore&) = delete;
    SettingsStore& operator=(const SettingsStore&) = delete;

    [[nodiscard]] int getInt(std::string_view key, int fallback = 0) const;
    [[nodiscard]] float getFloat(std::string_view key, float fallback = 0.0f) const;
    [[nodiscard]] std::string getString(std::string_view key, std::string_view fallback = {}) const;
    [[nodiscard]] bool hasKey(std::string_view key) const;

    // Writes keep the value for this run and queue it for the file; false
    // when the file is read-only. Writing a key that already exists (a text
    // no longer than before) allocates nothing.
    bool setInt(std::string_view key, int value);
    bool setFloat(std::string_view key, float value);
    bool setString(std::string_view key, std::string_view value);
    bool deleteKey(std::string_view key);
    /// Room for a text of up to `room` bytes under `key`, here and on its way
    /// to the file, so that writing it (created, grown up to that size, or
    /// created again after a delete) allocates nothing. The key is not written.
    void reserveString(std::string_view key, std::size_t room);
    bool deleteAll();

    /// Blocks until every write made so far is on disk. False (after one log
    /// line) when a write could not be stored since the last flush, or when
    /// there is no file to write.
    bool flush();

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
    /// True when the file was read but cannot be written: nothing is kept.
    [[nodiscard]] bool isReadOnly() const { return !path_.empty() && !writer_; }

    using Values = std::map<std::string, SettingValue, std::less<>>;
    /// Use open() or inMemory(); the key keeps the constructor theirs.
    class Key {
        friend class SettingsStore;
        Key() = default;
    };
    SettingsStore(Key, std::filesystem::path path, Log& log, Values values, std::unique_ptr<SettingsWriter> writer);

private:
    /// The key's entry, made when missing (from a reserved one when there is).
    Values::iterator entry(std::string_view key);
    bool write(std::string_view key, const SettingValue& value);
    bool queue(Values::const_iterator it);
    /// Logs a commit failure the writer reported; false when there was one.
    bool checkWriter();

    std::filesystem::path path_;
    Log& log_;
    Values values_;
    // Entries of reserved keys while they are missing, with their room.
    std::vector<Values::node_type> spares_;
    std::vector<std::string> reservedKeys_;
    bool failedSinceFlush_ = false;
    std::unique_ptr<SettingsWriter> writer_;  // last: flushes while the rest still stands
};

}  // namespace taxi
