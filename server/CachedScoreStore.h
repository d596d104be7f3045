// CachedScoreStore: a ScoreStore that keeps the top rows of each period for
// a moment. Every getscore answer carries the same top rows of the day, the
// week and the month; asking the database for them once per 250 ms instead
// of three times per request is most of what getscore costs. A score saved
// through this store drops at once the cached rows it ranks on (the others
// stay: under a steady flow of saves that rank on no board, reads keep
// their cache); one saved by another server on the same database shows
// within the cache's life.
#pragma once

#include <chrono>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "Clock.h"
#include "ScoreStore.h"

namespace taxi::server {

class CachedScoreStore final : public ScoreStore {
public:
    /// Wraps `store`, which must outlive this, on `clock`'s steady time.
    CachedScoreStore(ScoreStore& store, const Clock& clock,
                     std::chrono::milliseconds life = std::chrono::milliseconds(250));

    Result<int64_t> add(const NewScore& score) override;
    Result<SaveOutcome> save(const NewScore& score, const SaveLimit* limit) override;
    bool sharesLimits() const override { return store_.sharesLimits(); }
    /// A change of the mode drops the cached rows.
    void setReplayedOnly(bool on) override {
        if (on == replayedOnly()) return;
        ScoreStore::setReplayedOnly(on);
        store_.setReplayedOnly(on);
        drop();
    }
    Result<Token> takeToken(const SaveLimit& limit, int64_t nowUs) override { return store_.takeToken(limit, nowUs); }
    Result<int64_t> dropFullBuckets(int64_t nowUs) override { return store_.dropFullBuckets(nowUs); }
    Result<int64_t> deleteOlderThan(int64_t cutoffUs, int limit) override;
    bool keepsDays() const override { return store_.keepsDays(); }
    Result<int> rollDays(int64_t nowUs, int64_t cutoffUs) override;
    Result<void> addMany(std::span<const NewScore> scores) override;
    /// From the cache when it holds the same game and limit with a start
    /// within the cache's life of `sinceUs`, and is younger than that life.
    Result<std::vector<ScoreRow>> top(std::string_view gameId, int64_t sinceUs, int limit) override;
    Result<std::optional<ScoreRow>> best(std::string_view gameId, std::string_view deviceId, int64_t sinceUs) override;
    Result<std::vector<ScoreRow>> before(std::string_view gameId, int64_t sinceUs, const ScoreRow& pivot,
                                         int limit) override;
    Result<std::vector<ScoreRow>> after(std::string_view gameId, int64_t sinceUs, const ScoreRow& pivot,
                                        int limit) override;
    /// The wrapped store's shared boards when it has them; otherwise the
    /// periods' queries, the top rows through this cache.
    Result<std::vector<PeriodRows>> board(const BoardAsk& ask) override {
        return store_.sharesBoards() ? store_.board(ask) : ScoreStore::board(ask);
    }
    bool sharesBoards() const override { return store_.sharesBoards(); }
    Result<int> refreshBoards(int64_t nowUs, std::span<const int> periodDays, int cap) override {
        return store_.refreshBoards(nowUs, periodDays, cap);
    }
    Result<bool> addDevice(const DeviceRecord& device) override { return store_.addDevice(device); }
    Result<std::optional<DeviceRecord>> device(std::string_view deviceId) override { return store_.device(deviceId); }
    Result<bool> advanceStamp(std::string_view deviceId, int64_t stamp) override {
        return store_.advanceStamp(deviceId, stamp);
    }

private:
    struct Entry {
        std::string gameId;
        int64_t sinceUs = 0;
        int limit = 0;
        std::chrono::steady_clock::time_point at;
        std::shared_ptr<const std::vector<ScoreRow>> rows;
    };
    void drop();
    /// Drops the cached top rows a newly stored row ranks on.
    void dropRanking(const ScoreRow& row);

    ScoreStore& store_;
    const Clock& clock_;
    const std::chrono::milliseconds life_;
    std::mutex mutex_;
    std::vector<Entry> entries_;
    uint64_t generation_ = 0;  // bumped by every write, so a read begun before it is not kept
};

}  // namespace taxi::server
