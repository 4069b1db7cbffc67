#!/usr/bin/env bash
# What sending to a world table costs the window, measured from outside as
# window_bench.sh measures the window: the program with `scores =` set to a service that
# is slow to answer (a stand-in that waits 2 s before each answer: the ticket comes too
# late, the send is under way while the table shows) beside the program without, in turns,
# on the same display:
# - key to visible change in play (x11_helper latency, 30 keys a round);
# - the name's Enter to the high-score table's first picture (the table's colour seen
#   by x11_helper, which looks every 2 ms; timed from just before xdotool starts to send
#   the key, so xdotool's own start, some tens of ms, is in each figure alike);
# - the count-down's ticksPerSecond (VEXEL_STATS=1), which a wait for the ticket would
#   lower.
# The goal is "as before": each median with the service within the spread (lowest to
# highest) of the rounds without it, or within 1 ms of it.
#   window_scores_bench.sh VEXEL_BINARY RUN_DIR X11_HELPER SCORES_STUB [ROUNDS]
set -u
binary=$1 staged=$2 helper=$3 stub=$4 rounds=${5:-3}
for tool in Xvfb xdotool xdpyinfo xwininfo; do command -v "$tool" >/dev/null || { echo "needs $tool"; exit 1; }; done
# shellcheck source=../tests/reliability/window_common.sh
. "$(dirname "$0")/../tests/reliability/window_common.sh"
stub=$(realpath "$stub")
stub_pid=""
trap '[ -n "$stub_pid" ] && kill "$stub_pid" 2>/dev/null; cleanup' EXIT
mkfifo "$work/stub.in"
"$stub" 2000 < "$work/stub.in" > "$work/stub.port" &
stub_pid=$!
exec 3> "$work/stub.in"
for _ in $(seq 50); do [ -s "$work/stub.port" ] && break; sleep 0.1; done
port=$(head -n 1 "$work/stub.port")
[ -n "$port" ] || { echo "the stand-in service did not start"; exit 1; }

scale_of() { xwininfo -id "$window" | awk '/Width:/ {print int($2 / 640)}'; }
well() { local s; s=$(scale_of); echo "$((324 * s)) $((20 * s)) $((221 * s)) $((441 * s))"; }

# Soft drops until the game-over box, a name, and the milliseconds from its Enter to the
# table's first picture (as window_bench.sh's to_table, timed).
table_millis() {
  local s found="" _ sent seen
  s=$(scale_of)
  for _ in $(seq 100); do
    xdotool key --window "$window" --delay 30 Down Down Down Down Down Down Down Down Down Down
    [ "$(pixel $((335 * s)) $((31 * s)))" != "000000" ] && break
  done
  for _ in $(seq 150); do
    [ "$(pixel $((360 * s)) $((210 * s)))" = "5555FF" ] && [ "$(pixel $((351 * s)) $((210 * s)))" = "FFFFFF" ] && found=yes && break
    sleep 0.1
  done
  [ -n "$found" ] || { echo "the game-over box did not show" >&2; echo "-"; return; }
  key x; sleep 1; key B e n c h; sleep 0.5
  local started
  started=$(date +%s%N)
  "$helper" seen "$window" $((10 * s)) $((10 * s)) 00AAAA 5 > "$work/seen.out" &
  local watcher=$!
  sleep 0.5
  sent=$(date +%s%N)
  xdotool key --window "$window" Return
  wait "$watcher"
  seen=$(sed -n 's/^seen after \([0-9]*\) ms.*/\1/p' "$work/seen.out")
  [ -n "$seen" ] || { echo "the table: $(cat "$work/seen.out")" >&2; echo "-"; return; }
  echo $(((started / 1000000 + seen) - sent / 1000000))
}

declare -A medians tables speeds
one_round() {  # off|slow round
  rm -rf "$XDG_CONFIG_HOME/vexel" && mkdir -p "$XDG_CONFIG_HOME/vexel"
  [ "$1" = slow ] && echo "scores = http://127.0.0.1:$port" > "$XDG_CONFIG_HOME/vexel/settings"
  VEXEL_STATS=1 start_game
  sleep 6.5; key space; sleep 2; key Return; sleep 0.6; key space; sleep 1.5; sleep 1.5
  local keys median
  # shellcheck disable=SC2046 # well gives the four numbers of the well's rectangle
  keys=$("$helper" latency "$window" 30 $(well))
  median=$(sed -n 's/.*median \([0-9.]*\) ms.*/\1/p' <<< "$keys")
  medians[$1]="${medians[$1]:-} $median"
  tables[$1]="${tables[$1]:-} $(table_millis)"
  sleep 0.5
  "$helper" close "$window"; wait "$game_pid"; game_pid=""
  speeds[$1]="${speeds[$1]:-} $(sed -n 's/.*ticksPerSecond \([0-9]*\).*/\1/p' "$work/game/err.txt")"
}

# The median of the numbers given, and their spread.
summary() { tr ' ' '\n' <<< "$1" | grep -E '^[0-9.]+$' | sort -n | awk '{v[NR] = $1} END {
  if (NR == 0) { print "- - -"; exit } printf "%s %s %s\n", v[int((NR + 1) / 2)], v[1], v[NR] }'; }
as_before() {  # what median-with low-without high-without
  awk -v m="$2" -v lo="$3" -v hi="$4" 'BEGIN { printf "%s", (m >= lo - 1 && m <= hi + 1) ? "meets" : "MISSES" }'
}

screen_size=1400x1050x24 start_display
for round in $(seq "$rounds"); do
  one_round off "$round"
  one_round slow "$round"
done
echo "--- scores = a service that answers after 2 s, against none; $rounds rounds each, scale 2"
for figure in "key to visible change, median ms:medians" "Enter to the table's first picture, ms:tables" \
  "ticksPerSecond:speeds"; do
  name=${figure%%:*} table=${figure##*:}
  declare -n values=$table
  read -r off_median off_low off_high < <(summary "${values[off]}")
  read -r slow_median _ _ < <(summary "${values[slow]}")
  printf '    %-40s without: median %s (%s to %s)   with: median %s (%s)   %s as before\n' "$name" \
    "$off_median" "$off_low" "$off_high" "$slow_median" "${values[slow]# }" \
    "$(as_before "$name" "$slow_median" "$off_low" "$off_high")"
  unset -n values
done
