#!/usr/bin/env bash
# The scores service measured from outside, each figure judged against its goal in the
# same run ("meets" or "MISSES"):
#  - checks a second on one core: the service with one worker, sent the runs one after
#    another with curl, against raw `vexel --check` of the same runs (at least 0.9x);
#  - table reads at 100 clients for 10 s: the service's /api/scores against the same HTTP
#    library serving a file of the same bytes (at least 0.5x its reads a second, p99 at
#    most 2x);
#  - the top 100 out of 10 000, 100 000 and 1 000 000 generated entries, in SQLite and in
#    a PostgreSQL server of the benchmark's own (p99 at most 5 ms).
#   scores_bench.sh BUILD_DIR [RUNS]
set -euo pipefail
build=$(cd "$1" && pwd) runs=${2:-16}
vexel=$build/vexel scores=$build/service/vexel-scores maker=$build/bench/make_long_replay
load=$build/bench/scores_load top=$build/bench/scores_top
work=$(mktemp -d /tmp/vexel-scores-bench-XXXXXX)
pids=() as_user="" pg_folder="" pg_data=""
cleanup() {
  for pid in "${pids[@]}"; do kill "$pid" 2>/dev/null || true; wait "$pid" 2>/dev/null || true; done
  if [ -n "${pg_data:-}" ]; then $as_user /usr/lib/postgresql/15/bin/pg_ctl -D "$pg_data" -m fast -w stop >/dev/null 2>&1 || true; fi
  rm -rf "$work" "${pg_folder:-}"
}
trap cleanup EXIT
cp "$build/run/EGAVGA.BGI" "$build/run/vexel.pic" "$build/run/vexel.his" "$work/"
cd "$work"

judge_at_least() {
  awk -v what="$1" -v value="$2" -v goal="$3" \
    'BEGIN { printf "    %s: %.2f (goal at least %s): %s\n", what, value, goal, (value >= goal ? "meets" : "MISSES") }'
}
judge_at_most() {
  awk -v what="$1" -v value="$2" -v goal="$3" \
    'BEGIN { printf "    %s: %.3f (goal at most %s): %s\n", what, value, goal, (value <= goal ? "meets" : "MISSES") }'
}
now() { date +%s.%N; }

# A service on a port of its own; its address is the first line it prints.
start_service() {
  "$scores" --listen 127.0.0.1:0 --picture "$work/vexel.pic" --rate 1000000000 --connections 200 "$@" > service.out &
  pids+=("$!")
  for _ in $(seq 100); do
    port=$(sed -n 's|.*http://127.0.0.1:\([0-9]*\)/.*|\1|p' service.out)
    [ -n "$port" ] && return 0
    sleep 0.1
  done
  echo "the service did not start" >&2
  exit 1
}
stop_service() { kill "${pids[-1]}"; wait "${pids[-1]}" 2>/dev/null || true; unset 'pids[-1]'; }

echo "Runs: $runs recorded runs of 1 to $runs minutes"
for minutes in $(seq "$runs"); do "$maker" "run$minutes.rpl" "$minutes" > /dev/null; done

echo "Checks a second on one core"
start=$(now)
for minutes in $(seq "$runs"); do taskset -c 0 "$vexel" --check "run$minutes.rpl" > /dev/null; done
raw=$(awk -v s="$start" -v e="$(now)" -v n="$runs" 'BEGIN { print n / (e - s) }')
start_service --workers 1 --database "$work/checks.db"
start=$(now)
for minutes in $(seq "$runs"); do
  code=$(curl -s -o /dev/null -w '%{http_code}' --data-binary "@run$minutes.rpl" "http://127.0.0.1:$port/api/runs")
  [ "$code" = 201 ] || { echo "run$minutes.rpl: $code" >&2; exit 1; }
done
served=$(awk -v s="$start" -v e="$(now)" -v n="$runs" 'BEGIN { print n / (e - s) }')
stop_service
echo "    raw vexel --check: $raw runs/s; the service, one worker: $served runs/s"
judge_at_least "the service against raw --check" "$(awk -v a="$served" -v b="$raw" 'BEGIN { print a / b }')" 0.9

echo "Table reads at 100 clients, 10 s each"
start_service --database "$work/checks.db"
curl -s "http://127.0.0.1:$port/api/scores" > table.json
read -r service_rps service_p50 service_p99 service_failed < <("$load" get "$port" /api/scores 100 10)
stop_service
file_port=$((port + 1))
"$load" serve table.json "$file_port" &
pids+=("$!")
sleep 0.5
read -r file_rps file_p50 file_p99 file_failed < <("$load" get "$file_port" /api/scores 100 10)
stop_service
echo "    the service: $service_rps reads/s, p50 $service_p50 ms, p99 $service_p99 ms, $service_failed failed"
echo "    the same library serving the file: $file_rps reads/s, p50 $file_p50 ms, p99 $file_p99 ms, $file_failed failed"
judge_at_least "reads a second against the file's" "$(awk -v a="$service_rps" -v b="$file_rps" 'BEGIN { print a / b }')" 0.5
judge_at_most "p99 against the file's" "$(awk -v a="$service_p99" -v b="$file_p99" 'BEGIN { print a / b }')" 2

# PostgreSQL in a folder of the benchmark's own, run as nobody when this runs as root.
pg_folder=$(mktemp -d /tmp/vexel-pg-bench-XXXXXX)
if [ "$(id -u)" -eq 0 ]; then
  chown nobody:nogroup "$pg_folder"
  as_user="setpriv --reuid=nobody --regid=nogroup --clear-groups"
fi
pg_data=$pg_folder/data
(cd "$pg_folder" && $as_user /usr/lib/postgresql/15/bin/initdb -D "$pg_data" -A trust -U vexel --no-sync > /dev/null)
(cd "$pg_folder" && $as_user /usr/lib/postgresql/15/bin/pg_ctl -D "$pg_data" -l "$pg_folder/server.log" -w \
  -o "-k $pg_folder -c listen_addresses=''" start > /dev/null)

echo "The top 100 (p50 and p99 of 300 reads, all time and this week)"
for count in 10000 100000 1000000; do
  rm -f "top$count.db"
  read -r p50 p99 < <("$top" "$work/top$count.db" "$count")
  echo "    SQLite, $count entries: p50 $p50 ms"
  judge_at_most "SQLite, p99 of the top 100 of $count, ms" "$p99" 5
  $as_user /usr/lib/postgresql/15/bin/psql -h "$pg_folder" -U vexel -d postgres -q \
    -c "DROP TABLE IF EXISTS entries, runs, tickets" > /dev/null 2>&1
  read -r p50 p99 < <("$top" "postgresql:///postgres?host=$pg_folder&user=vexel" "$count")
  echo "    PostgreSQL, $count entries: p50 $p50 ms"
  judge_at_most "PostgreSQL, p99 of the top 100 of $count, ms" "$p99" 5
done
