/*
 * Serves repeated top-row reads from memory and passes the rest to the wrapped store. The mutex
 * guards the entries and the generation counter but is not held during store queries, so a slow
 * read does not block others. Writes go to the store first and drop entries after; dropping
 * earlier would let a read in between cache the old rows.
 */
#include "CachedScoreStore.h"

#include <algorithm>
#include <cstdlib>

namespace taxi::server {

namespace {
constexpr std::size_t kMaxEntries = 64;
}

CachedScoreStore::CachedScoreStore(ScoreStore& store, const Clock& clock, std::chrono::milliseconds life)
    : store_(store), clock_(clock), life_(life) {}

void CachedScoreStore::drop() {
    std::lock_guard lock(mutex_);
    entries_.clear();
    ++generation_;
}

Result<int64_t> CachedScoreStore::add(const NewScore& score) {
    auto id = store_.add(score);
    // Drops the cache even when the add failed.
    drop();
    return id;
}

Result<SaveOutcome> CachedScoreStore::save(const NewScore& score, const SaveLimit* limit) {
    auto saved = store_.save(score, limit);
    if (saved && saved.value().kind == SaveOutcome::Kind::Stored) {
        ScoreRow row;
        static_cast<NewScore&>(row) = score;
        row.id = saved.value().id;
        dropRanking(row);
    }
    return saved;
}

void CachedScoreStore::dropRanking(const ScoreRow& row) {
    std::lock_guard lock(mutex_);
    // Top rows the new row does not reach stay what they are.
    std::erase_if(entries_, [&](const Entry& e) {
        // A list below its limit would gain any new row, so it goes. With a limit of 100 and 100
        // rows, it goes only if the new row ranks before the last. The empty check keeps back()
        // from being called on an empty list.
        return e.gameId == row.gameId &&
               (static_cast<int>(e.rows->size()) < e.limit || e.rows->empty() || ranksBefore(row, e.rows->back()));
    });
    ++generation_;  // a read under way may or may not hold the row: it is not kept
}

Result<int64_t> CachedScoreStore::deleteOlderThan(int64_t cutoffUs, int limit) {
    auto deleted = store_.deleteOlderThan(cutoffUs, limit);
    if (deleted && deleted.value() > 0) drop();
    return deleted;
}

Result<int> CachedScoreStore::rollDays(int64_t nowUs, int64_t cutoffUs) {
    auto dropped = store_.rollDays(nowUs, cutoffUs);
    if (dropped && dropped.value() > 0) drop();
    return dropped;
}

Result<void> CachedScoreStore::addMany(std::span<const NewScore> scores) {
    auto done = store_.addMany(scores);
    drop();
    return done;
}

Result<std::vector<ScoreRow>> CachedScoreStore::top(std::string_view gameId, int64_t sinceUs, int limit) {
    const auto now = clock_.steadyNow();
    const int64_t lifeUs = std::chrono::duration_cast<std::chrono::microseconds>(life_).count();
    auto same = [&](const Entry& e) {
        // A period's start moves with the clock, so an exact match would rarely hit. With a life
        // of 250 ms, starts 100 ms apart share an entry and starts 250 ms apart do not.
        return e.gameId == gameId && e.limit == limit && std::abs(e.sinceUs - sinceUs) < lifeUs;
    };
    uint64_t generation = 0;
    std::shared_ptr<const std::vector<ScoreRow>> hit;
    {
        std::lock_guard lock(mutex_);
        for (const Entry& e : entries_) {
            // now was read before the lock, so another thread may have stored an entry with a
            // later time; that entry is passed over.
            if (same(e) && e.at <= now && now - e.at < life_) hit = e.rows;
        }
        generation = generation_;
    }
    // The shared pointer keeps the rows alive here even if another thread erases the entry
    // meanwhile.
    if (hit) return *hit;
    auto rows = store_.top(gameId, sinceUs, limit);
    if (!rows) return rows;
    std::lock_guard lock(mutex_);
    // The rows may predate that write, so they are returned to this caller but not cached.
    if (generation != generation_) return rows;  // a write came in meanwhile
    // Clears expired entries and any that match this request, such as one stored by a parallel
    // miss. If kMaxEntries live ones remain, the new rows are returned without being cached.
    std::erase_if(entries_, [&](const Entry& e) { return now - e.at >= life_ || same(e); });
    if (entries_.size() < kMaxEntries) {
        entries_.push_back(
            {std::string(gameId), sinceUs, limit, now, std::make_shared<const std::vector<ScoreRow>>(rows.value())});
    }
    return rows;
}

Result<std::optional<ScoreRow>> CachedScoreStore::best(std::string_view gameId, std::string_view deviceId,
                                                       int64_t sinceUs) {
    return store_.best(gameId, deviceId, sinceUs);
}

Result<std::vector<ScoreRow>> CachedScoreStore::before(std::string_view gameId, int64_t sinceUs, const ScoreRow& pivot,
                                                       int limit) {
    return store_.before(gameId, sinceUs, pivot, limit);
}

Result<std::vector<ScoreRow>> CachedScoreStore::after(std::string_view gameId, int64_t sinceUs, const ScoreRow& pivot,
                                                      int limit) {
    return store_.after(gameId, sinceUs, pivot, limit);
}

}  // namespace taxi::server
