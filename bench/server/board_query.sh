#!/usr/bin/env bash
# getscore's one statement on PostgreSQL (the shared boards, the device's
# best rows and their neighbours) over a long history, and the queries the
# boards are recomputed with. ROWS scores of one game over the 31 days
# before the last day, QUIET of them in the last day and BUSY in the six
# hours before the day's start (the day's worst partial day), HISTORY more
# over the year before that (older than retention, as if never deleted).
# The schema comes from taxi-services itself (started once to migrate it,
# then again for a few seconds so its refresher computes the boards).
# Statements run prepared with generic plans (as the services run them),
# plans settled by six runs, JIT off. LOADERS
# sessions (default 4) load the rows into the day partitions at once; the
# indexes are built after.
#   bench/server/board_query.sh URI SERVICES [ROWS] [QUIET] [BUSY] [HISTORY]
# SERVICES is the taxi-services binary; KEEP=1 keeps the schema.
set -euo pipefail
uri=${1:?usage: board_query.sh URI SERVICES [ROWS] [QUIET] [BUSY] [HISTORY]}
services=$(realpath "${2:?the taxi-services binary}")
rows=${3:-10000000}
quiet=${4:-50}
busy=${5:-100000}
history=${6:-0}
loaders=${LOADERS:-4}
psql=$(command -v psql || ls /usr/lib/postgresql/*/bin/psql | sort -V | tail -1)
schema=board_query_bench
day=86400000000
now_us=$(( $(date +%s) * 1000000 ))
load_now=$now_us
run() { "$psql" "$uri" -X -q -v ON_ERROR_STOP=1 "$@"; }
suri="$uri$([[ $uri == *\?* ]] && echo '&' || echo '?')options=-csearch_path%3D$schema"
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

serve() { # seconds: runs the services on the schema for that long
  "$services" --listen 127.0.0.1:0 --db "$suri" --access-log - >"$work/serve.log" 2>&1 &
  local pid=$!
  sleep "$1"
  kill -TERM $pid 2>/dev/null || { cat "$work/serve.log"; exit 1; }
  wait $pid || { cat "$work/serve.log"; exit 1; }
}

run -c "DROP SCHEMA IF EXISTS $schema CASCADE; CREATE SCHEMA $schema;"
[ -n "${KEEP:-}" ] || trap 'run -c "DROP SCHEMA IF EXISTS $schema CASCADE" || true; rm -rf "$work"' EXIT
(cd "$work" && serve 2)
seed_start=$(date +%s)
# The services' indexes (the primary key too), dropped for the load and built again after it.
run -At -c "SELECT replace(pg_get_indexdef(indexrelid), ' ON ONLY ', ' ON ') || ';' FROM pg_index WHERE indrelid = '$schema.scores'::regclass AND NOT indisprimary" >"$work/indexes.sql"
run -At -c "SELECT 'DROP INDEX $schema.' || quote_ident(c.relname) || ';' FROM pg_index i JOIN pg_class c ON c.oid = i.indexrelid WHERE i.indrelid = '$schema.scores'::regclass AND NOT i.indisprimary" >"$work/drop.sql"
run -f "$work/drop.sql"
run -c "ALTER TABLE $schema.scores DROP CONSTRAINT scores_pkey"
# A partition for every day of the load, named as the services name them.
run <<SQL
DO \$\$
DECLARE d int8;
BEGIN
  FOR d IN ($now_us - $(( history > 0 ? 363 : 32 )) * $day) / $day .. $now_us / $day LOOP
    EXECUTE format('CREATE TABLE IF NOT EXISTS $schema.%I PARTITION OF $schema.scores FOR VALUES FROM (%s) TO (%s)',
                   'scores_' || to_char(to_timestamp(d * 86400) AT TIME ZONE 'UTC', 'YYYYMMDD'), d * $day, (d + 1) * $day);
  END LOOP;
END \$\$;
SQL
load() { # part parts: this loader's share of the history and of the month
  run <<SQL
SET statement_timeout = '7200s';
SET search_path = $schema;
SELECT setseed(0.42 / ($1 + 1));
INSERT INTO scores(game_id, device_id, name, score, icon_id, star, client_date, country_short, country_long, created_us)
SELECT '1093', 'old-' || (g % 200000), 'Old ' || g, (random() * 1000000000)::int8, 1 + g % 10, 1 + g % 5, 'd', '', '',
       $now_us - 32 * $day - (random() * (330 * $day))::int8
FROM generate_series(1, $history) g WHERE g % $2 = $1;
INSERT INTO scores(game_id, device_id, name, score, icon_id, star, client_date, country_short, country_long, created_us)
SELECT '1093', 'dev-' || (g % 50000), 'Player ' || g, (random() * 1000000000)::int8, 1 + g % 10, 1 + g % 5, 'd', '', '',
       $now_us - $day - 1 - (random() * (30 * $day - 1))::int8
FROM generate_series(1, $rows - $quiet - $busy) g WHERE g % $2 = $1;
SQL
}
pids=()
for ((part = 0; part < loaders; part++)); do
  load $part "$loaders" &
  pids+=($!)
done
for pid in "${pids[@]}"; do wait "$pid"; done
run <<SQL
SET search_path = $schema;
SELECT setseed(0.42);
INSERT INTO scores(game_id, device_id, name, score, icon_id, star, client_date, country_short, country_long, created_us)
SELECT '1093', 'busy-' || g, 'Busy ' || g, (random() * 1000000000)::int8, 1, 1, 'd', '', '',
       $now_us - $day - 1 - (random() * (3600000000::int8 * 6))::int8
FROM generate_series(1, $busy) g;
INSERT INTO scores(game_id, device_id, name, score, icon_id, star, client_date, country_short, country_long, created_us)
SELECT '1093', 'quiet-' || g, 'Quiet ' || g, g, 1, 1, 'd', '', '', $now_us - (g::int8 * 600000000)
FROM generate_series(1, $quiet) g;
SQL
run -c "SET maintenance_work_mem = '1GB'; SET max_parallel_maintenance_workers = 4; SET statement_timeout = '7200s';" \
  -c "ALTER TABLE $schema.scores ADD PRIMARY KEY(id, created_us)" -f "$work/indexes.sql"
run -c "VACUUM ANALYZE $schema.scores"
echo "seeded $rows rows ($quiet in the last day, $busy just before it) and $history older in $(( $(date +%s) - seed_start )) s"

# The boards: the services' refresher computes them at its first rounds.
(cd "$work" && serve 4)
run -At -c "SELECT 'boards: ' || string_agg(days || ' days ' || row_count || ' rows' || CASE WHEN stale THEN ' (stale)' ELSE '' END, ', ' ORDER BY days) FROM $schema.board_state"

# As PgBoardSql.h's kBoard, word for word.
board="WITH p AS (SELECT d.days, d.since FROM unnest(\$3::int[], \$4::int8[]) AS d(days, since)), st AS (SELECT p.days, p.since, COALESCE(NOT b.stale AND b.cap >= \$5 AND b.since_us <= p.since AND (b.oldest_us >= p.since OR b.row_count < b.cap), false) AS fresh FROM p LEFT JOIN board_state b ON b.game_id = \$1 AND b.days = p.days), tops AS (SELECT st.days, t.* FROM st CROSS JOIN LATERAL (SELECT id, game_id, device_id, name, score, icon_id, star, client_date, country_short, country_long, created_us, verified, replay_verified FROM board_tops bt WHERE bt.game_id = \$1 AND bt.days = st.days AND bt.created_us >= st.since ORDER BY bt.rank LIMIT \$5) t WHERE st.fresh), own AS (SELECT st.days, st.since, o.* FROM st CROSS JOIN LATERAL (SELECT id, game_id, device_id, name, score, icon_id, star, client_date, country_short, country_long, created_us, verified, replay_verified FROM scores WHERE game_id = \$1 AND device_id = \$2 AND created_us >= st.since AND created_us >= \$8::int8 ORDER BY score DESC, created_us ASC, id ASC LIMIT 1) o WHERE st.fresh AND \$2 <> ''), below AS (SELECT own.* FROM own WHERE (SELECT count(*) FROM tops WHERE tops.days = own.days) = \$5 AND NOT EXISTS (SELECT 1 FROM tops WHERE tops.days = own.days AND tops.id = own.id)), around AS (SELECT below.days, x.* FROM below CROSS JOIN LATERAL (SELECT id, game_id, device_id, name, score, icon_id, star, client_date, country_short, country_long, created_us, verified, replay_verified FROM scores WHERE game_id = \$1 AND created_us >= below.since AND created_us >= \$8::int8 AND score >= below.score AND NOT (score = below.score AND (created_us > below.created_us OR (created_us = below.created_us AND id >= below.id))) ORDER BY score ASC, created_us DESC, id DESC LIMIT \$6) x UNION ALL SELECT below.days, y.* FROM below CROSS JOIN LATERAL (SELECT id, game_id, device_id, name, score, icon_id, star, client_date, country_short, country_long, created_us, verified, replay_verified FROM scores WHERE game_id = \$1 AND created_us >= below.since AND created_us >= \$8::int8 AND score <= below.score AND NOT (score = below.score AND (created_us < below.created_us OR (created_us = below.created_us AND id <= below.id))) ORDER BY score DESC, created_us ASC, id ASC LIMIT \$7) y), parts AS (SELECT days, 0 AS part, id, game_id, device_id, name, score, icon_id, star, client_date, country_short, country_long, created_us, verified, replay_verified FROM tops UNION ALL SELECT days, 1, id, game_id, device_id, name, score, icon_id, star, client_date, country_short, country_long, created_us, verified, replay_verified FROM own UNION ALL SELECT days, 2, id, game_id, device_id, name, score, icon_id, star, client_date, country_short, country_long, created_us, verified, replay_verified FROM around) SELECT m.fresh, r.* FROM (SELECT count(*) FILTER (WHERE fresh)::int AS fresh FROM st) m LEFT JOIN parts r ON true"
# As PgScoreSql.h's kTopPg, word for word: what a refresh runs per board.
top="WITH best AS (SELECT u.id, u.score, u.created_us FROM ((SELECT id, score, created_us FROM scores WHERE game_id = \$1 AND created_us >= (GREATEST(\$2::int8, 0) / 86400000000 + 1) * 86400000000 ORDER BY score DESC, created_us ASC, id ASC LIMIT \$3) UNION ALL (SELECT t.id, t.score, t.created_us FROM generate_series(GREATEST(\$2::int8, 0) / 3600000000, (GREATEST(\$2::int8, 0) / 86400000000 + 1) * 86400000000 / 3600000000 - 1) AS h(hour) CROSS JOIN LATERAL (SELECT id, score, created_us FROM scores WHERE game_id = \$1 AND created_us / 3600000000 = h.hour AND created_us >= \$2 AND created_us < (GREATEST(\$2::int8, 0) / 86400000000 + 1) * 86400000000 ORDER BY score DESC, created_us ASC, id ASC LIMIT \$3) t)) u ORDER BY u.score DESC, u.created_us ASC, u.id ASC LIMIT \$3) SELECT s.* FROM best CROSS JOIN LATERAL (SELECT id, game_id, device_id, name, score, icon_id, star, client_date, country_short, country_long, created_us, verified, replay_verified FROM scores WHERE scores.id = best.id AND scores.created_us = best.created_us LIMIT 1) s ORDER BY s.score DESC, s.created_us ASC, s.id ASC"

explain() { # label prepare execute
  local plan ms buffers
  plan=$(run -t <<SQL
SET statement_timeout = '120s';
SET search_path = $schema;
SET jit = ${JIT:-off};
SET plan_cache_mode = force_generic_plan;
PREPARE q AS $2;
EXECUTE q$3; EXECUTE q$3; EXECUTE q$3; EXECUTE q$3; EXECUTE q$3; EXECUTE q$3;
EXPLAIN (ANALYZE, BUFFERS) EXECUTE q$3;
SQL
)
  ms=$(grep -o 'Execution Time: [0-9.]*' <<<"$plan" | grep -o '[0-9.]*$')
  buffers=$(grep -m1 -o 'Buffers: shared hit=[0-9]*\( read=[0-9]*\)\?' <<<"$plan" | sed 's/Buffers: shared //')
  [ -n "${PLANS:-}" ] && echo "$plan"
  printf '%-44s %9s ms  %s\n' "$1" "$ms" "$buffers"
}

# The boards hold for period starts from their refresh on: measure at a later now.
now_us=$(date +%s%6N)
since="{$((now_us - day)),$((now_us - 8 * day)),$((now_us - 31 * day))}"
# A device of the month ranked far below the cap, one of the top, and none.
low=$(run -At -c "SELECT device_id FROM $schema.scores WHERE created_us >= $((now_us - 31 * day)) AND device_id LIKE 'dev-%' ORDER BY score LIMIT 1")
high=$(run -At -c "SELECT device_id FROM $schema.scores WHERE created_us >= $((now_us - 31 * day)) ORDER BY score DESC LIMIT 1")
fresh=$(run -At -c "SET search_path = $schema; PREPARE q AS $board; EXECUTE q('1093', '', '{1,8,31}', '$since', 100, 5, 4, $((now_us - 31 * day)))" | sed -n 1p | cut -d'|' -f1)
echo "fresh boards: $fresh of 3"
for case in "no device:" "a device on every board:$high" "a device far below the cap:$low" "a quiet day's device:quiet-7"; do
  device=${case#*:}
  explain "getscore, ${case%%:*}" "$board" "('1093', '$device', '{1,8,31}', '$since', 100, 5, 4, $((now_us - 31 * day)))"
done
for days in 1 8 31; do
  explain "refresh, last $days days" "$top" "('1093', $((now_us - days * day)), 100)"
done
# The top query's worst case: a period cut at the end of an hour full of
# busy rows, every one of which the hour's walk passes.
hour=3600000000
explain "refresh, cut at a busy hour's end" "$top" "('1093', $(((load_now - day) / hour * hour - 1)), 100)"
# Sizes over every day partition.
run -t <<SQL
SET search_path = $schema;
SELECT 'table ' || pg_size_pretty(sum(pg_relation_size(relid))) || ', with indexes ' ||
       pg_size_pretty(sum(pg_total_relation_size(relid))) || ' in ' || count(*) || ' partitions'
FROM pg_partition_tree('scores') WHERE isleaf;
SELECT i.relname || ' ' || pg_size_pretty(sum(pg_relation_size(t.relid)))
FROM pg_index x JOIN pg_class i ON i.oid = x.indexrelid, pg_partition_tree(x.indexrelid) t
WHERE x.indrelid = 'scores'::regclass GROUP BY i.relname ORDER BY 1;
SELECT 'boards ' || pg_size_pretty(pg_total_relation_size('board_tops'));
SQL

