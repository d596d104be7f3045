// The shared boards of the PostgreSQL store: the top rows of each game and
// period, recomputed by one server at a time (board_tops, board_state), so
// a getscore reads them in the one statement that also finds the device's
// own rows.
#pragma once

namespace taxi::server::sql {

/// Schema 6. A board is fresh for a later period start as long as no row
/// aged out of a full board (or it was never full) and no save that ranks
/// above its cut (or any save, while it is not full) came in: the save's
/// transaction marks it stale.
inline constexpr const char* kBoardSchema = R"sql(
CREATE TABLE board_state(
  game_id TEXT NOT NULL,
  days INTEGER NOT NULL,
  stale BOOLEAN NOT NULL,
  cap INTEGER NOT NULL,
  since_us BIGINT NOT NULL,
  oldest_us BIGINT NOT NULL,
  row_count INTEGER NOT NULL,
  cut_score BIGINT NOT NULL,
  cut_created BIGINT NOT NULL,
  refreshed_us BIGINT NOT NULL,
  PRIMARY KEY(game_id, days)
);
CREATE TABLE board_tops(
  game_id TEXT NOT NULL,
  days INTEGER NOT NULL,
  rank INTEGER NOT NULL,
  id BIGINT NOT NULL,
  created_us BIGINT NOT NULL,
  PRIMARY KEY(game_id, days, rank)
);
)sql";

/// In a save's transaction, once its row is in: $1 game, $2 score, $3 time,
/// $4 the periods (int[]) a game without boards gets (stale ones).
inline constexpr const char* kMarkBoards =
    "WITH marked AS (UPDATE board_state b SET stale = true WHERE b.game_id = $1 AND NOT b.stale AND "
    "(b.row_count < b.cap OR $2::int8 > b.cut_score OR ($2::int8 = b.cut_score AND $3::int8 < b.cut_created)) "
    "RETURNING b.days) "
    "INSERT INTO board_state(game_id, days, stale, cap, since_us, oldest_us, row_count, cut_score, cut_created, "
    "refreshed_us) "
    "SELECT $1, d, true, 0, 0, 0, 0, 0, 0, 0 FROM unnest($4::int[]) AS d "
    "WHERE NOT EXISTS (SELECT 1 FROM board_state s WHERE s.game_id = $1 AND s.days = d) "
    "ON CONFLICT (game_id, days) DO NOTHING";

/// Every board marked stale (bulk loads).
inline constexpr const char* kMarkAllBoards = "UPDATE board_state SET stale = true WHERE NOT stale";

/// Boards for every game in the table and every period $1 (int[]): a walk
/// over the rank index's games, one probe per game.
inline constexpr const char* kDiscoverBoards =
    "WITH RECURSIVE g(id) AS (SELECT min(game_id) FROM scores UNION ALL "
    "SELECT (SELECT min(game_id) FROM scores WHERE game_id > g.id) FROM g WHERE g.id IS NOT NULL) "
    "INSERT INTO board_state(game_id, days, stale, cap, since_us, oldest_us, row_count, cut_score, cut_created, "
    "refreshed_us) "
    "SELECT g.id, d, true, 0, 0, 0, 0, 0, 0, 0 FROM g CROSS JOIN unnest($1::int[]) AS d WHERE g.id IS NOT NULL "
    "ON CONFLICT (game_id, days) DO NOTHING";

/// The boards to recompute at $1 (µs) for periods $2 (int[]) and cap $3:
/// stale ones, full ones a row aged out of, and any older than $4 µs.
inline constexpr const char* kBoardsDue =
    "SELECT game_id, days FROM board_state WHERE days = ANY($2::int[]) AND (stale OR cap <> $3 OR "
    "refreshed_us > $1 OR refreshed_us < $1 - $4::int8 OR "
    "(row_count >= cap AND oldest_us < $1 - days::int8 * 86400000000))";

inline constexpr const char* kClearBoard = "DELETE FROM board_tops WHERE game_id = $1 AND days = $2";

/// Schema 8: a board's rows whole, so a getscore reads them without a
/// lookup in scores. The boards are recomputed after the upgrade.
inline constexpr const char* kWholeBoardRows = R"sql(
DELETE FROM board_tops;
UPDATE board_state SET stale = true;
ALTER TABLE board_tops ADD COLUMN device_id TEXT NOT NULL, ADD COLUMN name TEXT NOT NULL,
  ADD COLUMN score BIGINT NOT NULL, ADD COLUMN icon_id INTEGER NOT NULL, ADD COLUMN star INTEGER NOT NULL,
  ADD COLUMN client_date TEXT NOT NULL, ADD COLUMN country_short TEXT NOT NULL,
  ADD COLUMN country_long TEXT NOT NULL, ADD COLUMN verified INTEGER NOT NULL,
  ADD COLUMN replay_verified INTEGER NOT NULL;
)sql";

/// $1 game, $2 period, $3 ids and $4 times (int8[]) in rank order; each
/// row copied whole from the day that holds it.
inline constexpr const char* kFillBoard =
    "INSERT INTO board_tops(game_id, days, rank, id, created_us, device_id, name, score, icon_id, star, "
    "client_date, country_short, country_long, verified, replay_verified) "
    "SELECT $1, $2, u.ord, s.id, s.created_us, s.device_id, s.name, s.score, s.icon_id, s.star, s.client_date, "
    "s.country_short, s.country_long, s.verified, s.replay_verified "
    "FROM unnest($3::int8[], $4::int8[]) WITH ORDINALITY AS u(id, created, ord) CROSS JOIN LATERAL "
    "(SELECT * FROM scores WHERE scores.id = u.id AND scores.created_us = u.created LIMIT 1) s";

/// $1 scores row: a replay verified it; its board rows say so too.
inline constexpr const char* kMarkBoardsReplayed = "UPDATE board_tops SET replay_verified = 1 WHERE id = $1";

/// $1 game, $2 period, $3 cap, $4 period start, $5 oldest row, $6 rows,
/// $7 and $8 the last row's score and time, $9 now.
inline constexpr const char* kBoardDone =
    "UPDATE board_state SET stale = false, cap = $3, since_us = $4, oldest_us = $5, row_count = $6, "
    "cut_score = $7, cut_created = $8, refreshed_us = $9 WHERE game_id = $1 AND days = $2";

#define TAXI_SCORE_COLUMNS                                                             \
    "id, game_id, device_id, name, score, icon_id, star, client_date, country_short, " \
    "country_long, created_us, verified, replay_verified"

/// One getscore's rows in one statement: $1 game, $2 device ('' for none),
/// $3 periods (int[]) and $4 their starts (int8[]), $5 cap, $6 and $7 the
/// neighbours before and after an own row below the cap, $8 the earliest
/// start (the device's rows are read only from the days from it on, so
/// the plan opens those days alone whatever the history). Each row is
/// (fresh boards, period, part, the score's columns): part 0 a board row,
/// 1 the device's best, 2 a neighbour. When fewer boards are fresh than
/// periods asked, the caller asks the periods' queries instead; a first
/// row with null score columns stands for no rows. The boards' rows are
/// whole in board_tops: no lookup in scores.
inline constexpr const char* kBoard =
    "WITH p AS (SELECT d.days, d.since FROM unnest($3::int[], $4::int8[]) AS d(days, since)), "
    "st AS (SELECT p.days, p.since, COALESCE(NOT b.stale AND b.cap >= $5 AND b.since_us <= p.since AND "
    "(b.oldest_us >= p.since OR b.row_count < b.cap), false) AS fresh "
    "FROM p LEFT JOIN board_state b ON b.game_id = $1 AND b.days = p.days), "
    "tops AS (SELECT st.days, t.* FROM st CROSS JOIN LATERAL (SELECT " TAXI_SCORE_COLUMNS
    " FROM board_tops bt WHERE bt.game_id = $1 AND bt.days = st.days AND bt.created_us >= st.since "
    "ORDER BY bt.rank LIMIT $5) t WHERE st.fresh), "
    "own AS (SELECT st.days, st.since, o.* FROM st CROSS JOIN LATERAL (SELECT " TAXI_SCORE_COLUMNS
    " FROM scores WHERE game_id = $1 AND device_id = $2 AND created_us >= st.since AND created_us >= $8::int8 "
    "ORDER BY score DESC, created_us ASC, id ASC LIMIT 1) o WHERE st.fresh AND $2 <> ''), "
    "below AS (SELECT own.* FROM own WHERE (SELECT count(*) FROM tops WHERE tops.days = own.days) = $5 "
    "AND NOT EXISTS (SELECT 1 FROM tops WHERE tops.days = own.days AND tops.id = own.id)), "
    "around AS (SELECT below.days, x.* FROM below CROSS JOIN LATERAL (SELECT " TAXI_SCORE_COLUMNS
    " FROM scores WHERE game_id = $1 AND created_us >= below.since AND created_us >= $8::int8 AND "
    "score >= below.score AND NOT (score = below.score AND "
    "(created_us > below.created_us OR (created_us = below.created_us AND id >= below.id))) "
    "ORDER BY score ASC, created_us DESC, id DESC LIMIT $6) x "
    "UNION ALL SELECT below.days, y.* FROM below CROSS JOIN LATERAL (SELECT " TAXI_SCORE_COLUMNS
    " FROM scores WHERE game_id = $1 AND created_us >= below.since AND created_us >= $8::int8 AND "
    "score <= below.score AND NOT (score = below.score AND "
    "(created_us < below.created_us OR (created_us = below.created_us AND id <= below.id))) "
    "ORDER BY score DESC, created_us ASC, id ASC LIMIT $7) y), "
    "parts AS (SELECT days, 0 AS part, " TAXI_SCORE_COLUMNS " FROM tops UNION ALL SELECT days, 1, " TAXI_SCORE_COLUMNS
    " FROM own UNION ALL SELECT days, 2, " TAXI_SCORE_COLUMNS
    " FROM around) "
    "SELECT m.fresh, r.* FROM (SELECT count(*) FILTER (WHERE fresh)::int AS fresh FROM st) m "
    "LEFT JOIN parts r ON true";

#undef TAXI_SCORE_COLUMNS

}  // namespace taxi::server::sql
