// The replay queue's schema and the boards of verified rows (verified_only):
// the board queries of ScoreSql.h limited to rows a replay verified, through
// partial indexes of their own.
#pragma once

namespace taxi::server::sql {

#define TAXI_REPLAYED_COLUMNS                                                          \
    "id, game_id, device_id, name, score, icon_id, star, client_date, country_short, " \
    "country_long, created_us, verified, replay_verified"

/// The schema both stores add: the mark on scores, its partial indexes and the jobs.
/// `{id}` is each store's own key column type.
inline constexpr const char* kReplaySchemaScores =
    "ALTER TABLE scores ADD COLUMN replay_verified INTEGER NOT NULL DEFAULT 0;"
    "CREATE INDEX scores_replayed_rank ON scores(game_id, score DESC, created_us, id) WHERE replay_verified = 1;"
    "CREATE INDEX scores_replayed_device ON scores(game_id, device_id, score DESC, created_us, id) "
    "WHERE replay_verified = 1;";
#define TAXI_REPLAY_JOB_COLUMNS                                                                         \
    "score_id BIGINT NOT NULL, build TEXT NOT NULL, claimed BIGINT NOT NULL, recording TEXT NOT NULL, " \
    "state TEXT NOT NULL DEFAULT 'queued', attempts INTEGER NOT NULL DEFAULT 0, "                       \
    "lease_until BIGINT NOT NULL DEFAULT 0, worker TEXT NOT NULL DEFAULT '', "                          \
    "outcome TEXT NOT NULL DEFAULT '', created_us BIGINT NOT NULL, finished_us BIGINT NOT NULL DEFAULT 0"
inline constexpr const char* kReplayJobsSqlite =
    "CREATE TABLE replay_jobs(id INTEGER PRIMARY KEY, " TAXI_REPLAY_JOB_COLUMNS
    ");"
    "CREATE INDEX replay_jobs_due ON replay_jobs(id) WHERE state IN ('queued', 'running');"
    "CREATE INDEX replay_jobs_finished ON replay_jobs(finished_us) WHERE finished_us > 0;";
inline constexpr const char* kReplayJobsPg =
    "CREATE TABLE replay_jobs(id BIGINT GENERATED ALWAYS AS IDENTITY PRIMARY KEY, " TAXI_REPLAY_JOB_COLUMNS
    ");"
    "CREATE INDEX replay_jobs_due ON replay_jobs(id) WHERE state IN ('queued', 'running');"
    "CREATE INDEX replay_jobs_finished ON replay_jobs(finished_us) WHERE finished_us > 0;";
#undef TAXI_REPLAY_JOB_COLUMNS

/// $1 game, $2 since, $3 limit.
inline constexpr const char* kTopReplayed =
    "SELECT " TAXI_REPLAYED_COLUMNS
    " FROM scores WHERE game_id = $1 AND replay_verified = 1 AND created_us >= $2 "
    "ORDER BY score DESC, created_us ASC, id ASC LIMIT $3";

/// $1 game, $2 device, $3 since.
inline constexpr const char* kBestReplayed =
    "SELECT " TAXI_REPLAYED_COLUMNS
    " FROM scores WHERE game_id = $1 AND device_id = $2 AND replay_verified = 1 AND "
    "created_us >= $3 ORDER BY score DESC, created_us ASC, id ASC LIMIT 1";

/// As sql::kBefore and sql::kAfter, verified rows only.
inline constexpr const char* kBeforeReplayed =
    "SELECT " TAXI_REPLAYED_COLUMNS
    " FROM scores WHERE game_id = $1 AND replay_verified = 1 AND created_us >= $2 AND "
    "score >= $3 AND NOT (score = $3 AND (created_us > $4 OR (created_us = $4 AND id >= $5))) "
    "ORDER BY score ASC, created_us DESC, id DESC LIMIT $6";
inline constexpr const char* kAfterReplayed =
    "SELECT " TAXI_REPLAYED_COLUMNS
    " FROM scores WHERE game_id = $1 AND replay_verified = 1 AND created_us >= $2 AND "
    "score <= $3 AND NOT (score = $3 AND (created_us < $4 OR (created_us = $4 AND id <= $5))) "
    "ORDER BY score DESC, created_us ASC, id ASC LIMIT $6";

#undef TAXI_REPLAYED_COLUMNS

// The queue. $1 scores row, $2 build, $3 claimed score, $4 recording, $5 time.
inline constexpr const char* kEnqueueReplay =
    "INSERT INTO replay_jobs(score_id, build, claimed, recording, created_us) VALUES($1, $2, $3, $4, $5)";
inline constexpr const char* kPendingReplays = "SELECT count(*) FROM replay_jobs WHERE state IN ('queued', 'running')";
/// $1 now, $2 most attempts: jobs whose last lease ran out with no attempt left.
inline constexpr const char* kExhaustReplays =
    "UPDATE replay_jobs SET state = 'failed', outcome = 'attempts', recording = '', finished_us = $1 "
    "WHERE state = 'running' AND lease_until < $1 AND attempts >= $2";
/// $1 lease end, $2 worker, $3 now: PostgreSQL's claim, one statement.
inline constexpr const char* kClaimReplayPg =
    "UPDATE replay_jobs SET state = 'running', attempts = attempts + 1, lease_until = $1, worker = $2 "
    "WHERE id = (SELECT id FROM replay_jobs WHERE state = 'queued' OR (state = 'running' AND lease_until < $3) "
    "ORDER BY id FOR UPDATE SKIP LOCKED LIMIT 1) "
    "RETURNING id, score_id, build, claimed, recording, attempts";
/// $1 now: SQLite's claim, inside an immediate transaction.
inline constexpr const char* kDueReplaySqlite =
    "SELECT id FROM replay_jobs WHERE state IN ('queued', 'running') AND (state = 'queued' OR lease_until < $1) "
    "ORDER BY id LIMIT 1";
/// $1 lease end, $2 worker, $3 job.
inline constexpr const char* kTakeReplaySqlite =
    "UPDATE replay_jobs SET state = 'running', attempts = attempts + 1, lease_until = $1, worker = $2 WHERE id = $3 "
    "RETURNING id, score_id, build, claimed, recording, attempts";
/// $1 state, $2 outcome, $3 now, $4 job, $5 worker, $6 attempt: only the lease holder's result counts.
inline constexpr const char* kFinishReplay =
    "UPDATE replay_jobs SET state = $1, outcome = $2, finished_us = $3, lease_until = 0, recording = '' "
    "WHERE id = $4 AND worker = $5 AND attempts = $6 AND state = 'running'";
/// $1 scores row.
inline constexpr const char* kMarkReplayed = "UPDATE scores SET replay_verified = 1 WHERE id = $1";
/// $1 job.
inline constexpr const char* kReplayStatus = "SELECT state, outcome, attempts FROM replay_jobs WHERE id = $1";
/// $1 cut-off.
inline constexpr const char* kDeleteFinishedReplays =
    "DELETE FROM replay_jobs WHERE finished_us > 0 AND finished_us < $1";

}  // namespace taxi::server::sql
