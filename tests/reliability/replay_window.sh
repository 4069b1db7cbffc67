#!/usr/bin/env bash
# The real program records a short run under a virtual display (a game played a while,
# the window then closed in play), and the recording is checked without a window: it
# must come out identical. Then it is played back in the window at four times the speed
# and must end by itself with exit code 0. A recording ended by SIGHUP, and one killed
# in play, check too.
#   replay_window.sh VEXEL_BINARY RUN_DIR X11_HELPER
set -u
binary=$1 staged=$2 helper=$3
for tool in Xvfb xdotool import convert xdpyinfo; do command -v "$tool" >/dev/null || exit 77; done
# shellcheck source=window_common.sh
. "$(dirname "$0")/window_common.sh"
start_display
game_args="--record run.rpl" start_game
wait_for 66 92 FF0000 "the splash"
key space
wait_for 300 250 00AA00 "the start menu"
key Return; sleep 0.6; key space; sleep 1
for move in Left Left Up Right space space Down Right Up; do key "$move"; sleep 0.3; done
"$helper" close "$window"
wait "$game_pid"; code=$?; game_pid=""
[ "$code" -eq 0 ] || fail "recording: exit code $code"
[ -s "$work/game/run.rpl" ] || fail "recording: no replay written"
size=$(stat -c %s "$work/game/run.rpl")
check=$(cd "$work/game" && "$binary" --check run.rpl); code=$?
echo "check of a $size-byte replay: $check"
if [ "$code" -ne 0 ] || ! echo "$check" | grep -q "^identical"; then fail "the check said ($code): $check"; fi
mv "$work/game/run.rpl" "$work/run.rpl"
game_args="--replay $work/run.rpl --speed ${REPLAY_SPEED:-4}" start_game
start=$(date +%s%N)
for _ in $(seq 100); do kill -0 "$game_pid" 2>/dev/null || break; sleep 0.1; done
kill -0 "$game_pid" 2>/dev/null && fail "the replay did not end by itself within 10 s"
echo "replay at four times the speed: $((($(date +%s%N) - start) / 1000000)) ms"
wait "$game_pid"; code=$?; game_pid=""
[ "$code" -eq 0 ] || fail "replay in the window: exit code $code: $(cat "$work/game/err.txt")"
# A terminal closed under a recording (SIGHUP) ends it as a closed window does: exit
# code 0 and a replay that checks identical.
game_args="--record hup.rpl" start_game
wait_for 66 92 FF0000 "the splash, recording"
key space
wait_for 300 250 00AA00 "the start menu, recording"
kill -HUP "$game_pid"
wait "$game_pid"; code=$?; game_pid=""
[ "$code" -eq 0 ] || fail "a recording ended by SIGHUP: exit code $code"
check=$(cd "$work/game" && "$binary" --check hup.rpl); code=$?
if [ "$code" -ne 0 ] || ! echo "$check" | grep -q "^identical"; then fail "the SIGHUP recording's check said ($code): $check"; fi
echo "a recording ended by SIGHUP: $check"
# A recording killed in play (kill -9, a crash) loses only its last seconds: the replay
# kept as the run went checks identical up to its cut and says where that was.
game_args="--record killed.rpl" start_game
wait_for 66 92 FF0000 "the splash, recording to be killed"
started=$(date +%s)
key space
wait_for 300 250 00AA00 "the start menu, recording to be killed"
key Return; sleep 0.6; key space; sleep 1
for move in Left Up Right space Down Left Up Right; do key "$move"; sleep 0.5; done
alive=$(($(date +%s) - started))
kill -KILL "$game_pid"; wait "$game_pid"; game_pid=""
check=$(cd "$work/game" && "$binary" --check killed.rpl); code=$?
echo "a recording killed after $alive s: $check"
cut=$(echo "$check" | sed -n 's/.*cut about \([0-9]*\) s into the run.*/\1/p')
if [ "$code" -ne 0 ] || ! echo "$check" | grep -q "^identical" || [ -z "$cut" ]; then
  fail "the killed recording's check said ($code): $check"
fi
# Lost at most: the two seconds between keeps, the last second the file's times of the
# steps do not cover, and the seconds rounded down on both sides.
[ "$cut" -ge $((alive - 5)) ] || fail "the killed recording lost $((alive - cut)) s"
# A window that cannot be seen (unmapped, as a minimised or other workspace's window is)
# holds the game's clock: no pass runs for the four seconds it is away, and the
# recording of that run checks identical.
game_args="--record unseen.rpl" VEXEL_STATS=1 start_game
wait_for 66 92 FF0000 "the splash, recording to be hidden"
key space
wait_for 300 250 00AA00 "the start menu, recording to be hidden"
key Return; sleep 0.6; key space; sleep 1
started=$(date +%s%N)
xdotool windowunmap --sync "$window"; sleep 4; xdotool windowmap --sync "$window"
for move in Left Up Right; do key "$move"; sleep 0.3; done
"$helper" close "$window"
wait "$game_pid"; code=$?; game_pid=""
away=$((($(date +%s%N) - started) / 1000000))
[ "$code" -eq 0 ] || fail "a recording hidden for a while: exit code $code"
held=$(sed -n 's/.*and \([0-9.]*\) s held while the window could not be seen.*/\1/p' "$work/game/err.txt")
passes=$(sed -n 's/^vexel stats: passes \([0-9]*\),.*/\1/p' "$work/game/err.txt")
wall=$(sed -n 's/^vexel stats: wall \([0-9.]*\) s,.*/\1/p' "$work/game/err.txt")
echo "hidden for 4 s of a run's last $away ms: held $held s; $passes passes in $wall s of the game's clock"
awk -v held="${held:-0}" 'BEGIN { exit !(held >= 3.5) }' || fail "the clock held ${held:-no} s while the window was hidden 4 s"
awk -v passes="${passes:-0}" -v wall="${wall:-0}" 'BEGIN { exit !(passes <= wall * 1000 + 50) }' ||
  fail "$passes passes ran in $wall s of the game's clock: the hidden time was caught up"
check=$(cd "$work/game" && "$binary" --check unseen.rpl); code=$?
if [ "$code" -ne 0 ] || ! echo "$check" | grep -q "^identical"; then fail "the hidden run's check said ($code): $check"; fi
echo "replay test passed"
