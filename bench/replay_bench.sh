#!/usr/bin/env bash
# Replays measured from outside the program: the size of a long run's replay on disk and
# the time `vexel --check` takes for it on one core (/usr/bin/time, taskset, best of
# three); then the memory checks cost: the peak resident set (the kernel's high-water
# mark, VmHWM, as GNU time's %M gives it, the median of three runs) of `vexel --version`,
# of the check of a recorded hour, and of the checks of crafted files of the largest size
# a replay may have, each with one section as long as that size lets it be. Every figure
# is judged against its goal: "meets" or "MISSES".
#   replay_bench.sh BUILD_DIR [MINUTES]
set -euo pipefail
build=$(cd "$1" && pwd) minutes=${2:-10}
vexel=$build/vexel maker=$build/bench/make_long_replay
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
cp "$build/run/EGAVGA.BGI" "$build/run/vexel.pic" "$build/run/vexel.his" "$work/"
cd "$work"

# judge WHAT VALUE GOAL: "meets" when VALUE is at most GOAL (both numbers, any unit).
judge() {
  awk -v what="$1" -v value="$2" -v goal="$3" \
    'BEGIN { printf "    %s: %s (goal at most %s): %s\n", what, value, goal, (value <= goal ? "meets" : "MISSES") }'
}

# The median of three peaks of a command, in kilobytes; the command's own exit code and
# output do not matter here.
peak_kb() {
  local _
  for _ in 1 2 3; do
    /usr/bin/time -f "%M" -o peak.txt "$@" > /dev/null 2>&1 || true
    tail -1 peak.txt
  done | sort -n | sed -n 2p
}

echo "--- replay of a ${minutes}-minute run: $("$maker" long.rpl "$minutes")"
judge "size in bytes" "$(stat -c %s long.rpl)" $((65536 * minutes / 10))
best=""
for _ in 1 2 3; do
  seconds=$( { /usr/bin/time -f "%e" taskset -c 0 "$vexel" --check long.rpl > check.txt; } 2>&1 )
  [ -z "$best" ] || awk -v a="$seconds" -v b="$best" 'BEGIN { exit !(a < b) }' && best=$seconds
done
echo "    the check said: $(tail -1 check.txt)"
judge "--check on one core, seconds" "$best" "$(awk -v m="$minutes" 'BEGIN { print 2 * m / 10 }')"

echo "--- memory of a check (peak resident set, kB)"
version=$(peak_kb "$vexel" --version)
echo "    vexel --version: $version kB"
echo "    a recorded hour: $("$maker" hour.rpl 60), $(stat -c %s hour.rpl) bytes"
"$vexel" --check hour.rpl | tail -1 | sed 's/^/    the check said: /'
judge "--check of a recorded hour, kB" "$(peak_kb "$vexel" --check hour.rpl)" \
  "$(awk -v v="$version" 'BEGIN { print int(v * 1.2) }')"
for section in times steps keys waits files; do
  made=$("$maker" crafted.rpl "$section")
  size=$(stat -c %s crafted.rpl)
  judge "--check of a crafted file ($made), kB" "$(peak_kb "$vexel" --check crafted.rpl)" $((8 * size / 1024))
done
