#!/usr/bin/env bash
# Runs the real program in a virtual display with VEXEL_STATS=1: through the splash and
# the start menu into play, 30 seconds of a scripted player moving the falling pieces,
# then 5 seconds in the in-game menu, and prints the figures with their goals.
#   window_bench.sh VEXEL_BINARY RUN_DIR X11_HELPER [SECONDS]
set -u
binary=$1 staged=$2 helper=$3 seconds=${4:-30}
. "$(dirname "$0")/../tests/reliability/window_common.sh"
start_display
clock_ticks=$(getconf CLK_TCK)
cpu_of() { awk '{print $14 + $15}' "/proc/$1/stat"; }  # user + system, in clock ticks

# The time from the start of the program to its first frame is in its own figures.
# Screenshots would stop the display while they are taken, so the way into play is timed
# instead: the count-down, the splash, the start menu's zoom, READY and GO.
start_game
sleep 7; key space
sleep 2.5; key Return
sleep 1; key space; sleep 2

game_before=$(cpu_of "$game_pid"); x_before=$(cpu_of "$xvfb_pid"); start=$(date +%s%N)
end=$((SECONDS + seconds))
while [ "$SECONDS" -lt "$end" ]; do
  xdotool key --window "$window" Left; sleep 0.4
  xdotool key --window "$window" Right; sleep 0.4
done
wall=$((($(date +%s%N) - start) / 1000000))
play_cpu=$(( ($(cpu_of "$game_pid") - game_before) * 1000 * 100 / clock_ticks / wall ))
play_x=$(( ($(cpu_of "$xvfb_pid") - x_before) * 1000 * 100 / clock_ticks / wall ))

key Escape; sleep 1
game_before=$(cpu_of "$game_pid"); start=$(date +%s%N)
sleep 5
wall=$((($(date +%s%N) - start) / 1000000))
menu_cpu=$(( ($(cpu_of "$game_pid") - game_before) * 1000 * 100 / clock_ticks / wall ))

"$helper" close "$window"
wait "$game_pid"; game_pid=""
echo "--- figures of the program (goal beside each)"
cat "$work/game/err.txt"
echo "processor during play: ${play_cpu} % of one core (goal < 3 %), X server ${play_x} %"
echo "processor in the in-game menu: ${menu_cpu} % of one core (goal < 1 %)"
