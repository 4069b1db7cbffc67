#!/usr/bin/env bash
# Thousands of random play keys a second into the running game, then a storm of full-
# screen toggles and resizes: it must keep answering, its memory must not grow, and it
# must end with exit code 0 within a second when its window is closed.
#   key_storm.sh VEXEL_BINARY RUN_DIR X11_HELPER SECONDS
set -u
binary=$1 staged=$2 helper=$3 seconds=${4:-60}
for tool in Xvfb xdotool import convert xdpyinfo; do command -v "$tool" >/dev/null || exit 77; done
# shellcheck source=window_common.sh
. "$(dirname "$0")/window_common.sh"
start_display
start_game
wait_for 66 92 FF0000 "splash"
key space
wait_for 300 250 00AA00 "start menu"
key Return; sleep 0.5; key space; sleep 1
# What a leak would grow: the heap and shared segments, not the pages of the program and
# its libraries that the first game end or the first tone happens to read in.
memory() { awk '/^(RssAnon|RssShmem):/ {kb += $2} END {print kb}' "/proc/$game_pid/status"; }
breakdown() { awk '/^(VmRSS|RssAnon|RssFile|RssShmem):/ {printf "%s %s kB  ", $1, $2}' "/proc/$game_pid/status"; }
# A few seconds first, so that what is made once (the sound device's thread, the first
# table) is there before the measure starts. Then two halves: a leak grows in both, while
# queues that fill up once when the machine falls behind (the display's events) grow in
# one of them and stay.
"$helper" storm "$window" 5 4000 3
before=$(memory); before_parts=$(breakdown)
"$helper" storm "$window" "$((seconds / 2))" 4000 7
middle=$(memory)
"$helper" storm "$window" "$((seconds - seconds / 2))" 4000 8
after=$(memory); after_parts=$(breakdown)
peak=$(awk '/VmHWM/ {print $2}' "/proc/$game_pid/status")
# Then the window itself: a thousand pairs of full-screen toggles and as many resizes.
# The toggles come in pairs, so the game must end up in a window, not full screen (a
# resize that came while it was full screen gives way to the place it had before), and
# that window must follow the next resize.
"$helper" window-storm "$window" 1000
sleep 1
geometry() { xwininfo -id "$window" | awk '/Absolute upper-left X:/ {x=$4} /Absolute upper-left Y:/ {y=$4} /Width:/ {w=$2} /Height:/ {print w "x" $2 "+" x "+" y}'; }
[ "$(geometry)" != 1024x768+0+0 ] || fail "after the window storm the window is full screen"
xdotool windowsize "$window" 800 600
sleep 0.5
[ "$(geometry | cut -d+ -f1)" = 800x600 ] || fail "after the window storm the window is $(geometry), not 800x600"
start=$(date +%s%N)
"$helper" close "$window"
wait "$game_pid"; code=$?; game_pid=""
took=$((($(date +%s%N) - start) / 1000000))
echo "key storm: ${seconds} s at 4000 keys/s; heap and shared ${before} kB before, ${middle} kB halfway, ${after} kB after; peak resident ${peak} kB"
echo "  before: $before_parts"
echo "  after:  $after_parts"
echo "window storm: 2000 toggles, 1001 resizes; closed in ${took} ms with exit code ${code}"
[ "$code" -eq 0 ] || fail "exit code $code"
[ "$took" -le 1000 ] || fail "it took $took ms to end"
# Under AddressSanitizer freed memory is held back on purpose, so growth says nothing.
[ "${STORM_SKIP_MEMORY:-0}" = 1 ] || [ "$middle" -le $((before + 1024)) ] || [ "$after" -le $((middle + 1024)) ] ||
    fail "heap and shared memory grew in both halves: $before kB, $middle kB, $after kB"
echo "key storm test passed"
