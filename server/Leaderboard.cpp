/*
 * Gathers the rows of one leaderboard answer. One store call returns top rows, neighbours and the
 * device's best row for each period; these are merged by row id, stripped of the device's other
 * rows and sorted.
 */
#include "Leaderboard.h"

#include <algorithm>
#include <unordered_map>
#include <unordered_set>

#include "Clock.h"

namespace taxi::server {

Result<std::vector<ScoreRow>> collectRows(ScoreStore& store, const ScoreQuery& query, int64_t nowUs,
                                          const BoardSettings& settings) {
    std::unordered_map<int64_t, ScoreRow> picked;
    std::unordered_set<int64_t> ownBest;
    auto take = [&](std::vector<ScoreRow>&& rows) {
        // Periods overlap, so the same row can arrive several times; try_emplace keeps the first
        // copy.
        for (ScoreRow& row : rows) picked.try_emplace(row.id, std::move(row));
    };

    BoardAsk ask;
    ask.gameId = query.gameId;
    ask.deviceId = query.deviceId;
    ask.nowUs = nowUs;
    ask.periodDays.assign(settings.periodDays.begin(), settings.periodDays.end());
    ask.cap = settings.cap;
    ask.neighboursBefore = settings.neighboursBefore;
    ask.neighboursAfter = settings.neighboursAfter;
    auto periods = store.board(ask);
    if (!periods) return Error{periods.error()};
    for (PeriodRows& period : periods.value()) {
        take(std::move(period.top));
        take(std::move(period.around));
        if (period.best) {
            ownBest.insert(period.best->id);
            picked.try_emplace(period.best->id, std::move(*period.best));
        }
    }

    std::vector<ScoreRow> rows;
    rows.reserve(picked.size());
    for (auto& [id, row] : picked) {
        // This waits until every period is merged, since a row that is not the month's best may
        // still be today's. An empty device id turns the filter off.
        if (!query.deviceId.empty() && row.deviceId == query.deviceId && !ownBest.contains(id)) continue;
        rows.push_back(std::move(row));
    }
    // The hash map has no useful order, so ranking is restored here.
    std::sort(rows.begin(), rows.end(), ranksBefore);
    return rows;
}

}  // namespace taxi::server
