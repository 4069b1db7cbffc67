#!/usr/bin/env bash
# The replay of a long run: its size on disk, and the time `vexel --check` takes for it
# on one core, measured from outside (/usr/bin/time, taskset), best of three.
#   replay_bench.sh BUILD_DIR [MINUTES]
set -euo pipefail
build=$(cd "$1" && pwd) minutes=${2:-10}
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
cp "$build/run/EGAVGA.BGI" "$build/run/vexel.pic" "$build/run/vexel.his" "$work/"
cd "$work"
echo "--- replay of a ${minutes}-minute run: $("$build/bench/make_long_replay" long.rpl "$minutes")"
echo "    size $(stat -c %s long.rpl) bytes (goal below 65536 for ten minutes)"
best=""
for _ in 1 2 3; do
  seconds=$( { /usr/bin/time -f "%e" taskset -c 0 "$build/vexel" --check long.rpl > check.txt; } 2>&1 )
  [ -z "$best" ] || awk -v a="$seconds" -v b="$best" 'BEGIN { exit !(a < b) }' && best=$seconds
done
echo "    --check on one core: ${best} s (goal below 2 s); it said: $(tail -1 check.txt)"
