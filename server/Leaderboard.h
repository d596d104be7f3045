// Leaderboard: which rows one getscore answer carries. The client filters
// by day, week and month itself and shows at most ten rows per view, so the
// answer holds the top rows of each period, the asking device's best row of
// each period and the rows around it.
#pragma once

#include <array>
#include <cstdint>
#include <vector>

#include "ScoreFields.h"
#include "ScoreStore.h"

namespace taxi::server {

/// Shape of one answer.
struct BoardSettings {
    /// Rows taken from the top of each period.
    int cap = 100;
    /// The periods in days back from now: today, the week view (ages 0 to 7)
    /// and the month view (the 31-day window that bounds every answer).
    std::array<int, 3> periodDays{1, 8, 31};
    /// Neighbours of the device's own best row when it ranks below the cap;
    /// the client's own view starts five rows above the own row.
    int neighboursBefore = 5;
    int neighboursAfter = 4;
};

/// Collects the rows of one answer in ranking order. Of the asking device's
/// rows only its best row of each period is kept: the client centres its own
/// view on the last own row it finds, which must be the best it has.
[[nodiscard]] Result<std::vector<ScoreRow>> collectRows(ScoreStore& store, const ScoreQuery& query, int64_t nowUs,
                                                        const BoardSettings& settings);

}  // namespace taxi::server
