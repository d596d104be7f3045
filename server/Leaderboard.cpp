/*
 * Builds one answer as a union of rows keyed by id, gathered period by period, then drops the
 * device's surplus rows and sorts what is left. Any store error ends the collection at once, so a
 * partial list is never returned.
 */
#include "Leaderboard.h"

#include <algorithm>
#include <unordered_map>
#include <unordered_set>

#include "Clock.h"

namespace taxi::server {

Result<std::vector<ScoreRow>> collectRows(ScoreStore& store, const ScoreQuery& query,
                                          int64_t nowUs, const BoardSettings& settings) {
  std::unordered_map<int64_t, ScoreRow> picked;
  std::unordered_set<int64_t> ownBest;
  auto take = [&](std::vector<ScoreRow>&& rows) {
    // Periods overlap, so a row from today can turn up in all three; the first copy stays and
    // later ones are ignored.
    for (ScoreRow& row : rows) picked.try_emplace(row.id, std::move(row));
  };

  for (const int days : settings.periodDays) {
    const int64_t since = nowUs - days * kUsPerDay;
    auto top = store.top(query.gameId, since, settings.cap);
    if (!top) return Error{top.error()};
    const bool full = static_cast<int>(top.value().size()) == settings.cap;
    std::unordered_set<int64_t> topIds;
    // Ids are noted before take() moves the rows away.
    for (const ScoreRow& row : top.value()) topIds.insert(row.id);
    take(std::move(top).value());

    if (query.deviceId.empty()) continue;
    auto own = store.best(query.gameId, query.deviceId, since);
    if (!own) return Error{own.error()};
    if (!own.value()) continue;
    const ScoreRow mine = *own.value();
    ownBest.insert(mine.id);
    // Neighbours are fetched only when the list reached the cap without the device's own best row.
    if (full && !topIds.contains(mine.id)) {
      auto before = store.before(query.gameId, since, mine, settings.neighboursBefore);
      if (!before) return Error{before.error()};
      auto after = store.after(query.gameId, since, mine, settings.neighboursAfter);
      if (!after) return Error{after.error()};
      take(std::move(before).value());
      take(std::move(after).value());
    }
    picked.try_emplace(mine.id, mine);
  }

  std::vector<ScoreRow> rows;
  rows.reserve(picked.size());
  for (auto& [id, row] : picked) {
    // Top lists and neighbours can bring in further rows of the same device; only those that were
    // best in some period survive.
    if (!query.deviceId.empty() && row.deviceId == query.deviceId && !ownBest.contains(id)) continue;
    rows.push_back(std::move(row));
  }
  std::sort(rows.begin(), rows.end(), ranksBefore);
  return rows;
}

}  // namespace taxi::server
