#!/usr/bin/env bash
# The top-rows query of getscore on PostgreSQL with a quiet last day: ROWS
# scores of one game over the month before, QUIET of them in the last day,
# and BUSY just before the day's start (the day board's worst partial day).
# Times the rank-index walk of before, and the services' two queries now
# (a walk of at most 4000 rank entries, and when that finds fewer than the
# limit in the period, the per-day query on its own index),
# with the store's statements as prepared statements (plans settled by six
# runs first). Everything lives in a schema of its own, dropped at the end;
# every statement is bounded by a 120 s time-out. JIT is off, as the
# services' sessions run (JIT=on to see it otherwise).
#   bench/server/top_query.sh URI [ROWS] [QUIET] [BUSY]
set -euo pipefail
uri=${1:?usage: top_query.sh URI [ROWS] [QUIET] [BUSY]}
rows=${2:-1000000}
quiet=${3:-50}
busy=${4:-0}
psql=$(command -v psql || ls /usr/lib/postgresql/*/bin/psql | sort -V | tail -1)
schema=top_query_bench
day=86400000000
now_us=$(( $(date +%s) * 1000000 ))
run() { "$psql" "$uri" -X -q -v ON_ERROR_STOP=1 "$@"; }

cols="id, game_id, device_id, name, score, icon_id, star, client_date, country_short, country_long, created_us, verified"
old_top="SELECT $cols FROM scores WHERE game_id = \$1 AND created_us >= \$2 ORDER BY score DESC, created_us ASC, id ASC LIMIT \$3"
walk_top="WITH walk AS (SELECT id, score, created_us FROM scores WHERE game_id = \$1 ORDER BY score DESC, created_us ASC, id ASC LIMIT 4000), best AS (SELECT id FROM walk WHERE created_us >= \$2 ORDER BY score DESC, created_us ASC, id ASC LIMIT \$3) SELECT s.* FROM best CROSS JOIN LATERAL (SELECT $cols FROM scores WHERE scores.id = best.id LIMIT 1) s ORDER BY s.score DESC, s.created_us ASC, s.id ASC"
new_top="WITH span AS (SELECT GREATEST(\$2::int8 / $day, (SELECT created_us / $day FROM scores WHERE game_id = \$1 ORDER BY game_id, created_us / $day LIMIT 1)) AS first, (SELECT created_us / $day FROM scores WHERE game_id = \$1 ORDER BY game_id DESC, created_us / $day DESC LIMIT 1) AS last), best AS (SELECT t.id FROM span, generate_series(span.first, span.last) AS d(day) CROSS JOIN LATERAL (SELECT id, score, created_us FROM scores WHERE game_id = \$1 AND created_us / $day = d.day AND created_us >= \$2 ORDER BY score DESC, created_us ASC, id ASC LIMIT \$3) t ORDER BY t.score DESC, t.created_us ASC, t.id ASC LIMIT \$3) SELECT s.* FROM best CROSS JOIN LATERAL (SELECT $cols FROM scores WHERE scores.id = best.id LIMIT 1) s ORDER BY s.score DESC, s.created_us ASC, s.id ASC"

run -c "SET statement_timeout = '120s'; DROP SCHEMA IF EXISTS $schema CASCADE; CREATE SCHEMA $schema;"
[ -n "${KEEP:-}" ] || trap 'run -c "DROP SCHEMA IF EXISTS $schema CASCADE" || true' EXIT
seed_start=$(date +%s)
run <<SQL
SET statement_timeout = '600s';
SET search_path = $schema;
SELECT setseed(0.42);
CREATE TABLE scores(
  id BIGINT GENERATED ALWAYS AS IDENTITY PRIMARY KEY, game_id TEXT NOT NULL, device_id TEXT NOT NULL,
  name TEXT NOT NULL, score BIGINT NOT NULL, icon_id INTEGER NOT NULL, star INTEGER NOT NULL,
  client_date TEXT NOT NULL, country_short TEXT NOT NULL, country_long TEXT NOT NULL,
  created_us BIGINT NOT NULL, verified INTEGER NOT NULL DEFAULT 0, request_key TEXT);
-- The month before the last day, then the busy hours before its start, then the quiet day.
INSERT INTO scores(game_id, device_id, name, score, icon_id, star, client_date, country_short, country_long, created_us)
SELECT '1093', 'dev-' || (g % 50000), 'Player ' || g, (random() * 1000000000)::int8, 1 + g % 10, 1 + g % 5, 'd', '', '',
       $now_us - $day - 1 - (random() * (30 * $day - 1))::int8
FROM generate_series(1, $rows - $quiet - $busy) g;
INSERT INTO scores(game_id, device_id, name, score, icon_id, star, client_date, country_short, country_long, created_us)
SELECT '1093', 'busy-' || g, 'Busy ' || g, (random() * 1000000000)::int8, 1, 1, 'd', '', '',
       $now_us - $day - 1 - (random() * (3600000000::int8 * 6))::int8
FROM generate_series(1, $busy) g;
INSERT INTO scores(game_id, device_id, name, score, icon_id, star, client_date, country_short, country_long, created_us)
SELECT '1093', 'quiet-' || g, 'Quiet ' || g, g, 1, 1, 'd', '', '', $now_us - (g::int8 * 600000000)
FROM generate_series(1, $quiet) g;
CREATE INDEX scores_rank ON scores(game_id, score DESC, created_us, id);
CREATE INDEX scores_device ON scores(game_id, device_id, score DESC, created_us, id);
VACUUM ANALYZE scores;
SQL
echo "seeded $rows rows ($quiet in the last day, $busy just before it) in $(( $(date +%s) - seed_start )) s"

measure() { # label statement
  local label=$1 statement=$2 days
  for days in 1 8 31; do
    local since=$(( now_us - days * day ))
    local plan
    plan=$(run -t <<SQL
SET statement_timeout = '120s';
SET search_path = $schema;
SET jit = ${JIT:-off};
PREPARE top(text, bigint, integer) AS $statement;
EXECUTE top('1093', $since, 100); EXECUTE top('1093', $since, 100); EXECUTE top('1093', $since, 100);
EXECUTE top('1093', $since, 100); EXECUTE top('1093', $since, 100); EXECUTE top('1093', $since, 100);
EXPLAIN (ANALYZE, BUFFERS) EXECUTE top('1093', $since, 100);
SQL
)
    local ms buffers
    ms=$(grep -o 'Execution Time: [0-9.]*' <<<"$plan" | grep -o '[0-9.]*$')
    buffers=$(grep -m1 -o 'Buffers: shared hit=[0-9]*\( read=[0-9]*\)\?' <<<"$plan" | sed 's/Buffers: shared //')
    [ -n "${PLANS:-}" ] && echo "$plan"
    printf '%-10s last %2d days: %9s ms  %s\n' "$label" "$days" "$ms" "$buffers"
  done
}

measure "rank walk" "$old_top"
run -c "SET statement_timeout = '600s'; SET search_path = $schema; CREATE INDEX scores_day ON scores(game_id, (created_us / $day), score DESC, created_us, id); ANALYZE scores;"
measure "short walk" "$walk_top"
measure "per day" "$new_top"
run -t -c "SELECT 'table ' || pg_size_pretty(pg_relation_size('$schema.scores')) || ', rank index ' || pg_size_pretty(pg_relation_size('$schema.scores_rank')) || ', day index ' || pg_size_pretty(pg_relation_size('$schema.scores_day'))"
