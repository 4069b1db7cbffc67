#!/usr/bin/env bash
# Measures the real program from outside, in a virtual display, and prints each figure
# beside its goal:
# - processor time of the program and of the X server on the start menu, in play, paused
#   and in the in-game menu, at window scales 1, 2 and 4 (/proc/PID/stat);
# - wake-ups a second of each of the program's threads while nothing moves
#   (voluntary context switches, /proc/PID/task/*/status), and in play with no keys and
#   with a key every half second beside the bare window's;
# - key to visible change: a key pressed through XTEST, the window polled with XGetImage;
# - the fall of a piece at level 1, seen from outside; the pace of the passes and the
#   count-down's ticksPerSecond as the program reports them (VEXEL_STATS=1);
# - peak resident size at every scale, and the time from exec to the first picture
#   (median of five starts, alternating with LTris's);
# all of it again with `nproc` busy processes beside the program where the goals ask.
# Each figure with a goal says whether it meets it.
# At scale 2 the game is measured beside a bare program that shows the same changes
# (bench/bare_window.cpp): the floor of a window that changes that much.
# LTris, when installed, is measured beside on its own menu and in a game of its own
# (started with the pointer, as its menus want; its keys need the focus), the same way.
#   window_bench.sh VEXEL_BINARY RUN_DIR X11_HELPER BARE_WINDOW [SECONDS]
set -u
binary=$1 staged=$2 helper=$3 bare=$4 seconds=${5:-10}
for tool in Xvfb xdotool xdpyinfo xwininfo; do command -v "$tool" >/dev/null || { echo "window_bench needs $tool"; exit 1; }; done
# shellcheck source=../tests/reliability/window_common.sh
. "$(dirname "$0")/../tests/reliability/window_common.sh"
clock_ticks=$(getconf CLK_TCK)
busy_pids=()

cpu_ticks() { awk '{print $14 + $15}' "/proc/$1/stat"; }
# "meets" or "MISSES": VALUE OP GOAL, OP one of < <= >= and "in" (GOAL "low-high").
verdict() {
  awk -v v="$1" -v op="$2" -v goal="$3" 'BEGIN {
    if (op == "in") { split(goal, r, "-"); ok = v >= r[1] && v <= r[2] }
    else ok = op == "<" ? v < goal : op == "<=" ? v <= goal : v >= goal
    printf "%s", ok ? "meets" : "MISSES" }'
}
switches() { cat /proc/"$1"/task/*/status 2>/dev/null | awk '/^voluntary_ctxt_switches/ {n += $2} END {print n}'; }
# Percent of one core for the program and the X server over the given seconds, and the
# program's wake-ups; the sum of both shares is kept in $figures[name] and the wake-ups in
# $wakeups[name], for the ratios.
declare -A figures wakeups
measure() {  # name seconds
  local g x w start wall program xserver wakes both line
  g=$(cpu_ticks "$game_pid") x=$(cpu_ticks "$xvfb_pid") w=$(switches "$game_pid") start=$(date +%s%N)
  sleep "$2"
  wall=$((($(date +%s%N) - start) / 1000000))
  read -r program xserver wakes both < <(awk -v g="$(( $(cpu_ticks "$game_pid") - g ))" -v x="$(( $(cpu_ticks "$xvfb_pid") - x ))" \
      -v w="$(( $(switches "$game_pid") - w ))" -v wall="$wall" -v hz="$clock_ticks" \
      'BEGIN { printf "%.2f %.2f %.1f %.4f\n", g * 100000 / hz / wall, x * 100000 / hz / wall, w * 1000 / wall, (g + x) * 100000 / hz / wall }')
  figures[$1]=$both wakeups[$1]=$wakes
  line=$(printf "%-14s program %5.2f %%   X server %5.2f %%   wake-ups %6.1f /s" "$1" "$program" "$xserver" "$wakes")
  case "$1" in
    "start menu") line="$line   $(verdict "$program" "<" 1.5) below 1.5 %, X $(verdict "$xserver" "<" 1) below 1 %" ;;
    paused | table) line="$line   wake-ups $(verdict "$wakes" "<=" 0.5) at most 0.5" ;;
    "in-game menu") line="$line   wake-ups $(verdict "$wakes" "<=" 2) at most 2" ;;
  esac
  echo "$line"
}
ratio() {  # game-screen floor-screen most
  local times
  times=$(awk -v g="${figures[$1]:-0}" -v f="${figures[$2]:-0}" 'BEGIN { printf "%.1f", (f > 0 ? g / f : 0) }')
  if [ "$times" = 0.0 ]; then echo "    $1: the bare window took no measurable time"; return; fi
  echo "    $1: ${times}x the bare window (program and X server)   $(verdict "$times" "<=" "$3") at most $3x"
}
wake_ratio() {  # game-screen floor-screen most
  local times
  times=$(awk -v g="${wakeups[$1]:-0}" -v f="${wakeups[$2]:-0}" 'BEGIN { printf "%.1f", (f > 0 ? g / f : 0) }')
  echo "    $1: ${wakeups[$1]:-?} wake-ups a second, ${times}x the bare window's ${wakeups[$2]:-?}   $(verdict "$times" "<=" "$3") at most $3x"
}
per_thread() {  # wake-ups a second of each thread over the given seconds
  local task before=()
  for task in /proc/"$game_pid"/task/*; do before+=("$task:$(awk '/^voluntary/ {print $2}' "$task/status")"); done
  sleep "$1"
  for entry in "${before[@]}"; do
    task=${entry%:*}
    [ -e "$task/status" ] || continue
    printf '    thread %-16s %4d wake-ups /s\n' "$(cat "$task/comm")" \
      $(( ($(awk '/^voluntary/ {print $2}' "$task/status") - ${entry##*:}) / $1 ))
  done
}
busy() { for _ in $(seq "$(nproc)"); do yes > /dev/null & busy_pids+=($!); done; }
calm() { [ ${#busy_pids[@]} -gt 0 ] && kill "${busy_pids[@]}" 2>/dev/null; busy_pids=(); }
trap 'calm; cleanup' EXIT

# The way into play, timed rather than watched, so no screenshot disturbs the figures:
# the four-second count-down, the splash, the start menu's zoom, READY and GO.
into_menu() { sleep 6.5; key space; sleep 2; }
into_play() { key Return; sleep 0.6; key space; sleep 1.5; }
scale_of() { xwininfo -id "$window" | awk '/Width:/ {print int($2 / 640)}'; }
well() { local s; s=$(scale_of); echo "$((324 * s)) $((20 * s)) $((221 * s)) $((441 * s))"; }

run_at_scale() {  # screen size
  screen_size=$1 start_display
  start_game  # as a player runs it: no figures of its own
  echo "--- window $(xwininfo -id "$window" | awk '/Width:/ {w=$2} /Height:/ {print w " x " $2}') (scale $(scale_of)), screen $1"
  into_menu; measure "start menu" "$seconds"
  into_play
  # A piece falling alone, then with a key now and then.
  measure "play, no keys" "$seconds"
  (for _ in $(seq $((seconds * 2))); do sleep 0.5; xdotool key --window "$window" Left 2>/dev/null; done) &
  local keys=$!
  measure "play" "$seconds"; wait "$keys"
  key space; sleep 0.5; measure "paused" "$seconds"
  [ "$(scale_of)" = 2 ] && per_thread "$seconds"
  key space; sleep 0.3; key Escape; sleep 1.5; measure "in-game menu" "$seconds"
  peak=$(awk '/VmHWM/ {printf "%.1f", $2 / 1024}' "/proc/$game_pid/status")
  peaks+=("$peak")
  echo "    peak resident $peak MB"
  [ "$(scale_of)" = 2 ] && to_table && measure "table" "$seconds"
  "$helper" close "$window"; wait "$game_pid"; game_pid=""
  kill "$xvfb_pid"; wait "$xvfb_pid" 2>/dev/null; xvfb_pid=""
}

# Soft drops until the well is full, a name, and the high-score table. The window's
# pixels are read at its scale. The drops stop as soon as the well begins to fill (its
# top left cell, which a piece dropped straight never reaches, takes a colour): a drop
# that came after the box showed would take the box away and type a P for a name.
to_table() {
  local s found="" _
  s=$(scale_of)
  key Return; sleep 0.5
  for _ in $(seq 100); do
    xdotool key --window "$window" --delay 30 Down Down Down Down Down Down Down Down Down Down
    [ "$(pixel $((335 * s)) $((31 * s)))" != "000000" ] && break
  done
  for _ in $(seq 150); do  # the box, by its blue and its white frame (not a light blue row)
    [ "$(pixel $((360 * s)) $((210 * s)))" = "5555FF" ] && [ "$(pixel $((351 * s)) $((210 * s)))" = "FFFFFF" ] && found=yes && break
    sleep 0.1
  done
  [ -n "$found" ] || { echo "    the game-over box did not show: the table is not measured"; return 1; }
  key x; sleep 1; key B e n c h Return; sleep 2
  [ "$(pixel $((100 * s)) $((240 * s)))" = "00AAAA" ] || { echo "    the high-score table did not show: not measured"; return 1; }
}

# The bare window beside, at scale 2 on the same display: the start menu's dots, play
# with the same keys, and a still screen.
bare_at_scale_2() {
  screen_size=1400x1050x24 start_display
  echo "--- the bare window beside, scale 2 (bench/bare_window.cpp)"
  local mode
  for mode in menu rows play still; do
    "$bare" "${mode/rows/play}" 2 & game_pid=$!
    sleep 1
    if [ "$mode" = play ]; then
      window=$(xdotool search --name '^Bare$' | head -1)
      (for _ in $(seq $((seconds * 2))); do sleep 0.5; xdotool key --window "$window" Left 2>/dev/null; done) &
      local keys=$!
      measure "bare $mode" "$seconds"; wait "$keys"
    else
      measure "bare $mode" "$seconds"
    fi
    kill "$game_pid"; wait "$game_pid" 2>/dev/null; game_pid=""
  done
  kill "$xvfb_pid"; wait "$xvfb_pid" 2>/dev/null; xvfb_pid=""
}

# Exec to the first picture, from outside: five starts of each, one after the other.
startup_times() {
  screen_size=1400x1050x24 start_display
  local ltris vexel_times=() ltris_times=()
  ltris=$(command -v ltris || echo /usr/games/ltris)
  mkdir -p "$work/game" && cp "$staged/EGAVGA.BGI" "$staged/vexel.pic" "$staged/vexel.his" "$work/game/"
  for _ in 1 2 3 4 5; do
    vexel_times+=("$(cd "$work/game" && SDL_AUDIODRIVER=dummy "$helper" start Vexel "$binary")")
    [ -x "$ltris" ] && ltris_times+=("$(cd "$work" && HOME="$work" SDL_AUDIODRIVER=dummy "$helper" start LTris "$ltris")")
  done
  vexel_start=$(printf '%s\n' "${vexel_times[@]}" | sort -n | sed -n 3p)
  echo "--- exec to the first picture, five starts each, 1400 x 1050"
  echo "    Vexel: ${vexel_times[*]} ms, median $vexel_start ms"
  if [ ${#ltris_times[@]} -gt 0 ]; then
    ltris_start=$(printf '%s\n' "${ltris_times[@]}" | sort -n | sed -n 3p)
    echo "    LTris: ${ltris_times[*]} ms, median $ltris_start ms"
    echo "    Vexel's median $(verdict "$vexel_start" "<=" "$ltris_start") LTris's"
  fi
  kill "$xvfb_pid"; wait "$xvfb_pid" 2>/dev/null; xvfb_pid=""
}

timing_run() {  # label, the goals for the p95 and the p99 (or "") of key to visible change in ms
  screen_size=1400x1050x24 start_display
  VEXEL_STATS=1 start_game
  into_menu; into_play
  sleep 1.5  # the first piece comes into sight with its first row
  echo "--- $1"
  # The new piece falls a row a second at level 1: every change of the well is a row.
  local fall keys median p95 row pass speed
  # shellcheck disable=SC2046 # well gives the four numbers of the well's rectangle
  fall=$("$helper" watch "$window" 8 $(well))
  row=$(sed -n 's/.*median \([0-9.]*\) ms.*/\1/p' <<< "$fall")
  echo "    fall at level 1, $fall   a row $(verdict "${row:-0}" in 990-1010) 1 s within 1 %"
  # 30 keys, about 7.5 s: done before the piece lands and the next one, still above
  # the well, moves unseen.
  # shellcheck disable=SC2046 # as above
  keys=$("$helper" latency "$window" 30 $(well))
  read -r median p95 p99 < <(sed -n 's/.*median \([0-9.]*\) ms, p95 \([0-9.]*\) ms, p99 \([0-9.]*\) ms.*/\1 \2 \3/p' <<< "$keys")
  echo "    $keys   median $(verdict "${median:-99}" "<=" 2) at most 2 ms, p95 $(verdict "${p95:-99}" "<=" "$2") at most $2 ms"
  [ -n "$3" ] && echo "    p99 $(verdict "${p99:-99}" "<=" "$3") at most $3 ms"
  "$helper" close "$window"; wait "$game_pid"; game_pid=""
  grep -E "passes|ticksPerSecond" "$work/game/err.txt" | sed 's/^/    /'
  pass=$(sed -n 's/.*passes [0-9]*, mean \([0-9.]*\) ms.*/\1/p' "$work/game/err.txt")
  speed=$(sed -n 's/.*ticksPerSecond \([0-9]*\).*/\1/p' "$work/game/err.txt")
  echo "    mean pass $(verdict "${pass:-0}" in 0.995-1.005) 1.000 ms within 0.5 %, ticksPerSecond $(verdict "${speed:-0}" in 990-1000) 990 to 1000"
  kill "$xvfb_pid"; wait "$xvfb_pid" 2>/dev/null; xvfb_pid=""
}

ltris_at_scale_2() {
  command -v ltris >/dev/null || [ -x /usr/games/ltris ] || { echo "--- LTris is not installed: not measured beside"; return; }
  screen_size=1400x1050x24 start_display
  (cd "$work" && HOME="$work" SDL_AUDIODRIVER=dummy exec "$(command -v ltris || echo /usr/games/ltris)" > ltris.out 2>&1) &
  game_pid=$!
  window=""
  for _ in $(seq 100); do window=$(xdotool search --name 'LTris' 2>/dev/null | head -1); [ -n "$window" ] && break; sleep 0.1; done
  [ -n "$window" ] || { echo "--- LTris opened no window"; return; }
  echo "--- LTris beside, same display"
  sleep 3; measure "LTris menu" "$seconds"
  # Its menus follow the pointer: New Game, the game's kind from Demo (the computer
  # plays) to Classic, Start Game; its keys go to the window that has the focus.
  local click
  for click in "162 270" "160 327" "160 225"; do
    # shellcheck disable=SC2086 # the two numbers of the point
    xdotool mousemove --window "$window" $click click 1; sleep 0.6
  done
  sleep 1.5
  xdotool windowfocus --sync "$window" 2>/dev/null
  (for _ in $(seq $((seconds * 2))); do sleep 0.5; xdotool key Left 2>/dev/null; done) &
  local keys=$!
  measure "LTris play" "$seconds"; wait "$keys"
  ltris_peak=$(awk '/VmHWM/ {printf "%.1f", $2 / 1024}' "/proc/$game_pid/status")
  echo "    LTris peak resident $ltris_peak MB"
  local scale=1 peak
  for peak in "${peaks[@]}"; do
    echo "    Vexel's peak resident at scale $scale, $peak MB: $(verdict "$peak" "<" "$ltris_peak") below LTris's"
    scale=$((scale * 2))
  done
  kill "$game_pid"; wait "$game_pid" 2>/dev/null; game_pid=""
  kill "$xvfb_pid"; wait "$xvfb_pid" 2>/dev/null; xvfb_pid=""
}

echo "Goals: start menu below 1.5 % (program) and 1 % (X server) at every scale, at most 1.2x the bare"
echo "window; play at most 2x the bare window; in play the wake-ups at most 2x the bare window's, with no"
echo "keys and with a key every 0.5 s (no count of its own: each key through XTEST wakes any window twice);"
echo "paused and the table at most 0.5 wake-ups a second (none where the devices' changes can be watched),"
echo "the in-game menu at most 2; key to visible change median"
echo "at most 2 ms, p95 at most 8 ms and p99 at most 2 ms (p95 at most 16.7 ms with nproc busy processes); a row a second within"
echo "1 %; mean pass 1.000 ms within 0.5 %; ticksPerSecond 990 to 1000; the first picture within LTris's"
echo "time and peak resident below LTris's at every scale."
peaks=()
run_at_scale 1024x768x24
run_at_scale 1400x1050x24
bare_at_scale_2
echo "--- scale 2 beside the bare window"
ratio "start menu" "bare menu" 1.2
ratio "play" "bare play" 2
ratio "paused" "bare still" 2
wake_ratio "play, no keys" "bare rows" 2
wake_ratio "play" "bare play" 2
run_at_scale 2600x2000x24
timing_run "timing on a quiet machine" 8 2
busy
timing_run "timing with $(nproc) busy processes beside" 16.7 ""
calm
startup_times
ltris_at_scale_2
