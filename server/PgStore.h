// PgStore: scores in PostgreSQL, for several servers sharing one database.
// The schema is created under an advisory lock so servers may start at once.
#pragma once

#include <memory>
#include <mutex>
#include <span>
#include <string>

#include "Pool.h"
#include "ScoreStore.h"

namespace taxi::server {

class PgStore final : public ScoreStore {
public:
    /// Connects with a libpq URI ("postgresql://user@host/db"), migrates the
    /// schema and keeps at most `connections` connections.
    [[nodiscard]] static Result<std::unique_ptr<ScoreStore>> open(const std::string& uri, int connections);

    Result<int64_t> add(const NewScore& score) override;
    Result<SaveOutcome> save(const NewScore& score, const SaveLimit* limit) override;
    bool sharesLimits() const override { return true; }
    Result<Token> takeToken(const SaveLimit& limit, int64_t nowUs) override;
    Result<int64_t> dropFullBuckets(int64_t nowUs) override;
    Result<int64_t> deleteOlderThan(int64_t cutoffUs, int limit) override;
    bool keepsDays() const override { return true; }
    Result<int> rollDays(int64_t nowUs, int64_t cutoffUs) override;
    Result<void> addMany(std::span<const NewScore> scores) override;
    Result<std::vector<ScoreRow>> top(std::string_view gameId, int64_t sinceUs, int limit) override;
    Result<std::optional<ScoreRow>> best(std::string_view gameId, std::string_view deviceId, int64_t sinceUs) override;
    Result<std::vector<ScoreRow>> before(std::string_view gameId, int64_t sinceUs, const ScoreRow& pivot,
                                         int limit) override;
    Result<std::vector<ScoreRow>> after(std::string_view gameId, int64_t sinceUs, const ScoreRow& pivot,
                                        int limit) override;
    Result<std::vector<PeriodRows>> board(const BoardAsk& ask) override;
    bool sharesBoards() const override { return true; }
    Result<int> refreshBoards(int64_t nowUs, std::span<const int> periodDays, int cap) override;
    Result<bool> addDevice(const DeviceRecord& device) override;
    Result<std::optional<DeviceRecord>> device(std::string_view deviceId) override;
    Result<bool> advanceStamp(std::string_view deviceId, int64_t stamp) override;

    struct Connection;
    ~PgStore() override;

private:
    PgStore(std::string uri, int connections);
    Result<SaveOutcome> saveIn(Connection& c, const NewScore& score, const SaveLimit* limit);
    Result<std::vector<ScoreRow>> neighbours(const char* which, std::string_view gameId, int64_t sinceUs,
                                             const ScoreRow& pivot, int limit);

    template <class Fn>
    auto run(const char* what, Fn&& fn) -> decltype(fn(std::declval<Connection&>()));

    /// The periods saves mark boards of ("{1,8,31}"), known once the boards
    /// were first refreshed.
    std::string boardDays() const;

    std::string uri_;
    Pool<Connection> pool_;
    mutable std::mutex boardsMutex_;
    std::string boardDays_ = "{}";
    std::string discoveredDays_;  ///< the periods every game of the table has boards for
};

}  // namespace taxi::server
