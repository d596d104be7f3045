#!/usr/bin/env bash
# The upgrade of a schema-7 PostgreSQL database (one unpartitioned scores
# table) to the day partitions: ROWS scores of one game over the 40 days
# before now, a tenth of them with request keys, then taxi-services started
# on it once; prints how long its start took (the upgrade holds it) and
# checks that every row and key was moved.
#   bench/server/upgrade.sh URI SERVICES [ROWS]
set -euo pipefail
uri=${1:?usage: upgrade.sh URI SERVICES [ROWS]}
services=$(realpath "${2:?the taxi-services binary}")
rows=${3:-1000000}
psql=$(command -v psql || ls /usr/lib/postgresql/*/bin/psql | sort -V | tail -1)
schema=upgrade_bench
day=86400000000
now_us=$(( $(date +%s) * 1000000 ))
run() { "$psql" "$uri" -X -q -v ON_ERROR_STOP=1 "$@"; }
suri="$uri$([[ $uri == *\?* ]] && echo '&' || echo '?')options=-csearch_path%3D$schema"
work=$(mktemp -d)
trap 'run -c "DROP SCHEMA IF EXISTS $schema CASCADE" || true; rm -rf "$work"' EXIT

run -c "DROP SCHEMA IF EXISTS $schema CASCADE; CREATE SCHEMA $schema;"
run <<SQL
SET search_path = $schema;
CREATE TABLE taxi_schema(version INTEGER NOT NULL);
INSERT INTO taxi_schema(version) VALUES(7);
CREATE TABLE scores(
  id BIGINT GENERATED ALWAYS AS IDENTITY PRIMARY KEY,
  game_id TEXT NOT NULL, device_id TEXT NOT NULL, name TEXT NOT NULL, score BIGINT NOT NULL,
  icon_id INTEGER NOT NULL, star INTEGER NOT NULL, client_date TEXT NOT NULL,
  country_short TEXT NOT NULL, country_long TEXT NOT NULL, created_us BIGINT NOT NULL,
  verified INTEGER NOT NULL DEFAULT 0, request_key TEXT, replay_verified INTEGER NOT NULL DEFAULT 0);
CREATE TABLE devices(device_id TEXT PRIMARY KEY, salt TEXT NOT NULL, secret_hash TEXT NOT NULL,
  created_us BIGINT NOT NULL, last_stamp BIGINT NOT NULL);
CREATE UNLOGGED TABLE rate_buckets(bucket BIGINT PRIMARY KEY, tokens DOUBLE PRECISION NOT NULL,
  last_us BIGINT NOT NULL, full_us BIGINT NOT NULL, allowed BOOLEAN NOT NULL);
CREATE TABLE replay_jobs(id BIGINT GENERATED ALWAYS AS IDENTITY PRIMARY KEY, score_id BIGINT NOT NULL,
  build TEXT NOT NULL, claimed BIGINT NOT NULL, recording TEXT NOT NULL, state TEXT NOT NULL DEFAULT 'queued',
  attempts INTEGER NOT NULL DEFAULT 0, lease_until BIGINT NOT NULL DEFAULT 0, worker TEXT NOT NULL DEFAULT '',
  outcome TEXT NOT NULL DEFAULT '', created_us BIGINT NOT NULL, finished_us BIGINT NOT NULL DEFAULT 0);
CREATE TABLE board_state(game_id TEXT NOT NULL, days INTEGER NOT NULL, stale BOOLEAN NOT NULL,
  cap INTEGER NOT NULL, since_us BIGINT NOT NULL, oldest_us BIGINT NOT NULL, row_count INTEGER NOT NULL,
  cut_score BIGINT NOT NULL, cut_created BIGINT NOT NULL, refreshed_us BIGINT NOT NULL, PRIMARY KEY(game_id, days));
CREATE TABLE board_tops(game_id TEXT NOT NULL, days INTEGER NOT NULL, rank INTEGER NOT NULL, id BIGINT NOT NULL,
  created_us BIGINT NOT NULL, PRIMARY KEY(game_id, days, rank));
SELECT setseed(0.42);
INSERT INTO scores(game_id, device_id, name, score, icon_id, star, client_date, country_short, country_long,
                   created_us, request_key)
SELECT '1093', 'dev-' || g, 'Player ' || g, (random() * 1000000000)::int8, 1 + g % 10, 1 + g % 5, 'd', '', '',
       $now_us - (random() * (40 * $day))::int8, CASE WHEN g % 10 = 0 THEN 'key-' || g END
FROM generate_series(1, $rows) g;
CREATE INDEX scores_rank ON scores(game_id, score DESC, created_us, id);
CREATE INDEX scores_device ON scores(game_id, device_id, score DESC, created_us, id);
CREATE UNIQUE INDEX scores_request ON scores(device_id, request_key) WHERE request_key IS NOT NULL;
CREATE INDEX scores_day ON scores(game_id, (created_us / 86400000000), score DESC, created_us, id);
CREATE INDEX scores_created ON scores(created_us);
CREATE INDEX scores_replayed_rank ON scores(game_id, score DESC, created_us, id) WHERE replay_verified = 1;
CREATE INDEX scores_replayed_device ON scores(game_id, device_id, score DESC, created_us, id)
  WHERE replay_verified = 1;
VACUUM ANALYZE scores;
SQL
before=$(run -At -c "SELECT count(*), sum(id), sum(score), count(request_key) FROM $schema.scores")

start=$(date +%s%N)
(cd "$work" && exec "$services" --listen 127.0.0.1:0 --db "$suri" --access-log - >"$work/serve.log" 2>&1) &
pid=$!
until [ "$(run -At -c "SELECT max(version) FROM $schema.taxi_schema" 2>/dev/null)" = 8 ]; do
  kill -0 $pid 2>/dev/null || { cat "$work/serve.log"; exit 1; }
  sleep 0.05
done
took=$(( ($(date +%s%N) - start) / 1000000 ))
kill -TERM $pid
wait $pid || true
after=$(run -At -c "SELECT count(*), sum(id), sum(score), (SELECT count(*) FROM $schema.request_keys) FROM $schema.scores")
days=$(run -At -c "SELECT count(*) FROM pg_inherits WHERE inhparent = '$schema.scores'::regclass")
echo "upgrade of $rows rows: $took ms, $days day partitions; rows, ids, scores, keys before $before, after $after"
[ "$before" = "$after" ] || { echo "rows differ"; exit 1; }
