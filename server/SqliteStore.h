// SqliteStore: scores in one SQLite file. WAL lets getscore read while a
// score commits; synchronous=FULL makes every committed score survive a
// power cut; a busy time-out rides out the short write locks. Every write
// goes through one writer connection, whose page cache its own commits
// keep valid; saves that arrive while one commits are committed together
// in the next transaction (one flush for all of them). Readers have
// connections of their own with small page caches.
#pragma once

#include <condition_variable>
#include <memory>
#include <mutex>
#include <span>
#include <string>
#include <vector>

#include "Pool.h"
#include "ScoreStore.h"

namespace taxi::server {

class SqliteStore final : public ScoreStore {
public:
    /// Opens the file (creating it and migrating its schema); at most
    /// `connections` connections are open at once.
    [[nodiscard]] static Result<std::unique_ptr<ScoreStore>> open(const std::string& path, int connections);

    Result<int64_t> add(const NewScore& score) override;
    Result<SaveOutcome> save(const NewScore& score, const SaveLimit* limit) override;
    Result<int64_t> deleteOlderThan(int64_t cutoffUs, int limit) override;
    Result<void> addMany(std::span<const NewScore> scores) override;
    Result<std::vector<ScoreRow>> top(std::string_view gameId, int64_t sinceUs, int limit) override;
    Result<std::optional<ScoreRow>> best(std::string_view gameId, std::string_view deviceId, int64_t sinceUs) override;
    Result<std::vector<ScoreRow>> before(std::string_view gameId, int64_t sinceUs, const ScoreRow& pivot,
                                         int limit) override;
    Result<std::vector<ScoreRow>> after(std::string_view gameId, int64_t sinceUs, const ScoreRow& pivot,
                                        int limit) override;
    Result<bool> addDevice(const DeviceRecord& device) override;
    Result<std::optional<DeviceRecord>> device(std::string_view deviceId) override;
    Result<bool> advanceStamp(std::string_view deviceId, int64_t stamp) override;

    struct Connection;
    ~SqliteStore() override;

private:
    SqliteStore(std::string path, int connections);
    Result<std::vector<ScoreRow>> neighbours(int which, std::string_view gameId, int64_t sinceUs, const ScoreRow& pivot,
                                             int limit);

    struct PendingSave;
    /// Saves the queued saves (this thread's among them) in one transaction.
    void commitQueued(std::span<PendingSave* const> batch);

    std::string path_;
    Pool<Connection> pool_;  // readers
    // SQLite admits one writer at a time; queueing writers here instead of in
    // its busy handler (which sleeps and retries) keeps commit latency flat.
    std::mutex writeMutex_;
    std::unique_ptr<Connection> writer_;  // guarded by writeMutex_
    // Saves waiting for the next transaction, and whether one is being committed.
    std::mutex queueMutex_;
    std::condition_variable queueDone_;
    std::vector<PendingSave*> queue_;
    bool committing_ = false;
};

}  // namespace taxi::server
