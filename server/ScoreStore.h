// ScoreStore: where score submissions live. SQLite and PostgreSQL implement
// it; ranking order everywhere is score descending, then earlier submission
// (server time, then row id) first.
#pragma once

#include <atomic>
#include <cstdint>
#include <functional>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "Result.h"

namespace taxi::server {

/// One submission as stored. Texts are already checked and cleaned.
struct NewScore {
    std::string gameId;
    std::string deviceId;
    std::string name;
    int64_t score = 0;
    int iconId = 1;
    int star = 1;
    std::string clientDate;    ///< the client's own date text; kept, never used for periods
    std::string countryShort;  ///< empty when unknown
    std::string countryLong;   ///< empty when unknown
    int64_t createdUs = 0;     ///< server UTC time of the submission
    bool verified = false;     ///< sent by a registered device with its proof
    /// The client's key for this submission, kept for its retries; empty for
    /// clients that send none. One row per device and key.
    std::string requestKey;
    /// A replay of the round that earned it reached the score (read only; set by the replay queue).
    bool replayVerified = false;
};

/// A stored submission with its row id.
struct ScoreRow : NewScore {
    int64_t id = 0;
};

/// A registered device: the salt its secret was derived with and a hash of
/// that secret (never the secret itself).
struct DeviceRecord {
    std::string deviceId;
    std::string salt;
    std::string secretHash;
    int64_t createdUs = 0;
    int64_t lastStamp = 0;  ///< the stamp of its last accepted submission
};

/// A token asked of a rate bucket.
struct Token {
    bool allowed = true;
    int64_t retryAfterS = 0;  ///< when refused: whole seconds, at least 1
};

/// The rate limit a save takes one token of. A store that sharesLimits()
/// keeps the bucket in its own table; any other calls `local`.
struct SaveLimit {
    int64_t bucket = 0;  ///< the bucket's key (a keyed hash, never the identifier)
    int count = 10;      ///< requests per window, bursts up to the count
    int64_t windowUs = 60'000'000;
    std::function<Token()> local;
};

/// What a save ended with.
struct SaveOutcome {
    enum class Kind { Stored, Repeated, Limited };
    Kind kind = Kind::Stored;
    int64_t id = 0;           ///< the stored row (for Repeated: the row the key's first save stored)
    ScoreRow first;           ///< Repeated: that row
    int64_t retryAfterS = 0;  ///< Limited: whole seconds, at least 1
};

/// What one getscore answer asks of the store: for each period (days back
/// from `nowUs`) its top `cap` rows and the device's best row, with its
/// neighbours when that row ranks below the cap.
struct BoardAsk {
    std::string gameId;
    std::string deviceId;  ///< empty: no own rows
    int64_t nowUs = 0;
    std::vector<int> periodDays;
    int cap = 100;
    int neighboursBefore = 5;
    int neighboursAfter = 4;
};

/// The rows of one period of a BoardAsk.
struct PeriodRows {
    std::vector<ScoreRow> top;     ///< best first
    std::optional<ScoreRow> best;  ///< the device's best row of the period
    std::vector<ScoreRow> around;  ///< neighbours of `best` (only when it ranks below the cap)
};

/// Storage of submissions. Implementations are safe to call from many
/// threads at once; every call is one short transaction.
class ScoreStore {
public:
    virtual ~ScoreStore() = default;

    /// Stores one submission durably (committed before this returns); gives its id.
    [[nodiscard]] virtual Result<int64_t> add(const NewScore& score) = 0;

    /// Stores one submission unless its request key was stored already, in
    /// one transaction: a known key gives Repeated with the first row and
    /// stores nothing (and takes no token); otherwise, with `limit`, a token
    /// is taken first (at the score's time), and Limited stores nothing.
    [[nodiscard]] virtual Result<SaveOutcome> save(const NewScore& score, const SaveLimit* limit) = 0;

    /// While on, top, best, before and after see only rows a replay verified.
    virtual void setReplayedOnly(bool on) { replayedOnly_.store(on, std::memory_order_relaxed); }
    [[nodiscard]] bool replayedOnly() const { return replayedOnly_.load(std::memory_order_relaxed); }

    /// Whether rate buckets live in the store, shared by every server on it.
    [[nodiscard]] virtual bool sharesLimits() const { return false; }

    /// Takes one token from a shared bucket in a statement of its own
    /// (only where sharesLimits()); `nowUs` is the server's UTC time.
    [[nodiscard]] virtual Result<Token> takeToken(const SaveLimit& limit, int64_t nowUs) {
        (void)limit;
        (void)nowUs;
        return fail("this store keeps no rate buckets");
    }

    /// Forgets shared buckets that have refilled by `nowUs`; gives how many.
    [[nodiscard]] virtual Result<int64_t> dropFullBuckets(int64_t nowUs) {
        (void)nowUs;
        return int64_t{0};
    }

    /// Deletes up to `limit` of the oldest rows submitted before `cutoffUs`
    /// in one short transaction; gives how many.
    [[nodiscard]] virtual Result<int64_t> deleteOlderThan(int64_t cutoffUs, int limit) = 0;

    /// Whether rows are kept in day partitions, retired whole by rollDays()
    /// (deleteOlderThan() is then not the upkeep's).
    [[nodiscard]] virtual bool keepsDays() const { return false; }

    /// Where keepsDays(): makes the days from `nowUs`'s on a few days ahead
    /// ready, drops every day that ended by `cutoffUs` whole and forgets
    /// request keys no retry can come for; gives the days dropped.
    [[nodiscard]] virtual Result<int> rollDays(int64_t nowUs, int64_t cutoffUs) {
        (void)nowUs;
        (void)cutoffUs;
        return 0;
    }

    /// Stores many submissions in one transaction (seeding and imports).
    [[nodiscard]] virtual Result<void> addMany(std::span<const NewScore> scores) = 0;

    /// The best-ranked rows of a game submitted at or after `sinceUs`, best first.
    [[nodiscard]] virtual Result<std::vector<ScoreRow>> top(std::string_view gameId, int64_t sinceUs, int limit) = 0;

    /// The device's best-ranked row of a game since `sinceUs`, if it has one.
    [[nodiscard]] virtual Result<std::optional<ScoreRow>> best(std::string_view gameId, std::string_view deviceId,
                                                               int64_t sinceUs) = 0;

    /// Up to `limit` rows since `sinceUs` ranked just before `pivot`, nearest first.
    [[nodiscard]] virtual Result<std::vector<ScoreRow>> before(std::string_view gameId, int64_t sinceUs,
                                                               const ScoreRow& pivot, int limit) = 0;

    /// Registers a device; false when its identifier is registered already.
    [[nodiscard]] virtual Result<bool> addDevice(const DeviceRecord& device) = 0;

    /// The registered device with this identifier, if there is one.
    [[nodiscard]] virtual Result<std::optional<DeviceRecord>> device(std::string_view deviceId) = 0;

    /// Moves the device's last stamp to `stamp` when that is later; false
    /// when it is not (a replayed or reordered submission).
    [[nodiscard]] virtual Result<bool> advanceStamp(std::string_view deviceId, int64_t stamp) = 0;

    /// Up to `limit` rows since `sinceUs` ranked just after `pivot`, nearest first.
    [[nodiscard]] virtual Result<std::vector<ScoreRow>> after(std::string_view gameId, int64_t sinceUs,
                                                              const ScoreRow& pivot, int limit) = 0;

    /// Every period's rows of one getscore answer, one entry per period in
    /// the ask's order. This one asks top(), best(), before() and after();
    /// a store with shared boards answers in one round trip.
    [[nodiscard]] virtual Result<std::vector<PeriodRows>> board(const BoardAsk& ask);

    /// Whether the store keeps precomputed top rows every server shares.
    [[nodiscard]] virtual bool sharesBoards() const { return false; }

    /// Recomputes the shared top rows that are out of date at `nowUs` (at most
    /// one server at a time does); gives how many boards it recomputed.
    [[nodiscard]] virtual Result<int> refreshBoards(int64_t nowUs, std::span<const int> periodDays, int cap) {
        (void)nowUs;
        (void)periodDays;
        (void)cap;
        return 0;
    }

protected:
    std::atomic<bool> replayedOnly_{false};
};

/// True when `a` ranks before `b`.
inline bool ranksBefore(const ScoreRow& a, const ScoreRow& b) {
    if (a.score != b.score) return a.score > b.score;
    if (a.createdUs != b.createdUs) return a.createdUs < b.createdUs;
    return a.id < b.id;
}

}  // namespace taxi::server
