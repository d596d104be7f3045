/*
 * Builds a board answer from separate queries, one group per period: the top rows, the asking
 * device's best row, and its neighbours when that row is not among the top ones. The first query
 * that fails ends the whole call with its error, so no partial board is returned.
 */
#include "Clock.h"
#include "ScoreStore.h"

#include <algorithm>

namespace taxi::server {

Result<std::vector<PeriodRows>> ScoreStore::board(const BoardAsk& ask) {
    std::vector<PeriodRows> periods;
    periods.reserve(ask.periodDays.size());
    for (const int days : ask.periodDays) {
        const int64_t since = ask.nowUs - days * kUsPerDay;
        PeriodRows period;
        auto top = this->top(ask.gameId, since, ask.cap);
        if (!top) return Error{top.error()};
        period.top = std::move(top).value();
        if (!ask.deviceId.empty()) {
            auto own = best(ask.gameId, ask.deviceId, since);
            if (!own) return Error{own.error()};
            period.best = std::move(own).value();
        }
        // A list shorter than the cap has room left, so the device's row is not looked for below
        // it. Rows are compared by id, since two rows can hold equal scores.
        const bool full = static_cast<int>(period.top.size()) == ask.cap;
        if (period.best && full && std::none_of(period.top.begin(), period.top.end(), [&](const ScoreRow& r) {
                return r.id == period.best->id;
            })) {
            auto rowsBefore = before(ask.gameId, since, *period.best, ask.neighboursBefore);
            if (!rowsBefore) return Error{rowsBefore.error()};
            auto rowsAfter = after(ask.gameId, since, *period.best, ask.neighboursAfter);
            if (!rowsAfter) return Error{rowsAfter.error()};
            period.around = std::move(rowsBefore).value();
            period.around.insert(period.around.end(), std::make_move_iterator(rowsAfter.value().begin()),
                                 std::make_move_iterator(rowsAfter.value().end()));
        }
        periods.push_back(std::move(period));
    }
    return periods;
}

}  // namespace taxi::server
