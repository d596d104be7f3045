// The score queries both stores prepare. Parameters are written $1, $2, ...:
// PostgreSQL's form, which SQLite also reads, numbering each new name one
// higher, so every query must use its parameters first in numeric order.
#pragma once

namespace taxi::server::sql {

#define TAXI_SCORE_COLUMNS                                                             \
    "id, game_id, device_id, name, score, icon_id, star, client_date, country_short, " \
    "country_long, created_us, verified, replay_verified"

/// $12 the request key, or null; a key the device stored already inserts nothing.
inline constexpr const char* kInsert =
    "INSERT INTO scores(game_id, device_id, name, score, icon_id, star, client_date, "
    "country_short, country_long, created_us, verified, request_key) "
    "VALUES($1, $2, $3, $4, $5, $6, $7, $8, $9, $10, $11, $12) "
    "ON CONFLICT(device_id, request_key) WHERE request_key IS NOT NULL DO NOTHING";

/// $1 device, $2 request key: the row that key stored.
inline constexpr const char* kByKey =
    "SELECT " TAXI_SCORE_COLUMNS " FROM scores WHERE device_id = $1 AND request_key = $2";

/// $1 device, $2 salt, $3 secret hash, $4 time; nothing when it is registered.
inline constexpr const char* kAddDevice =
    "INSERT INTO devices(device_id, salt, secret_hash, created_us, last_stamp) VALUES($1, $2, $3, $4, 0) "
    "ON CONFLICT(device_id) DO NOTHING";

/// $1 device.
inline constexpr const char* kDevice =
    "SELECT device_id, salt, secret_hash, created_us, last_stamp FROM devices WHERE device_id = $1";

/// $1 stamp, $2 device: changes one row only when the stamp is later.
inline constexpr const char* kAdvanceStamp =
    "UPDATE devices SET last_stamp = $1 WHERE device_id = $2 AND last_stamp < $1";

/// $1 game, $2 since, $3 limit.
inline constexpr const char* kTop = "SELECT " TAXI_SCORE_COLUMNS
                                    " FROM scores WHERE game_id = $1 AND created_us >= $2 "
                                    "ORDER BY score DESC, created_us ASC, id ASC LIMIT $3";

/// $1 game, $2 device, $3 since.
inline constexpr const char* kBest = "SELECT " TAXI_SCORE_COLUMNS
                                     " FROM scores WHERE game_id = $1 AND device_id = $2 AND "
                                     "created_us >= $3 ORDER BY score DESC, created_us ASC, id ASC LIMIT 1";

/// Rows ranked before a pivot, nearest first: $1 game, $2 since, pivot's
/// $3 score, $4 time and $5 id, $6 limit.
inline constexpr const char* kBefore =
    "SELECT " TAXI_SCORE_COLUMNS
    " FROM scores WHERE game_id = $1 AND created_us >= $2 AND "
    "score >= $3 AND NOT (score = $3 AND (created_us > $4 OR (created_us = $4 AND id >= $5))) "
    "ORDER BY score ASC, created_us DESC, id DESC LIMIT $6";

/// Rows ranked after a pivot, nearest first; parameters as kBefore.
inline constexpr const char* kAfter =
    "SELECT " TAXI_SCORE_COLUMNS
    " FROM scores WHERE game_id = $1 AND created_us >= $2 AND "
    "score <= $3 AND NOT (score = $3 AND (created_us < $4 OR (created_us = $4 AND id <= $5))) "
    "ORDER BY score DESC, created_us ASC, id ASC LIMIT $6";

/// $1 cut-off time, $2 batch size: the oldest rows before the cut-off.
inline constexpr const char* kDeleteOlder =
    "DELETE FROM scores WHERE id IN (SELECT id FROM scores WHERE created_us < $1 "
    "ORDER BY created_us LIMIT $2)";

#undef TAXI_SCORE_COLUMNS

}  // namespace taxi::server::sql
